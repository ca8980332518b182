// Work run on the pool and its results handed back on the owner's thread, from the loop.
#include "framework/base/WorkQueue.h"
#include "support/EventWait.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <numeric>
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

namespace {

// Work that waits until the test lets it through, one at a time or all at once (or 20 s,
// so that a failing test ends).
class Latch {
public:
    void Wait() {
        std::unique_lock lock(mutex_);
        ++waiting_;
        changed_.wait_for(lock, std::chrono::seconds(20), [&] { return open_ || permits_ > 0; });
        if (!open_ && permits_ > 0) --permits_;
        --waiting_;
    }
    void Let(int works) {
        std::lock_guard lock(mutex_);
        permits_ += works;
        changed_.notify_all();
    }
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    int Waiting() {
        std::lock_guard lock(mutex_);
        return waiting_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    int permits_ = 0, waiting_ = 0;
};

} // namespace

TEST(WorkQueue, CancelDropsWhatHasNotStartedAndNothingMoreComesBack) {
    // Held by the work: what runs when the queue cancels finishes apart.
    auto ran = std::make_shared<std::atomic<int>>(0);
    auto latch = std::make_shared<Latch>();
    int handed = 0;
    {
        WorkQueue queue;
        for (int i = 0; i < 200; ++i)
            queue.Run<int>(
                [ran, latch] {
                    latch->Wait(); // each thread of the pool holds one, the others wait their turn
                    return ++*ran;
                },
                [&](int) { ++handed; });
        ASSERT_TRUE(waitPolled([&] { return latch->Waiting() == fw::WorkPool::Threads(); }));
        queue.Cancel();
        EXPECT_EQ(queue.Pending(), 0);
        latch->Open();
        ASSERT_TRUE(waitPolled([&] { return ran->load() == fw::WorkPool::Threads(); }));
        queue.Run<int>([] { return 1; }, [&](int) { handed += 1000; });
        ASSERT_TRUE(waitFor([&] { return queue.Pending() == 0; }));
        EXPECT_EQ(handed, 1000) << "only the work queued after the cancel";
        EXPECT_EQ(ran->load(), fw::WorkPool::Threads()) << "only the work running at the cancel";
        queue.Run<int>([] { return 1; }, [&](int) { handed += 1; });
    } // gone with work queued: its result is dropped
    bool turned = false;
    QTimer::singleShot(20, [&] { turned = true; });
    ASSERT_TRUE(waitFor([&] { return turned; }));
    EXPECT_EQ(handed, 1000);
}

// On two cores the pool has one thread: a preview no longer shown must not keep the one
// asked for now waiting, be it of the same queue or of another.
TEST(WorkQueue, WorkDroppedWhileItRunsLeavesItsThreadToTheWorkAskedNext) {
    for (const bool sameQueue : {true, false}) {
        SCOPED_TRACE(sameQueue ? "same queue" : "another queue");
        auto latch = std::make_shared<Latch>();
        WorkQueue first, other;
        for (int i = 0; i < fw::WorkPool::Threads(); ++i)
            first.Run<int>(
                [latch] {
                    latch->Wait();
                    return 0;
                },
                [](int) { ADD_FAILURE() << "dropped work came back"; });
        ASSERT_TRUE(waitPolled([&] { return latch->Waiting() == fw::WorkPool::Threads(); }));
        first.Cancel();
        bool done = false;
        (sameQueue ? first : other).Run<int>([] { return 1; }, [&](int) { done = true; });
        // Behind the dropped work, it would wait the latch's 20 s.
        ASSERT_TRUE(waitFor([&] { return done; }, 15000));
        EXPECT_EQ(latch->Waiting(), fw::WorkPool::Threads()) << "the dropped work still runs, apart";
        latch->Open();
        ASSERT_TRUE(waitPolled([&] { return latch->Waiting() == 0; }));
    }
}

// Tests start helper programs (exiftool, gm, servers) while the pool's threads live. Under
// ThreadSanitizer, what the interface thread made before must still read as handed over to
// the work, and the result as handed back: neither is a race.
TEST(WorkQueue, WorkReadsWhatWasMadeBeforeAProgramStartedWhileAPoolThreadLived) {
    auto latch = std::make_shared<Latch>();
    WorkQueue queue;
    queue.Run<int>(
        [latch] {
            latch->Wait();
            return 0;
        },
        [](int) {});
    ASSERT_TRUE(waitPolled([&] { return latch->Waiting() == 1; }));
    const auto made = std::make_shared<std::vector<int>>(std::vector<int>{1, 2, 3, 4});
    ASSERT_EQ(QProcess::execute("true", {}), 0);
    latch->Open();
    int sum = 0;
    queue.Run<int>([made] { return std::accumulate(made->begin(), made->end(), 0); },
                   [&](int s) { sum = s; });
    ASSERT_TRUE(waitFor([&] { return queue.Pending() == 0; }));
    EXPECT_EQ(sum, 10);
}

// Adding, previews and batches run at once: together they still take one thread per core
// but the interface's.
TEST(WorkQueue, AllQueuesTogetherRunNoMoreWorkAtOnceThanThePoolHasThreads) {
    std::atomic<int> running{0}, most{0};
    std::array<WorkQueue, 3> queues;
    int handed = 0;
    for (int i = 0; i < 30; ++i)
        queues[size_t(i % 3)].Run<int>(
            [&] {
                const int now = ++running;
                for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
                }
                QThread::msleep(3);
                --running;
                return 0;
            },
            [&](int) { ++handed; });
    ASSERT_TRUE(waitFor([&] { return handed == 30; }));
    EXPECT_LE(most, fw::WorkPool::Threads());
    EXPECT_GE(most, 1);
}

