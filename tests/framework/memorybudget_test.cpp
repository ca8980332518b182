// One memory budget for all the work on photos: each piece of work takes its share, waits
// while the others hold too much, runs alone when it needs more than the whole, and gives
// up waiting once it is dropped.
#include "framework/base/MemoryBudget.h"
#include "framework/base/WorkQueue.h"
#include "support/EventWait.h"

#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using fw::MemoryReservation;

TEST(MemoryBudget, WorkLargerThanTheBudgetWaitsForTheRestAndThenRunsAloneCoveringWhatItDoes) {
    constexpr qint64 kMiB = 1024 * 1024;
    auto held = std::make_unique<MemoryReservation>(100 * kMiB);
    ASSERT_TRUE(held->Granted());
    std::atomic<bool> granted{false}, nestedGranted{false}, finished{false};
    std::atomic<qint64> heldInside{0};
    std::thread large([&] {
        const MemoryReservation whole(3 * MemoryReservation::Budget);
        granted = whole.Granted();
        heldInside = MemoryReservation::Held();
        // What this work decodes inside was charged with it: it does not wait for itself.
        const MemoryReservation decoding(MemoryReservation::Budget);
        nestedGranted = decoding.Granted();
        finished = true;
    });
    QThread::msleep(50);
    EXPECT_FALSE(granted) << "waits while other work holds part of the budget";
    held.reset();
    large.join();
    EXPECT_TRUE(granted);
    EXPECT_TRUE(nestedGranted);
    EXPECT_EQ(heldInside, MemoryReservation::Budget);
    EXPECT_EQ(MemoryReservation::Held(), 0);
}

TEST(MemoryBudget, DroppedWorkStopsWaitingForMemory) {
    const MemoryReservation all(MemoryReservation::Budget);
    std::atomic<int> outcome{-1};
    fw::WorkQueue queue;
    queue.Run<int>(
        [&] {
            const MemoryReservation mine(1024);
            outcome = mine.Granted();
            return 0;
        },
        [](int) {});
    QThread::msleep(50);
    EXPECT_EQ(outcome, -1) << "waits for the memory held";
    queue.Cancel();
    ASSERT_TRUE(waitFor([&] { return outcome >= 0; }, 5000)) << "the budget is still all held";
    EXPECT_EQ(outcome, 0);
}

// The window's thread opens its own small pictures while photos are prepared: it never
// waits for memory, and the work waits for what it took.
TEST(MemoryBudget, TheInterfaceThreadNeverWaitsAndTheWorkWaitsForWhatItTook) {
    std::atomic<bool> taken{false}, release{false}, workGranted{false};
    std::thread work([&] {
        const MemoryReservation all(MemoryReservation::Budget);
        taken = true;
        while (!release)
            QThread::msleep(1);
    });
    while (!taken)
        QThread::msleep(1);
    auto icon = std::make_unique<MemoryReservation>(64 * 1024); // would wait for ever elsewhere
    EXPECT_TRUE(icon->Granted());
    release = true;
    work.join();
    std::thread next([&] {
        const MemoryReservation again(MemoryReservation::Budget);
        workGranted = again.Granted();
    });
    QThread::msleep(50);
    EXPECT_FALSE(workGranted) << "waits for what the interface thread holds";
    icon.reset();
    next.join();
    EXPECT_TRUE(workGranted);
}
