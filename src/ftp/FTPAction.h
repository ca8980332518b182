#pragma once
// One FTP operation that is a single exchange of commands and replies (login, list,
// change of folder, a transfer, ...). The socket drives it, one reply at a time:
//
//   1. GetCommand(status) gives the first step: a command to send, which the socket sends
//      and reports with Task() and the step's status text, or the end of the action.
//   2. Every complete reply that the connection does not consume itself goes to
//      ProcessResponse(status, reply), whose step is again a command to send or the end:
//      done, or failed, and then LastResponse() is the reply that failed it.
//   3. When the socket itself fails the action it calls FailWith(reply), and that reply
//      is the LastResponse(): a refused data connection, or a command whose WireLine()
//      is refused, which is never written (FailWith(FTPCommand::RefusedReply())).
//   4. After an end without failure the socket (or the queue that ran the action) calls
//      RaiseSuccess, and the action raises its own completion event.
//
// A concrete action derives from this class, keeps its own enum class of states, and
// overrides the Event_ hooks, whose steps read top to bottom as its state machine.
// Initialize sets Name() and Task() and is raised exactly once: by
// FTPAction::New<T>(args...), which makes the action and raises it at once; or by the
// action's own constructor calling RaiseInitialize() after storing its arguments (a class
// that others derive from should not); or else by the first GetCommand or
// ProcessResponse. An action runs once and is not reused.
#include "ftp/FTPObject.h"
#include "ftp/FTPResult.h"
#include "ftp/FTPStep.h"

#include <QString>
#include <memory>
#include <utility>
#include <vector>

class FTPAction : public FTPObject {
public:
    ~FTPAction() override = default;

    // The kind of operation ("LOGIN", "LIST", "DOWNLOAD", ...).
    QString Name() const { return myName; }
    // The text shown for the whole operation, such as "Uploading File...".
    QString Task() const { return myTask; }
    // The action ended failed (by its own step or by FailWith).
    bool Failed() const { return myFailed; }
    // What the operation produced: a listing, the path of a created folder.
    const FTPResult& Result() const { return myResult; }
    bool HasResult() const { return HasValue(myResult); }

    // The command most recently given to the socket, and the reply most recently handed in;
    // once the action has failed, the reply that failed it (a later reply, such as that
    // to a CWD back to the starting folder, does not hide the failure).
    FTPCommandPtr LastCommand() const { return myCommand; }
    FTPResponsePtr LastResponse() const { return myResponse; }
    bool Initialized() const { return myInitialized; }

    // Makes an action of class T and raises its Initialize at once, after every constructor
    // down to T's has stored its arguments (a base constructor cannot reach T's handler).
    template <class T, class... Args> static std::shared_ptr<T> New(Args&&... args) {
        auto made = std::make_shared<T>(std::forward<Args>(args)...);
        made->FTPAction::RaiseInitialize();
        return made;
    }

    // The first step.
    FTPStep GetCommand(FTPStatus& status);
    // Hands one reply to the action; the step says what follows it.
    FTPStep ProcessResponse(FTPStatus& status, const FTPResponsePtr& reply);
    // Ends the action as failed by the driver's own decision, with the reply to report.
    virtual void FailWith(const FTPResponsePtr& reply);

    // Raises the action's completion event on `events`, once it has ended without
    // failure; `currentDirectory` is the folder that the folder events report. An action
    // without an event of its own raises nothing.
    virtual void RaiseSuccess(const FTPEvents& events, const QString& currentDirectory) {}

    // The commands that take away what the action leaves on the server when it is dropped
    // where it stands (an abort, or a failure of the client's own in the middle of its
    // transfer), sent once the connection is in step again, their replies not looked at:
    // for the state it reached, the command of that state not carried out. An abort while
    // the action's own command (not a transfer) awaits its reply first hands it that reply,
    // when the action leaves something. Paths in them are absolute: the connection's folder
    // is not known then.
    virtual std::vector<FTPCommandPtr> Leftovers() const { return {}; }

    // The action is handed a 125 or 150 to a command of its own that opens no transfer
    // (which then cannot be that command's), where the socket otherwise takes it in.
    virtual bool ClassesEveryReply() const { return false; }

protected:
    FTPAction() = default;
    // Marks the action initialised and raises Initialize, once.
    void RaiseInitialize();

    void SetName(const QString& name) { myName = name; }
    void SetTask(const QString& task) { myTask = task; }
    void SetResult(const FTPResult& result) { myResult = result; }

    // Sets Name() and Task().
    virtual void Event_Initialize() {}
    // The first step. By default there is nothing to send: the action is done.
    virtual FTPStep Event_SendCommand(FTPStatus& status) { return FTPStep::Done(); }
    // Answers one reply (LastCommand() is the command it answers). By default the action
    // is done at its first reply.
    virtual FTPStep Event_GotResponse(FTPStatus& status, const FTPResponsePtr& reply) {
        return FTPStep::Done();
    }

private:
    // Keeps what a step says about the action: its command, or its failure.
    FTPStep Record(FTPStep step);

    bool myFailed = false;
    FTPCommandPtr myCommand;
    bool myInitialized = false;
    QString myName;
    FTPResponsePtr myResponse;
    QString myTask;
    FTPResult myResult;
};