// A preview asked for while a folder of photos is being added is next in line, not behind
// the whole folder: the first thread the adding frees takes it.
TEST(WorkQueue, AQueueWithNothingRunningGoesBeforeAnotherQueuesBacklog) {
    // Held by the work: what runs when the test ends finishes apart.
    auto added = std::make_shared<std::atomic<int>>(0);
    auto latch = std::make_shared<Latch>();
    WorkQueue adding, preview;
    for (int i = 0; i < 200; ++i)
        adding.Run<int>(
            [added, latch] {
                latch->Wait();
                return ++*added;
            },
            [](int) {});
    ASSERT_TRUE(waitPolled([&] { return latch->Waiting() == fw::WorkPool::Threads(); }));
    int addedBeforePreview = -1;
    preview.Run<int>([added] { return added->load(); }, [&](int seen) { addedBeforePreview = seen; });
    latch->Let(1);
    // Behind the backlog, the preview would wait for the latch.
    const bool previewed = waitFor([&] { return addedBeforePreview >= 0; }, 15000);
    latch->Open();
    ASSERT_TRUE(previewed);
    EXPECT_EQ(addedBeforePreview, 1);
}

// Work asks whether it was dropped between its steps, and its result never comes back.
TEST(WorkQueue, DroppedWorkKnowsItAndItsResultNeverComesBack) {
    EXPECT_FALSE(WorkQueue::Dropped()) << "outside work";
    struct Seen {
        std::atomic<bool> started{false}, ended{false};
        bool dropped = false;
    };
    auto seen = std::make_shared<Seen>();
    WorkQueue queue;
    bool handed = false;
    queue.Run<int>(
        [seen] {
            seen->started = true;
            for (int i = 0; i < 20000 && !WorkQueue::Dropped(); ++i)
                QThread::msleep(1);
            seen->dropped = WorkQueue::Dropped();
            seen->ended = true;
            return 0;
        },
        [&](int) { handed = true; });
    ASSERT_TRUE(waitPolled([&] { return seen->started.load(); }));
    queue.Cancel();
    ASSERT_TRUE(waitPolled([&] { return seen->ended.load(); }));
    EXPECT_TRUE(seen->dropped);
    QCoreApplication::processEvents();
    EXPECT_FALSE(handed);
}

namespace {

// The nice values of this process's threads of that name, as the kernel shows them.
std::vector<int> nicesOfThreadsNamed(const QByteArray& name) {
    std::vector<int> nices;
    for (const QString& thread : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat("/proc/self/task/" + thread + "/stat");
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (line.mid(open + 1, close - open - 1) == name && fields.size() > 16)
            nices.push_back(fields[16].toInt());
    }
    return nices;
}

} // namespace

// Qt splits a large picture's smooth scaling between threads of its own, which keep the
// priority they were born with for the whole run: born for work below the interface
// thread, they would serve its own scaling and every later photo's from below, and born for
// work that then dropped behind a busy program, they would barely run.
TEST(WorkQueue, QtsSharedThreadsRunAtTheInterfaceThreadsPriorityAfterWorkUsedThem) {
    WorkQueue queue;
    bool done = false;
    queue.Run<int>(
        [] {
            QImage large(2000, 2000, QImage::Format_ARGB32_Premultiplied);
            large.fill(Qt::darkGreen);
            return large.scaled(300, 300, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).width();
        },
        [&](int) { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    const std::vector<int> nices = nicesOfThreadsNamed("Thread (pooled)");
    ASSERT_FALSE(nices.empty()) << "Qt scaled on no thread of its own";
    for (int nice : nices)
        EXPECT_EQ(nice, threadNice());
}

// The first work queued while one of Qt's shared threads is busy elsewhere (another
// library's scaling, say) holds none of the others: a scaling asked meanwhile does not wait
// for them. A process's first work comes once, so it is queued in a program of its own.
namespace {

// Runs a program of its own to its end: whether it ended by itself with 0, and what it said.
std::pair<bool, std::string> ranWell(const char* path) {
    QProcess program;
    program.start(path, {});
    const bool ended = program.waitForFinished(60000);
    const QString output =
        QString::fromLocal8Bit(program.readAllStandardOutput() + program.readAllStandardError());
    return {ended && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0,
            output.toStdString()};
}

} // namespace

TEST(WorkQueue, TheFirstWorkQueuedBesideABusyQtThreadHoldsNoneOfTheOthers) {
    const auto [well, output] = ranWell(BUSY_QT_THREAD_PROGRAM);
    EXPECT_TRUE(well) << output;
}

// A process at its limit of threads, whose pool can start none: the work queued is done on the
// thread that queued it rather than never (nor does the refused start end the program), and
// the pool's threads take it again once they start. A process's pool starts its threads once,
// so it is a program of its own.
TEST(WorkQueue, WorkGoesOnWhereThePoolCanStartNoThread) {
    const auto [well, output] = ranWell(POOL_WITHOUT_THREADS_PROGRAM);
    EXPECT_TRUE(well) << output;
}
