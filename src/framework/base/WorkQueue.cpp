#include "framework/base/WorkQueue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <mutex>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace fw {

namespace {

// How far below the interface thread the pool's threads run.
constexpr int kBackgroundNice = 5;

// Pools left with work running when their queue went: the program's end waits for them,
// so that no work outlives what it uses.
struct LeftPools {
    std::mutex mutex;
    std::vector<QThreadPool*> pools;
};

LeftPools& leftPools() {
    static auto* left = new LeftPools; // never destroyed: work may still end after exit starts
    return *left;
}

void waitForLeftPools() {
    LeftPools& left = leftPools();
    std::vector<QThreadPool*> pools;
    {
        std::lock_guard lock(left.mutex);
        pools.swap(left.pools);
    }
    for (QThreadPool* pool : pools) {
        pool->waitForDone();
        delete pool;
    }
}

void leave(QThreadPool* pool) {
    pool->clear();
    if (pool->activeThreadCount() == 0) {
        delete pool;
        return;
    }
    static const bool routine = (qAddPostRoutine(waitForLeftPools), true);
    (void)routine;
    LeftPools& left = leftPools();
    std::lock_guard lock(left.mutex);
    // Those whose work has ended since go now.
    std::erase_if(left.pools, [](QThreadPool* p) {
        if (p->activeThreadCount() != 0) return false;
        delete p;
        return true;
    });
    left.pools.push_back(pool);
}

// Qt hands a task to its thread, and the result back, under locks of its own, which a
// ThreadSanitizer build does not see (Qt is not built with it): the two hand-overs are
// told to it, each on a token of its own, after everything handed over was written and
// before anything handed over is read. A task then sees what the interface thread did
// before queueing it, and the interface thread what the tasks did before their results
// came back; tasks among themselves stay checked.
char workHandedToPool;
char resultsHandedBack;
void handOver([[maybe_unused]] char& token) {
#if defined(__SANITIZE_THREAD__)
    __tsan_release(&token);
#endif
}
void takeOver([[maybe_unused]] char& token) {
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(&token);
#endif
}

// A result on its way back: made whole by the task before it is posted, so that nothing
// of it is written once it has been handed over.
struct ResultEvent : QEvent {
    static Type kind() {
        static const auto type = Type(registerEventType());
        return type;
    }
    explicit ResultEvent(std::function<void()> deliver) : QEvent(kind()), deliver(std::move(deliver)) {}
    std::function<void()> deliver;
};

// Lives on the owner's thread and delivers the results posted to it there.
class ResultReceiver : public QObject {
protected:
    void customEvent(QEvent* event) override {
        takeOver(resultsHandedBack);
        if (event->type() == ResultEvent::kind()) static_cast<ResultEvent*>(event)->deliver();
    }
};

// Background work yields the processor to the interface thread and to the transfers it
// feeds: each pool thread lowers its own priority once (a thread's nice value is its own
// on Linux). Failing to is harmless: the work then runs as before.
void runBelowTheInterface() {
    thread_local bool lowered = false;
    if (lowered) return;
    lowered = true;
    const auto thread = id_t(syscall(SYS_gettid));
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, thread);
    if (errno == 0) setpriority(PRIO_PROCESS, thread, std::min(current + kBackgroundNice, 19));
}

} // namespace

WorkQueue::WorkQueue()
    : pool_(new QThreadPool),
      // Deleted from the event loop, not by whichever thread lets it go last.
      receiver_(new ResultReceiver, [](QObject* r) { r->deleteLater(); }),
      alive_(std::make_shared<bool>(true)) {
    // One core left to the interface thread, so that it answers at once.
    pool_->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
}

WorkQueue::~WorkQueue() {
    *alive_ = false;
    leave(pool_);
}

void WorkQueue::post(std::function<void()> work, std::function<void()> done) {
    ++pending_;
    // The task holds what it uses: the queue may be gone when it ends. The alive flag is
    // only read and written on the owner's thread.
    std::function<void()> task = [this, receiver = receiver_, alive = alive_, work = std::move(work),
                                  done = std::move(done)] {
        takeOver(workHandedToPool);
        runBelowTheInterface();
        work();
        auto* result = new ResultEvent([this, alive, done] {
            if (!*alive) return; // cancelled, or the queue is gone
            --pending_;
            done();
        });
        handOver(resultsHandedBack);
        QCoreApplication::postEvent(receiver.get(), result);
    };
    handOver(workHandedToPool);
    pool_->start(std::move(task));
}

void WorkQueue::Cancel() {
    pool_->clear();
    *alive_ = false;
    alive_ = std::make_shared<bool>(true);
    pending_ = 0;
}

} // namespace fw
