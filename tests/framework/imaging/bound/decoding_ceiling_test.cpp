// The CPU ceiling put on a decoding: passed once its thread has spent what its charge allows,
// raised with what it is charged as it goes, on that thread only, for as long as it stands.
#include "framework/imaging/bound/DecodingCeiling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <future>
#include <vector>

namespace {

qint64 threadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Works on this thread until its ceiling is passed, or until it has spent `most` ns since
// `start`; the CPU spent since then.
qint64 workUntilPassed(qint64 start, qint64 most) {
    volatile quint64 sum = 0;
    while (!fw::DecodingCeiling::Passed() && threadCpuNs() - start < most)
        for (int i = 0; i < 10000; ++i)
            sum = sum + quint64(i);
    return threadCpuNs() - start;
}

// The spare work's CPU at the rate ceilings are judged at now: once a ceiling is passed,
// the rate the machine was last measured at.
double spareNow() {
    return fw::DecodingCeiling::NanosecondsPerWork() * fw::DecodingCeiling::kSpareWork;
}

// The most a decoding spends before it is stopped, given the spare work's CPU at the rate
// taken before it began: its ceiling at that rate or, when the machine measured again as it
// passed it was found slower, at the rate found; twice that, for a busy machine's rate varies
// from one measuring to the next (a ceiling three times as loose is still told apart).
qint64 mostSpent(double spareBefore) {
    return qint64(2 * std::max(spareBefore, spareNow()));
}

// What the last ceiling to go counted its decoding as having spent: its thread's CPU but
// what was done aside and the machine's measuring again.
qint64 lastCounted = -1;

struct Counting {
    Counting() {
        lastCounted = -1;
        fw::DecodingCeiling::SetObserver([](qint64 spentNs, qint64) { lastCounted = spentNs; });
    }
    ~Counting() { fw::DecodingCeiling::SetObserver(nullptr); }
};

struct ChargedNothing {
    ChargedNothing() { fw::DecodingCeiling::SetChargedShareForTests(0); }
    ~ChargedNothing() { fw::DecodingCeiling::SetChargedShareForTests(1); }
};

} // namespace

