// The CPU ceiling put on a decoding: passed once its thread has spent what its charge allows,
// raised with what it is charged as it goes, on that thread only, for as long as it stands.
#include "framework/imaging/DecodingCeiling.h"

#include <gtest/gtest.h>

#include <ctime>
#include <future>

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
        EXPECT_GE(spent, qint64(spare)) << "passed before its spare work was spent";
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
    const fw::DecodingCeiling ceiling(1'000'000'000);
    {
        const fw::DecodingCeiling::Aside aside;
        const fw::DecodingCeiling::Aside within;
        workUntilPassed(threadCpuNs(), qint64(2 * spare));
        EXPECT_FALSE(fw::DecodingCeiling::Passed());
    }
    EXPECT_FALSE(fw::DecodingCeiling::Passed());
    const qint64 spent = workUntilPassed(threadCpuNs(), qint64(100 * spare));
    EXPECT_TRUE(fw::DecodingCeiling::Passed());
    EXPECT_LT(spent, qint64(1.5 * spare));
}
