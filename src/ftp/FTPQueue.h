#pragma once
// A first-in, first-out list of actions and nested sequences that a socket runs as one
// sequence. Items run one at a time in the order they were added; a nested sequence (a
// queue or a folder queue) runs to its end before the next item starts. After an action
// ends the queue takes its next item first and only then raises the ended action's events,
// so that a handler sees the queue as it will go on; when the list has run empty the
// events come first, and items that a handler appends then still run.
//
// The completion of every item is raised on the queue itself (Events), under the names
// and with the arguments of the socket's events; the socket raises only QueueCompleted
// for the whole queue. A failed item does not stop the queue: its reply is kept in
// Errors() and raised as ProtocolError, and the next item runs. A queue that has recorded
// a failure is Failed(), with the first failing reply as its Result, even after Clear().
//
// Subclasses (the folder queues) fill themselves from the queue's events: they set the
// handlers of Own, which run before the owner's handlers in Events, and may call
// DropTakenItem() from a ProtocolError handler to stop at once.
#include "framework/base/FolderItem.h"
#include "ftp/FTPEvents.h"
#include "ftp/FTPOperations.h"
#include "ftp/FTPSequence.h"

#include <QByteArray>
#include <deque>
#include <vector>

class FTPQueue : public FTPSequence, public FTPOperations<FTPQueue> {
public:
    FTPQueue() = default;
    ~FTPQueue() override;

    FTPEvents Events;

    // Appends an action or a sequence; nil is ignored.
    void Perform(const FTPActionPtr& action);
    void Perform(const FTPSequencePtr& sequence);
    // Items still waiting: a running action no longer counts, a running nested sequence does.
    int Count() const { return int(myQueue.size()); }
    // The item at 0 to Count() - 1.
    FTPObjectPtr Item(int index) const { return myQueue.at(size_t(index)); }

    // The operations (FTPOperations) append one action or folder queue each; the item runs
    // when the queue reaches it. ChangeDirectory sends CWD even when the path is the
    // current folder already.

    // The connection's current folder as the queue last saw it: when it started and after
    // every action that ended while it ran.
    QString CurrentDirectory() const { return myDirectory; }

    // The replies of the failed items, in the order of failure; the list itself.
    const std::vector<FTPResponsePtr>& Errors() const { return myErrors; }
    bool HasErrors() const { return !myErrors.empty(); }
    // Beside each reply of Errors(), the remote item whose operation it failed (empty
    // when the operation named none).
    const std::vector<QString>& ErrorItems() const { return myErrorItems; }
    // Empties the waiting items, then the error list.
    void Clear();

    // QueueCompleted. A plain queue never fails as a whole: its failed items are in Errors().
    void RaiseSuccess(const FTPEvents& events) override;

protected:
    // Names the queue "QUEUE"; a subclass that overrides it calls it first.
    void Event_Initialize() override;
    FTPActionPtr Event_StartSequence(FTPStatus& status) override;
    bool Event_ActionCompleted(FTPStatus& status, const FTPActionPtr& ended, FTPActionPtr& next) override;

    // The subclass's own handlers, raised before the owner's.
    FTPEvents Own;
    // From a ProtocolError handler: the item already taken for running next is not run.
    void DropTakenItem() { myDropTaken = true; }
    // Keeps a failure: the error list, then ProtocolError; the first one becomes Result().
    void RecordFailure(const FTPResponsePtr& reply, const QString& item = {});
    // The same without ProtocolError: a failure that does not stop a walk.
    void KeepFailure(const FTPResponsePtr& reply, const QString& item = {});
    // The first failure kept, for a folder queue that fails as a whole; nil when there is none.
    FTPResponsePtr FirstFailure() const;

    // For folder walks: whether a listed name can join the walk. A name that is not exactly
    // one path component (empty, ".", "..", or holding "/" or NUL) is skipped and kept as a
    // failure naming `path`, so that a hostile listing never sends the walk outside the
    // chosen folder.
    bool TakesName(const QString& name, const QString& path);
    // For folder walks: appends the change back to `folder` (where the walk started) when
    // the queue's current folder is another one.
    void ReturnTo(const QString& folder);
    // Ends a walk at its first failure: nothing waiting runs, not even the item already
    // taken, and only the change back to `folder` follows. Later calls do nothing.
    void StopWalk(const QString& folder);
    bool WalkStopped() const { return myStopped; }

private:
    FTPActionPtr NextAction(FTPStatus& status, FTPActionPtr ended);
    void HandleAction(const FTPActionPtr& action, bool inSequence);
    void HandleSequence(const FTPSequencePtr& sequence);
    void MarkFailed(const FTPResponsePtr& reply);
    void Raise(const std::function<void(const FTPEvents&)>& raise) const;

    std::deque<FTPObjectPtr> myQueue;
    QString myDirectory;
    std::vector<FTPResponsePtr> myErrors;
    std::vector<QString> myErrorItems;
    bool myDropTaken = false;
    bool myStopped = false;
};
