// One memory budget for all the work on photos: each piece of work takes its share, waits
// while the others hold too much, runs alone when it needs more than the whole, gives up
// waiting once it is dropped, and gets nothing more once dropped.
#include "framework/base/WorkQueue.h"
#include "framework/imaging/bound/MemoryBudget.h"
#include "support/EventWait.h"

#include <QFile>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <optional>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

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
    ASSERT_TRUE(waitFor([&] { return outcome >= 0; })) << "the budget is still all held";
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

namespace {

pid_t threadId() {
    return pid_t(syscall(SYS_gettid));
}

// A thread's nice value as the kernel shows it to anyone (the field after the priority).
int niceOf(pid_t thread) {
    QFile stat(QString("/proc/self/task/%1/stat").arg(thread));
    if (!stat.open(QIODevice::ReadOnly)) return -100;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 16 ? fields[16].toInt() : -100;
}

} // namespace

// On a busy machine, work that ran at the lowest priority would barely run: dropped while
// it holds memory that the work asked for next waits for, it must go on at the priority of
// that work until it has given the memory back.
TEST(MemoryBudget, DroppedWorkHoldingMemoryOthersWaitForRunsAtTheirPriorityUntilItGivesItBack) {
    struct Holder {
        std::atomic<pid_t> thread{0};
        std::atomic<bool> release{false};
    };
    auto holder = std::make_shared<Holder>();
    fw::WorkQueue holding, waiting;
    holding.Run<int>(
        [holder] {
            const MemoryReservation all(MemoryReservation::Budget);
            holder->thread = threadId();
            // A long step that does not ask whether it was dropped.
            for (int i = 0; i < 20000 && !holder->release; ++i)
                QThread::msleep(1);
            return 0;
        },
        [](int) {});
    ASSERT_TRUE(waitPolled([&] { return holder->thread != 0; }));
    holding.Cancel();
    auto waiter = std::make_shared<std::atomic<pid_t>>(0);
    auto granted = std::make_shared<std::atomic<int>>(-1);
    waiting.Run<int>(
        [waiter, granted] {
            *waiter = threadId();
            const MemoryReservation mine(1024 * 1024);
            *granted = mine.Granted();
            return 0;
        },
        [](int) {});
    ASSERT_TRUE(waitPolled([&] { return *waiter != 0; }));
    QThread::msleep(50);
    EXPECT_EQ(*granted, -1) << "waits for the memory the dropped work holds";
    EXPECT_LE(niceOf(holder->thread), niceOf(*waiter));
    holder->release = true;
    ASSERT_TRUE(waitFor([&] { return *granted >= 0; }));
    EXPECT_EQ(*granted, 1);
}

// What dropped work would make is thrown away: it gets no memory, even where the budget is
// free, and none inside a reservation it took before it was dropped, so that it stops at
// its next picture instead of decoding it.
TEST(MemoryBudget, DroppedWorkIsGrantedNoMemoryEvenWhereTheBudgetIsFree) {
    for (const bool holding : {false, true}) {
        SCOPED_TRACE(holding ? "inside a reservation taken before" : "outside any reservation");
        struct Seen {
            std::atomic<bool> started{false}, go{false};
            std::atomic<int> granted{-1};
        };
        auto seen = std::make_shared<Seen>();
        fw::WorkQueue queue;
        queue.Run<int>(
            [seen, holding] {
                std::optional<MemoryReservation> before;
                if (holding) before.emplace(1024);
                seen->started = true;
                for (int i = 0; i < 20000 && !seen->go; ++i)
                    QThread::msleep(1);
                const MemoryReservation after(1024);
                seen->granted = after.Granted();
                return 0;
            },
            [](int) {});
        ASSERT_TRUE(waitPolled([&] { return seen->started.load(); }));
        queue.Cancel();
        seen->go = true;
        ASSERT_TRUE(waitPolled([&] { return seen->granted >= 0; }));
        EXPECT_EQ(seen->granted, 0);
        ASSERT_TRUE(waitPolled([] { return MemoryReservation::Held() == 0; }));
    }
}
