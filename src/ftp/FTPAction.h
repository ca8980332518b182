#pragma once
// One FTP operation that is a single exchange of commands and replies (login, list,
// change of folder, a transfer, ...). The socket drives it, one reply at a time:
//
//   1. GetCommand(status, text) gives the first command; the socket sends it (nothing
//      when it is nil: the action waits for a reply that comes on its own, such as the
//      greeting) and reports Task() with the status text.
//   2. Every complete reply that the connection does not consume itself goes to
//      ProcessResponse(status, reply, next, text). True with a next command: the socket
//      reports Task() with the text and sends it. False, or True with nil: the action
//      has ended, failed when Failed() is set; LastResponse() is the reply that ended it.
//   3. When the socket itself fails the action it calls FailWith(reply), and that reply
//      is the LastResponse(): a refused data connection, or a command whose WireLine()
//      is refused, which is never written (FailWith(FTPCommand::RefusedReply())).
//   4. After the end the socket reads Name() to choose the completion event, and
//      Result() and the concrete action's own getters for its arguments.
//
// A concrete action derives from this class and overrides the three Event_ hooks, which
// read top to bottom as its state machine. Initialize sets Name() and Task() and is raised
// exactly once: by FTPAction::New<T>(args...), which makes the action and raises it at
// once; or by the action's own constructor calling RaiseInitialize() after storing its
// arguments (a class that others derive from should not); or else by the first
// GetCommand or ProcessResponse. An action runs once and is not reused.
#include "ftp/FTPObject.h"
#include "ftp/FTPResult.h"

#include <QString>
#include <memory>
#include <utility>

class FTPAction : public FTPObject {
public:
    ~FTPAction() override = default;

    // Free text of the action's own step, by convention the verb it last sent.
    QString State() const { return myState; }
    void SetState(const QString& state) { myState = state; }
    // The kind of operation ("LOGIN", "LIST", "DOWNLOAD", ...): selects the completion event.
    QString Name() const { return myName; }
    void SetName(const QString& name) { myName = name; }
    // The text shown for the whole operation, such as "Uploading File...".
    QString Task() const { return myTask; }
    void SetTask(const QString& task) { myTask = task; }
    bool Failed() const { return myFailed; }
    void SetFailed(bool failed) { myFailed = failed; }
    // What the operation produced: a listing, the path of a created folder.
    const FTPResult& Result() const { return myResult; }
    void SetResult(const FTPResult& result) { myResult = result; }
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

    // The first command, or nil; statusText receives the text to report with it.
    FTPCommandPtr GetCommand(FTPStatus& status, QString& statusText);
    // Hands one reply to the action. True: next and statusText hold the command to send
    // and its text. False: the action is over; next and statusText are left alone.
    bool ProcessResponse(FTPStatus& status, const FTPResponsePtr& reply, FTPCommandPtr& next,
                         QString& statusText);
    // Ends the action as failed by the driver's own decision, with the reply to report.
    virtual void FailWith(const FTPResponsePtr& reply);

protected:
    FTPAction() = default;
    // Marks the action initialised and raises Initialize, once.
    void RaiseInitialize();

    // Sets Name() and Task().
    virtual void Event_Initialize() {}
    // The first command and its status text; nil when the action waits for a reply.
    virtual FTPCommandPtr Event_SendCommand(FTPStatus& status, QString& statusText) { return nullptr; }
    // Answers one reply: true with `next` set to go on, false when the action is over
    // (after setting Failed when it failed). `last` is the command that the reply answers.
    virtual bool Event_GotResponse(FTPStatus& status, const FTPCommandPtr& last, const FTPResponsePtr& reply,
                                   FTPCommandPtr& next, QString& statusText) {
        return false;
    }

private:
    bool myFailed = false;
    FTPCommandPtr myCommand;
    QString myState;
    bool myInitialized = false;
    QString myName;
    FTPResponsePtr myResponse;
    QString myTask;
    FTPResult myResult;
};
