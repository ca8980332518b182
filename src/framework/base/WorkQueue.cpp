#include "framework/base/WorkQueue.h"

#include <QThread>

namespace fw {

WorkQueue::WorkQueue() : receiver_(new QObject), alive_(std::make_shared<bool>(true)) {
    // One core left to the interface thread, so that it answers at once.
    pool_.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
}

WorkQueue::~WorkQueue() {
    Cancel();
    // Later, not now: the queue may be going from inside one of the receiver's own calls.
    receiver_->deleteLater();
}

void WorkQueue::post(std::function<void()> work, std::function<void()> done) {
    ++pending_;
    auto task = [this, alive = alive_, work = std::move(work), done = std::move(done)] {
        work();
        QMetaObject::invokeMethod(
            receiver_,
            [this, alive, done] {
                if (!*alive) return; // cancelled, or the queue is gone
                --pending_;
                done();
            },
            Qt::QueuedConnection);
    };
    pool_.start(std::move(task));
}

void WorkQueue::Cancel() {
    pool_.clear();
    pool_.waitForDone();
    *alive_ = false;
    alive_ = std::make_shared<bool>(true);
    pending_ = 0;
}

} // namespace fw
