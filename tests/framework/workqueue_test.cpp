// Work run on the pool and its results handed back on the owner's thread, from the loop.
#include "framework/base/WorkQueue.h"
#include "support/EventWait.h"

#include <QThread>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

using fw::WorkQueue;

TEST(WorkQueue, WorkRunsOnThePoolAndResultsComeBackOnTheOwnersThreadFromTheLoop) {
    WorkQueue queue;
    std::mutex lock;
    std::set<QThread*> workers;
    std::vector<int> results;
    for (int i = 0; i < 16; ++i)
        queue.Run<int>(
            [&, i] {
                std::lock_guard guard(lock);
                workers.insert(QThread::currentThread());
                return i * i;
            },
            [&](int r) {
                EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
                results.push_back(r);
            });
    EXPECT_TRUE(results.empty()) << "nothing comes back before the loop turns";
    EXPECT_EQ(queue.Pending(), 16);
    ASSERT_TRUE(waitFor([&] { return queue.Pending() == 0; }));
    EXPECT_EQ(results.size(), 16u);
    EXPECT_FALSE(workers.count(QCoreApplication::instance()->thread()));
}

namespace {
int threadNice() {
    return getpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)));
}
} // namespace

// Preparing photos takes every core but one: the interface thread and the transfers it
// drives must still come first when the machine is busy.
TEST(WorkQueue, WorkRunsBelowThePriorityOfTheThreadThatQueuedIt) {
    const int owner = threadNice();
    WorkQueue queue;
    std::vector<int> seen;
    for (int i = 0; i < 8; ++i)
        queue.Run<int>([] { return threadNice(); }, [&](int nice) { seen.push_back(nice); });
    ASSERT_TRUE(waitFor([&] { return queue.Pending() == 0; }));
    ASSERT_EQ(seen.size(), 8u);
    for (int nice : seen)
        EXPECT_GT(nice, owner);
    EXPECT_EQ(threadNice(), owner) << "the queuing thread keeps its own";
}

TEST(WorkQueue, CancelDropsWhatHasNotStartedAndNothingMoreComesBack) {
    // Held by the work: what runs when the queue cancels finishes apart.
    auto ran = std::make_shared<std::atomic<int>>(0);
    int handed = 0;
    {
        WorkQueue queue;
        for (int i = 0; i < 200; ++i)
            queue.Run<int>(
                [ran] {
                    QThread::msleep(2); // work that takes a while, so most of it waits its turn
                    return ++*ran;
                },
                [&](int) { ++handed; });
        queue.Cancel();
        EXPECT_LT(ran->load(), 200);
        EXPECT_EQ(queue.Pending(), 0);
        queue.Run<int>([] { return 1; }, [&](int) { handed += 1000; });
        ASSERT_TRUE(waitFor([&] { return queue.Pending() == 0; }));
        EXPECT_EQ(handed, 1000) << "only the work queued after the cancel";
        queue.Run<int>([] { return 1; }, [&](int) { handed += 1; });
    } // gone with work queued: its result is dropped
    bool turned = false;
    QTimer::singleShot(20, [&] { turned = true; });
    ASSERT_TRUE(waitFor([&] { return turned; }));
    EXPECT_EQ(handed, 1000);
}