TEST(DecodingCeiling, IsPassedOnceItsThreadHasSpentWhatItsChargeAllows) {
    const double spare = fw::DecodingCeiling::NanosecondsPerWork() * fw::DecodingCeiling::kSpareWork;
    ASSERT_GT(spare, 0);
    EXPECT_FALSE(fw::DecodingCeiling::Passed()) << "no ceiling";
    {
        const ChargedNothing nothing;
        const qint64 start = threadCpuNs();
        const fw::DecodingCeiling ceiling(1'000'000'000);
        // Another thread's decoding is not under it.
        EXPECT_FALSE(std::async(std::launch::async, [] { return fw::DecodingCeiling::Passed(); }).get());
        const qint64 spent = workUntilPassed(start, qint64(100 * spare));
        EXPECT_TRUE(fw::DecodingCeiling::Passed());
        EXPECT_GE(spent, qint64(spareNow())) << "passed before its spare work was spent";
        {
            // A ceiling set within a passed one is passed too.
            const fw::DecodingCeiling within(1'000'000'000);
            EXPECT_TRUE(fw::DecodingCeiling::Passed());
        }
        EXPECT_TRUE(fw::DecodingCeiling::Passed()) << "stays passed";
    }
    EXPECT_FALSE(fw::DecodingCeiling::Passed()) << "once it has gone";
    // Given its charge as it goes, the same work stays under it.
    const fw::DecodingCeiling ceiling(0);
    fw::DecodingCeiling::Charged(fw::DecodingCeiling::kSpareWork);
    workUntilPassed(threadCpuNs(), qint64(2 * spare));
    EXPECT_FALSE(fw::DecodingCeiling::Passed());
}

// What is done aside (the image library's set-up, a profile's rendering made) is no
// decoding's: however long it takes, the ceiling is judged on the rest, and not within it.
TEST(DecodingCeiling, LeavesOutWhatIsDoneAside) {
    const double spare = fw::DecodingCeiling::NanosecondsPerWork() * fw::DecodingCeiling::kSpareWork;
    const ChargedNothing nothing;
    const Counting counting;
    const double before = spareNow();
    {
        const fw::DecodingCeiling ceiling(1'000'000'000);
        {
            const fw::DecodingCeiling::Aside aside;
            const fw::DecodingCeiling::Aside within;
            workUntilPassed(threadCpuNs(), qint64(2 * spare));
            EXPECT_FALSE(fw::DecodingCeiling::Passed());
        }
        EXPECT_FALSE(fw::DecodingCeiling::Passed());
        workUntilPassed(threadCpuNs(), qint64(100 * spare));
        EXPECT_TRUE(fw::DecodingCeiling::Passed());
    }
    EXPECT_GT(lastCounted, 0);
    EXPECT_LT(lastCounted, mostSpent(before));
}

namespace {

// The machine's rate taken as though it had been measured `times` as fast as it is now
// (a machine since slowed where below 1), and this machine's own again afterwards.
struct MeasuredAt {
    explicit MeasuredAt(double times)
        : own(fw::DecodingCeiling::NanosecondsPerWork()), taken(own / times) {
        fw::DecodingCeiling::SetNanosecondsPerWorkForTests(taken);
    }
    ~MeasuredAt() { fw::DecodingCeiling::SetNanosecondsPerWorkForTests(own); }
    const double own;
    const double taken;
};

} // namespace

// A machine eight times slower than when it was measured: decodings beyond their ceiling at
// the old rate, on several threads at once, each measure the machine again and go on to
// their ceiling at its rate now, where they are stopped; the rate found is kept.
TEST(DecodingCeiling, IsJudgedAtTheRateTheMachineIsMeasuredAtAgainBeforeItIsPassed) {
    const MeasuredAt faster(8);
    const double spare = faster.own * fw::DecodingCeiling::kSpareWork;
    const ChargedNothing nothing;
    std::vector<std::future<qint64>> decodings;
    for (int i = 0; i < 3; ++i)
        decodings.push_back(std::async(std::launch::async, [spare] {
            const qint64 start = threadCpuNs();
            const fw::DecodingCeiling ceiling(1'000'000'000);
            const qint64 spent = workUntilPassed(start, qint64(100 * spare));
            return fw::DecodingCeiling::Passed() ? spent : -1;
        }));
    for (std::future<qint64>& decoding : decodings) {
        const qint64 spent = decoding.get();
        EXPECT_GT(spent, 0) << "never passed";
        // Not at an eighth of its spare, which the old rate allows.
        EXPECT_GE(spent, qint64(spare / 2));
    }
    EXPECT_NE(fw::DecodingCeiling::NanosecondsPerWork(), faster.taken) << "the rate found is kept";
}

// A machine faster than when it was measured: a decoding found beyond its loose ceiling is
// stopped at once, and the rate found tightens the ceilings that follow.
TEST(DecodingCeiling, ATighterRateMeasuredAgainIsKept) {
    const MeasuredAt slower(1.0 / 3);
    const ChargedNothing nothing;
    {
        const fw::DecodingCeiling ceiling(1'000'000'000);
        workUntilPassed(threadCpuNs(), qint64(100 * spareNow()));
        EXPECT_TRUE(fw::DecodingCeiling::Passed());
    }
    // The rate found replaced the loose one for what follows.
    EXPECT_NE(fw::DecodingCeiling::NanosecondsPerWork(), slower.taken);
    const double before = spareNow();
    const Counting counting;
    {
        const fw::DecodingCeiling ceiling(1'000'000'000);
        workUntilPassed(threadCpuNs(), qint64(100 * spareNow()));
        EXPECT_TRUE(fw::DecodingCeiling::Passed());
    }
    // Well within the loose ceiling, three times the spare at this machine's own rate.
    EXPECT_GT(lastCounted, 0);
    EXPECT_LT(lastCounted, mostSpent(before));
}
