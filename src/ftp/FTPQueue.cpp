/*
 * Hands out the waiting actions one at a time, descending into a sequence at the front until that
 * ends. Both hooks first note the connection's current folder, then leave the choice to
 * NextAction, which also reports the action that has just ended. Handlers run inside that choice
 * and may append, clear or stop, so the list can change under it. Failures go to two parallel
 * lists.
 */
#include "ftp/FTPQueue.h"

#include "ftp/FTPAction.h"
#include "ftp/FTPModule.h"
#include "ftp/FTPResponse.h"
#include "ftp/FTPStatus.h"
#include "ftp/LocalFiles.h"

#include <algorithm>

FTPQueue::~FTPQueue() {
    myErrors.clear();
    myErrorItems.clear();
    myQueue.clear();
}

void FTPQueue::Event_Initialize() {
    SetName(QStringLiteral("QUEUE"));
}

void FTPQueue::Perform(const FTPActionPtr& action) {
    if (action) myQueue.push_back(action);
}

void FTPQueue::Perform(const FTPSequencePtr& sequence) {
    if (sequence) myQueue.push_back(sequence);
}

void FTPQueue::Clear() {
    myQueue.clear();
    myErrors.clear();
    myErrorItems.clear();
}

FTPActionPtr FTPQueue::Event_StartSequence(FTPStatus& status) {
    myDirectory = status.CurrentDirectory();
    return NextAction(status, nullptr);
}

bool FTPQueue::Event_ActionCompleted(FTPStatus& status, const FTPActionPtr& ended, FTPActionPtr& next) {
    // Noted before NextAction, since the ended action's handlers are given this folder and
    // ReturnTo compares with it.
    myDirectory = status.CurrentDirectory();
    next = NextAction(status, ended);
    return next != nullptr;
}

FTPActionPtr FTPQueue::NextAction(FTPStatus& status, FTPActionPtr ended) {
    for (;;) {
        if (myQueue.empty() && ended) {
            // Nothing is waiting: the ended action's handlers may still append work.
            HandleAction(ended, false);
            ended.reset();
            // No item was taken here, so a drop asked for by a handler must not hit what follows:
            // StopWalk's change back to the folder would itself be thrown away.
            myDropTaken = false;
        }
        if (myQueue.empty()) return nullptr;

        // Held by value, because a handler may clear the list.
        const FTPObjectPtr head = myQueue.front();
        FTPActionPtr next;
        FTPSequencePtr finished;
        bool inSequence = false;
        if (auto action = std::dynamic_pointer_cast<FTPAction>(head)) {
            myQueue.pop_front();
            next = action;
        } else if (auto sequence = std::dynamic_pointer_cast<FTPSequence>(head)) {
            if (!sequence->HasStarted()) {
                next = sequence->GetAction(status);
            } else {
                // When an action has ended and the front sequence had already started, that action
                // came from it.
                inSequence = ended != nullptr;
                FTPActionPtr given;
                if (sequence->ProcessAction(status, ended, given)) next = given;
            }
            if (!next) {
                // Its handlers may have changed the list meanwhile: take out this one only.
                auto at = std::find(myQueue.begin(), myQueue.end(), head);
                if (at != myQueue.end()) myQueue.erase(at);
                finished = sequence;
            }
        } else {
            myQueue.pop_front();
            continue;
        }

        // With A ended and actions B and C waiting, B is already off the list here, so A's
        // handlers see Count() 1; a D they append lands behind C.
        if (ended) HandleAction(ended, inSequence);
        ended.reset();
        if (myDropTaken) {
            myDropTaken = false;
            // The loop goes on with whatever the handler left in the list.
            next.reset();
        }
        if (finished) {
            HandleSequence(finished);
            myDropTaken = false; // nothing had been taken
        }
        if (next) return next;
    }
}

void FTPQueue::Raise(const std::function<void(const FTPEvents&)>& raise) const {
    raise(Own);
    raise(Events);
}

void FTPQueue::MarkFailed(const FTPResponsePtr& reply) {
    if (Failed()) return;
    SetFailed(true);
    SetResult(reply);
}

void FTPQueue::RecordFailure(const FTPResponsePtr& reply, const QString& item) {
    myErrors.push_back(reply);
    myErrorItems.push_back(item);
    Raise([&](const FTPEvents& events) {
        if (events.ProtocolError) events.ProtocolError(reply);
    });
    // Marked after the handlers, so during the first ProtocolError Failed() is still false and
    // FirstFailure() still nil.
    MarkFailed(reply);
}

void FTPQueue::KeepFailure(const FTPResponsePtr& reply, const QString& item) {
    myErrors.push_back(reply);
    myErrorItems.push_back(item);
    MarkFailed(reply);
}

bool FTPQueue::TakesName(const QString& name, const QString& path) {
    if (LocalFiles::IsSafeName(name)) return true;
    KeepFailure(
        std::make_shared<FTPResponse>(0, QStringLiteral("Unsafe name skipped ") + FTPModule::Quote(path)), path);
    return false;
}

void FTPQueue::ReturnTo(const QString& folder) {
    // Compared as exact text with the folder noted at the last action's end; changes still waiting
    // in the list do not count.
    if (!folder.isEmpty() && folder != myDirectory) ChangeDirectory(folder);
}

void FTPQueue::StopWalk(const QString& folder) {
    if (myStopped) return;
    myStopped = true;
    // The list is emptied before ReturnTo appends, or the way back would be cleared too.
    myQueue.clear();
    DropTakenItem();
    ReturnTo(folder);
}

FTPResponsePtr FTPQueue::FirstFailure() const {
    if (!Failed()) return nullptr;
    const auto* reply = std::get_if<FTPResponsePtr>(&Result());
    return reply ? *reply : nullptr;
}

void FTPQueue::RaiseSuccess(const FTPEvents& events) {
    if (events.QueueCompleted) events.QueueCompleted(std::static_pointer_cast<FTPQueue>(shared_from_this()));
}

void FTPQueue::HandleAction(const FTPActionPtr& action, bool inSequence) {
    if (action->Failed()) {
        // Done for a nested sequence's action too, so its failure stands in this queue's Errors()
        // as well.
        RecordFailure(action->LastResponse(), action->RemoteItem());
        return;
    }
    if (inSequence) return; // the nested sequence reports its own items
    const QString directory = myDirectory;
    Raise([&](const FTPEvents& events) { action->RaiseSuccess(events, directory); });
    Raise([&](const FTPEvents& events) {
        if (events.OperationCompleted) events.OperationCompleted(action);
    });
}

void FTPQueue::HandleSequence(const FTPSequencePtr& sequence) {
    if (const FTPResponsePtr failure = sequence->Failure()) {
        RecordFailure(failure, sequence->RemoteItem());
    } else {
        Raise([&](const FTPEvents& events) { sequence->RaiseSuccess(events); });
    }
    Raise([&](const FTPEvents& events) {
        if (events.OperationCompleted) events.OperationCompleted(sequence);
    });
}
