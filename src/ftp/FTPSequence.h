#pragma once
// An operation that is an ordered run of actions (a queue, a folder walk). The socket
// drives it:
//
//   1. GetAction(status) gives the first action; nil means there is nothing to do, and
//      the socket becomes idle again without an event. Otherwise it runs that action.
//   2. When an action of the sequence ends, the socket raises no event for it and calls
//      ProcessAction(status, ended, next). True with a next action: run it. False, or
//      True with nil: the sequence has ended.
//   3. A sequence that has ended reports a Failure() of its own, or else raises its own
//      completion event (RaiseSuccess), on the socket or on the queue that ran it.
//
// A concrete sequence overrides the three Event_ hooks. Initialize, which names the
// sequence and usually queues its first work, is raised exactly once, seeing the
// constructor's arguments: by FTPSequence::New<T>(args...), which makes the sequence and
// raises it at once; or by the sequence's own constructor calling RaiseInitialize() after
// storing its arguments (a class that others derive from, such as a queue, should not:
// its derived classes' handlers would never run); or else by the first GetAction or
// ProcessAction.
#include "ftp/FTPObject.h"
#include "ftp/FTPResult.h"

#include <QString>
#include <memory>
#include <utility>

class FTPSequence : public FTPObject {
public:
    ~FTPSequence() override = default;

    // "QUEUE", or "DELETE", "DOWNLOAD", "UPLOAD" for the folder sequences.
    QString Name() const { return myName; }
    void SetName(const QString& name) { myName = name; }
    // For a failed sequence, the reply that made it fail.
    const FTPResult& Result() const { return myResult; }
    void SetResult(const FTPResult& result) { myResult = result; }
    bool HasResult() const { return HasValue(myResult); }
    bool Failed() const { return myFailed; }
    void SetFailed(bool failed) { myFailed = failed; }

    // The action that the sequence handed out last.
    FTPActionPtr LastAction() const { return myAction; }
    // The first action was asked for.
    bool HasStarted() const { return myStarted; }
    bool Initialized() const { return myInitialized; }

    // Makes a sequence of class T and raises its Initialize at once, after every constructor
    // down to T's has stored its arguments (a base constructor cannot reach T's handler).
    template <class T, class... Args> static std::shared_ptr<T> New(Args&&... args) {
        auto made = std::make_shared<T>(std::forward<Args>(args)...);
        made->FTPSequence::RaiseInitialize();
        return made;
    }

    // The reply with which the ended sequence failed as a whole; nil when it did not. By
    // default a sequence does not fail as a whole: its actions reported their own failures.
    virtual FTPResponsePtr Failure() const { return nullptr; }
    // Raises the sequence's completion event on `events`, once it has ended without a
    // Failure(). A sequence without an event of its own raises nothing.
    virtual void RaiseSuccess(const FTPEvents& events) {}

    FTPActionPtr GetAction(FTPStatus& status);
    // Tells the sequence that `ended` has ended. True: `next` holds the action to run.
    // False: the sequence is over; `next` and LastAction() are left as they were.
    bool ProcessAction(FTPStatus& status, const FTPActionPtr& ended, FTPActionPtr& next);

protected:
    FTPSequence() = default;
    // Marks the sequence initialised and raises Initialize, once.
    void RaiseInitialize();

    // Names the sequence and usually queues its first work.
    virtual void Event_Initialize() {}
    // The first action, or nil when there is nothing to run.
    virtual FTPActionPtr Event_StartSequence(FTPStatus& status) { return nullptr; }
    // True with `next` set to run another action, false when the sequence is over.
    virtual bool Event_ActionCompleted(FTPStatus& status, const FTPActionPtr& ended, FTPActionPtr& next) {
        return false;
    }

private:
    FTPActionPtr myAction;
    bool myInitialized = false;
    FTPResult myResult;
    bool myFailed = false;
    QString myName;
    bool myStarted = false;
};
