#include "framework/base/WorkQueue.h"

#include "framework/base/ThreadSanitizer.h"

#include <QCoreApplication>
#include <QEvent>
#include <atomic>

#if VEMARIX_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

namespace fw {

namespace {

// A result comes back through Qt's queue of posted events, under locks of Qt's own that a
// ThreadSanitizer build does not see (Qt is not built with it). That hand-over is told to
// it: after everything of the result was written, before any of it is read on the owner's
// thread. (The work itself goes to the pool under the pool's own mutex, which it sees.)
char resultsHandedBack;
void handOver() {
#if VEMARIX_THREAD_SANITIZER
    __tsan_release(&resultsHandedBack);
#endif
}
void takeOver() {
#if VEMARIX_THREAD_SANITIZER
    __tsan_acquire(&resultsHandedBack);
#endif
}

// A result on its way back. The event is made on the owner's thread, as the work is queued:
// what sees it there before it is delivered (an application's event filter) reads only
// what that thread wrote. The work fills in `deliver` before it posts the event and writes
// nothing of it afterwards; `deliver` is read once the hand-over was taken.
struct ResultEvent : QEvent {
    static Type kind() {
        static const auto type = Type(registerEventType());
        return type;
    }
    ResultEvent() : QEvent(kind()) {}
    std::function<void()> deliver;
};

// Lives on the owner's thread and delivers the results posted to it there.
class ResultReceiver : public QObject {
protected:
    void customEvent(QEvent* event) override {
        takeOver();
        if (event->type() == ResultEvent::kind()) static_cast<ResultEvent*>(event)->deliver();
    }
};

} // namespace

WorkQueue::WorkQueue()
    : // Deleted from the event loop, not by whichever thread lets it go last.
      receiver_(new ResultReceiver, [](QObject* r) { r->deleteLater(); }),
      ticket_(std::make_shared<WorkTicket>()) {}

WorkQueue::~WorkQueue() {
    WorkPool::Drop(ticket_);
}

void WorkQueue::post(std::function<void()> work, std::function<void()> done) {
    ++pending_;
    // The work holds what it uses: the queue may be gone when it ends. Whether it was
    // dropped is asked again on the owner's thread, where Cancel drops it. What `done`
    // holds goes back with the result, to be let go of on the owner's thread. The result's
    // event is made here (see ResultEvent); work dropped before it posts it frees it.
    auto event = std::make_shared<std::unique_ptr<ResultEvent>>(std::make_unique<ResultEvent>());
    WorkPool::Start(ticket_, [this, receiver = receiver_, ticket = ticket_, work = std::move(work),
                              done = std::move(done), event = std::move(event)]() mutable {
        work();
        (*event)->deliver = [this, ticket, done = std::move(done)] {
            if (ticket->dropped) return; // cancelled, or the queue is gone
            --pending_;
            done();
        };
        handOver();
        QCoreApplication::postEvent(receiver.get(), event->release());
    });
}

namespace {
std::atomic<WorkQueue::StepObserver> stepObserver{nullptr};
} // namespace

void WorkQueue::SetStepObserver(StepObserver observer) {
    stepObserver = observer;
}

void WorkQueue::Stepped(WorkStep step, qint64 amount) {
    if (const StepObserver observer = stepObserver.load(std::memory_order_relaxed)) observer(step, amount);
}

void WorkQueue::Cancel() {
    WorkPool::Drop(ticket_);
    ticket_ = std::make_shared<WorkTicket>();
    pending_ = 0;
}

} // namespace fw
