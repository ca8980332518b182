// The tests' own wait: it sleeps between events, so that a test waiting for work takes no
// core from that work, and it ends when the condition holds or at its limit.
#include "support/EventWait.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <ctime>
#include <gtest/gtest.h>
#include <thread>

namespace {

qint64 threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

// Waiting in a loop that polls takes as much processor time as it waits.
TEST(EventWait, AConditionThatNeverHoldsIsWaitedForUntilTheLimitWithoutTakingTheProcessor) {
    const qint64 cpuBefore = threadCpuMs();
    QElapsedTimer wall;
    wall.start();
    int looked = 0;
    EXPECT_FALSE(waitFor([&] { return ++looked < 0; }, 2000));
    EXPECT_GE(wall.elapsed(), 2000) << "not given up before its limit";
    EXPECT_LT(threadCpuMs() - cpuBefore, 200) << "looked at " << looked << " times";
}

TEST(EventWait, AnEventThatMakesTheConditionHoldEndsTheWait) {
    bool done = false;
    QTimer::singleShot(50, [&] { done = true; });
    QElapsedTimer wall;
    wall.start();
    EXPECT_TRUE(waitFor([&] { return done; }));
    EXPECT_LT(wall.elapsed(), 10000) << "ended by the event, not at the limit";
}

// A flag another thread sets sends no event: the polled wait sees it all the same, long
// before its limit.
TEST(EventWait, APolledWaitSeesWhatAnotherThreadChangesWithoutAnEvent) {
    std::atomic<bool> set{false};
    std::thread other([&] {
        QThread::msleep(50);
        set = true;
    });
    QElapsedTimer wall;
    wall.start();
    EXPECT_TRUE(waitPolled([&] { return set.load(); }));
    EXPECT_LT(wall.elapsed(), 10000);
    other.join();
}
