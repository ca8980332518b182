#pragma once
// An operation that is an ordered run of actions (a queue, a folder walk). The socket
// drives it:
//
//   1. GetAction(status) gives the first action; nil means there is nothing to do, and
//      the socket becomes idle again without an event. Otherwise it runs that action.
//   2. When an action of the sequence ends, the socket raises no event for it and calls
//      ProcessAction(status, ended, next). True with a next action: run it. False, or
//      True with nil: the sequence has ended; a folder sequence that failed has Failed()
//      set and the failing reply as its Result().
//
// A concrete sequence overrides the three Event_ hooks. Its constructor stores its
// arguments and then calls RaiseInitialize(), so that its Initialize handler sees them;
// if it does not, Initialize is raised by the first GetAction or ProcessAction. Either
// way it is raised exactly once.
#include "ftp/FTPObject.h"
#include "ftp/FTPResult.h"

#include <QString>

class FTPSequence : public FTPObject {
public:
    ~FTPSequence() override = default;

    // "QUEUE", or "DELETE", "DOWNLOAD", "UPLOAD" for the folder sequences.
    QString Name() const { return myName; }
    void SetName(const QString& name) { myName = name; }
    // Free text for the subclass's own use.
    QString State() const { return myState; }
    void SetState(const QString& state) { myState = state; }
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
    QString myState;
    bool myStarted = false;
};
