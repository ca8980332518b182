#include "framework/base/WorkQueue.h"

#include <QCoreApplication>
#include <QEvent>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace fw {

namespace {

// Qt hands a result back under locks of its own, which a ThreadSanitizer build does not
// see (Qt is not built with it); and once the tests have started a helper program, the
// sanitizer loses the interface thread's own locks too. The two hand-overs are told to it,
// each on a token of its own, after everything handed over was written and before anything
// handed over is read: work sees what the interface thread did before queueing it, and
// the interface thread what the work did before its result came back.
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

// A result on its way back: made whole by the work before it is posted, so that nothing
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
    // holds goes back with the result, to be let go of on the owner's thread.
    handOver(workHandedToPool);
    WorkPool::Start(ticket_, [this, receiver = receiver_, ticket = ticket_, work = std::move(work),
                              done = std::move(done)]() mutable {
        takeOver(workHandedToPool);
        work();
        auto* result = new ResultEvent([this, ticket, done = std::move(done)] {
            if (ticket->dropped) return; // cancelled, or the queue is gone
            --pending_;
            done();
        });
        handOver(resultsHandedBack);
        QCoreApplication::postEvent(receiver.get(), result);
    });
}

void WorkQueue::Cancel() {
    WorkPool::Drop(ticket_);
    ticket_ = std::make_shared<WorkTicket>();
    pending_ = 0;
}

} // namespace fw
