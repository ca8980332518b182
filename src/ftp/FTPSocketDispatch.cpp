// Running operations: starting an action or a sequence, handing replies to the running
// action, and ending it with its completion events.
#include "ftp/FTPAction.h"
#include "ftp/FTPResponse.h"
#include "ftp/FTPSequence.h"
#include "ftp/FTPSocket.h"
#include "ftp/FTPStatus.h"

bool FTPSocket::CanPerform() const {
    return !myBusy && !myLoggingIn && myLoggedIn && IsConnected();
}

void FTPSocket::Perform(const FTPActionPtr& action) {
    if (!action || !CanPerform()) return;
    myAction.reset();
    mySequence.reset();
    myBusy = true;
    Start(action);
}

void FTPSocket::Perform(const FTPSequencePtr& sequence) {
    if (!sequence || !CanPerform()) return;
    myAction.reset();
    mySequence.reset();
    myBusy = true;
    mySequence = sequence;
    FTPActionPtr first = sequence->GetAction(*myStatus);
    if (!first) {
        myBusy = false;
        return;
    }
    Start(first);
}

// Makes the action the running one, sends its first command, then reports progress. An
// action without a first command would wait for a reply that never comes: it ends at once.
void FTPSocket::Start(const FTPActionPtr& action) {
    myAction = action;
    const FTPStep step = action->GetCommand(*myStatus);
    if (!step.Sends()) {
        NextAction(nullptr);
        return;
    }
    const quint64 session = mySession;
    if (!Send(step.command, false) || session != mySession || myAction != action) return;
    if (Events.ProgressChange) Events.ProgressChange(action->Task(), step.statusText);
}

void FTPSocket::ProcessResponse(const FTPResponsePtr& reply) {
    // Outside an operation nothing is waiting for a reply, except the login for its own.
    if (!myAction || (!myBusy && !myLoggingIn)) return;
    const FTPActionPtr action = myAction;
    const FTPStep step = action->ProcessResponse(*myStatus, reply);
    if (step.kind == FTPStep::Kind::OutOfStep) {
        Resync(step.failure ? step.failure : reply);
        return;
    }
    if (!step.Sends()) {
        NextAction(nullptr);
        return;
    }
    const quint64 session = mySession;
    if (Events.ProgressChange) Events.ProgressChange(action->Task(), step.statusText);
    if (session != mySession || myAction != action) return;
    Send(step.command, false);
}

void FTPSocket::FailRunning(const FTPResponsePtr& reply) {
    if (!myAction) return;
    myAction->FailWith(reply);
    NextAction(reply);
}

void FTPSocket::NextAction(const FTPResponsePtr& reply) {
    ForgetTransfer();
    cachedResponse.reset();
    if (!myAction) return;
    // Replies still owed for commands of the action that ended are not for the next one.
    myDrain = myPending;
    if (!UsingSequence()) {
        EndAction(myAction, reply);
        return;
    }
    const FTPSequencePtr sequence = mySequence;
    FTPActionPtr next;
    if (sequence->ProcessAction(*myStatus, myAction, next) && next) {
        Start(next);
        return;
    }
    EndSequence(sequence);
}

// While the login runs nothing else can (CanPerform), so the action that ends then is the
// login action.
void FTPSocket::EndAction(FTPActionPtr action, const FTPResponsePtr& reply) {
    myStatus->SetTransferOffset(0);
    myStatus->SetTransferMax(0);
    myBusy = false;
    const bool login = myLoggingIn;
    myLoggingIn = false;
    if (action->Failed() && login) {
        const FTPResponsePtr last = action->LastResponse();
        Disconnect();
        if (Events.LoginFailed) Events.LoginFailed(last);
    } else if (action->Failed()) {
        if (Events.ProtocolError) Events.ProtocolError(reply ? reply : action->LastResponse());
    } else {
        if (login) myLoggedIn = true;
        action->RaiseSuccess(Events, CurrentDirectory());
    }
    if (Events.OperationCompleted) Events.OperationCompleted(action);
}

void FTPSocket::EndSequence(const FTPSequencePtr& sequence) {
    myBusy = false;
    mySequence.reset();
    if (const FTPResponsePtr failure = sequence->Failure()) {
        if (Events.ProtocolError) Events.ProtocolError(failure);
    } else {
        sequence->RaiseSuccess(Events);
    }
    if (Events.OperationCompleted) Events.OperationCompleted(sequence);
}
