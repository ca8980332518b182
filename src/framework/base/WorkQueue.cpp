#include "framework/base/WorkQueue.h"

#include <QCoreApplication>
#include <QThread>
#include <mutex>
#include <vector>

namespace fw {

namespace {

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

} // namespace

WorkQueue::WorkQueue()
    : pool_(new QThreadPool),
      // Deleted from the event loop, not by whichever thread lets it go last.
      receiver_(new QObject, [](QObject* r) { r->deleteLater(); }), alive_(std::make_shared<bool>(true)) {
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
    auto task = [this, receiver = receiver_, alive = alive_, work = std::move(work), done = std::move(done)] {
        work();
        QMetaObject::invokeMethod(
            receiver.get(),
            [this, alive, done] {
                if (!*alive) return; // cancelled, or the queue is gone
                --pending_;
                done();
            },
            Qt::QueuedConnection);
    };
    pool_->start(std::move(task));
}

void WorkQueue::Cancel() {
    pool_->clear();
    *alive_ = false;
    alive_ = std::make_shared<bool>(true);
    pending_ = 0;
}

} // namespace fw
