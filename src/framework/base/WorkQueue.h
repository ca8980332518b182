#pragma once
// Work that needs no window (decoding, scaling, writing files) run on the program's shared
// threads (WorkPool), each result handed back on the interface thread by a queued event, so
// the interface keeps running while the work is done.
#include "framework/base/WorkPool.h"

#include <QObject>
#include <QtGlobal>
#include <functional>
#include <memory>

namespace fw {

// The steps long work takes between its asks whether it was dropped (see Stepped).
enum class WorkStep {
    FileRead,        // bytes of a photo's file read
    JPEGRow,         // libjpeg about to make a row of a picture
    LookedThrough,   // a row of a picture looked through for transparency
    Encoded,         // bytes of a JPEG encoded
    LibraryProgress, // the image library telling how far its reading or turning has gone
    LibraryCopied,   // a band of rows copied out of the image library
    TIFFStrip,       // a TIFF's strip or tile about to be decoded
};

class WorkQueue {
public:
    WorkQueue();
    // Cancels: what has not started is dropped, what runs finishes apart, nothing more
    // is handed back.
    ~WorkQueue();
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    // Runs `work` on a thread of the pool, then `done` with its result on the thread that
    // owns this queue, from the event loop. Work starts in the order it is queued.
    template <class Result> void Run(std::function<Result()> work, std::function<void(Result)> done) {
        auto result = std::make_shared<Result>();
        post([work = std::move(work), result] { *result = work(); },
             [done = std::move(done), result] { done(std::move(*result)); });
    }

    // Drops the work that has not started; the work that runs is not waited for (a window
    // closes at once) but stops at its next step, and the program's end waits for it. Results not yet handed back never are. The queue can be used again
    // afterwards. Work must hold what it uses, never the caller's objects.
    void Cancel();
    // Work queued whose result has not been handed back yet.
    int Pending() const { return pending_; }

    // Asked by work between its steps: its queue dropped it, so whatever it makes now is
    // thrown away and it may stop. False outside work.
    static bool Dropped() { return WorkPool::Dropped(); }

    // A test seam: long work reports each step it takes (`amount`: the bytes or rows it
    // holds), on its own thread, apart from asking Dropped, so that a test can drop it at a
    // known step and count what it still does afterwards. Nothing is observed by default.
    using StepObserver = void (*)(WorkStep step, qint64 amount);
    static void SetStepObserver(StepObserver observer);
    static void Stepped(WorkStep step, qint64 amount = 1);

private:
    void post(std::function<void()> work, std::function<void()> done);
    std::shared_ptr<QObject> receiver_;  // lives on the owner's thread, takes the results' calls
    std::shared_ptr<WorkTicket> ticket_; // the work queued since the last cancel
    int pending_ = 0;
};

} // namespace fw
