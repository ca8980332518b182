#pragma once
// The FTP client: one control connection to one server, driven by the event loop. It runs
// one operation at a time (an action, or a sequence such as a queue), hands each reply it
// does not consume itself to the running action, sends the action's next command, and
// raises the completion events (Events) when the operation ends. Its operations return at
// once; outcomes arrive as events.
//
// Replies the connection consumes itself: 421 (the session ends with TCPError 102), the
// preliminary 125 and 150, a 1xx greeting, a 234 to AUTH (the connection switches to TLS,
// then the action sees it), the 250 to CWD/CDUP (held while an internal PWD refreshes the
// current folder), the replies to its own TYPE, SIZE, PASV and PORT, and a 226 that comes
// after a 150 but before the data connection has delivered everything (held until it has).
// While a transfer cut earlier still owes its final reply, a reply that cannot answer the
// command waiting for one (a 226 to a PWD, or before a LIST's 150) is that late reply: it
// is dropped, and the command gets its own. Otherwise every final reply is the waiting
// command's own.
//
// Every command written, every complete reply and every data-connection progress report
// restarts the time-out; when it runs out during an operation or the login, the session
// ends with TimedOut.
#include "framework/base/Encoding.h"
#include "framework/base/TCPSocket.h"
#include "framework/base/Timer.h"
#include "ftp/FTPEvents.h"
#include "ftp/FTPOperations.h"
#include "ftp/FTPReplyReader.h"
#include "ftp/FTPTimer.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class TransferSocket;

class FTPSocket : public fw::TCPSocket, public FTPOperations<FTPSocket> {
public:
    enum { PlainConnection = 0, ExplicitTLS = 3 };
    // How long a transfer waits, before it starts, for the final reply a transfer cut earlier
    // still owes (no longer than the time-out); past it that reply is taken as one that
    // never comes.
    static constexpr int kOwedReplyWait = 5;

    FTPSocket();
    ~FTPSocket() override;

    FTPEvents Events;
    // 0: plain; 3: the control connection is secured with AUTH TLS before the login. The
    // server's certificate must verify for the host given to Login.
    int ConnectionType = PlainConnection;

    // Starts a new session (a connected socket is disconnected first). The outcome comes
    // as LoggedIn, LoginFailed, TCPError or TimedOut. An empty user logs in anonymously.
    void Login(const QString& host, int port, const QString& user, const QString& password);
    // Says QUIT when connected, closes and clears the session. No event.
    void Disconnect();
    // Closes without QUIT and clears the session. No event.
    void Close();

    bool IsBusy() const { return myBusy; }
    bool IsIdle() const { return !myBusy; }
    // True once a login has ended without failure on the present connection.
    bool LoggedIn() const { return myLoggedIn; }
    int Timeout() const { return myTimeout; }
    // Takes effect at the next restart of the timer; 0 becomes 30 at the next Login.
    void SetTimeout(int seconds) { myTimeout = seconds; }
    fw::Encoding Encoding() const { return myEncoding; }
    void SetEncoding(fw::Encoding encoding);
    // Data connections: passive (PASV, the default) or active (PORT).
    bool Passive() const { return myPassive; }
    void SetPassive(bool passive) { myPassive = passive; }
    QString CurrentDirectory() const;

    // Starts an operation; ignored without any event while busy, before the login has
    // ended, when not connected, or when given nil.
    void Perform(const FTPActionPtr& action);
    void Perform(const FTPSequencePtr& sequence);
    bool UsingSequence() const { return mySequence != nullptr; }
    FTPSequencePtr CurrentSequence() const { return mySequence; }
    FTPActionPtr CurrentAction() const { return myAction; }

    // The operations (FTPOperations) each hand one action to Perform. When the folder is
    // already the current one, ChangeDirectory raises ChangedDirectory at once.
    void ChangeDirectory(const QString& path);

    // Drops the running operation and its transfer; AbortSuccess follows, at once when no
    // transfer is under way, else once the server has answered the ABOR and the NOOP sent
    // after the data connection was closed. Every reply still owed for the aborted
    // operation is read and dropped, so the next operation gets its own replies. What the
    // dropped action leaves on the server (an upload's temporary file) is taken away first
    // (its Leftovers), once the reply to its own command under way has told it what the
    // server did.
    void Abort();

    // Called by the data connection and the timer.
    void UpdateTransfer(qint64 done, qint64 last);
    void TransferCompleted(const QByteArray& data);
    void UpdateFile();
    // The local file of the transfer cannot be read or written, or the data connection of an
    // upload failed before it had sent everything: the running action ends failed with
    // `reply` once the server's replies to the cut-off transfer have come and been dropped
    // (as after an abort), and what it leaves is taken away.
    void TransferFailed(const FTPResponsePtr& reply);
    void TimesUp();

protected:
    void Event_Connected() override;
    void Event_DataAvailable() override;
    void Event_Error(int code) override;
    bool Event_SendProgress(qint64 sent, qint64 left) override;
    void Event_SendComplete() override;

private:
    void Initialize();
    void ClearProperties();
    bool HandleResponse(const FTPResponsePtr& reply);
    void EndOnBrokenReplies();
    bool HoldForDirectory(const FTPResponsePtr& reply);
    bool Send(const FTPCommandPtr& command, bool direct);
    void StartTiming();
    void StopTiming();
    void ResetTimer();
    void UpdateDirectory(const QString& path);
    void Start(const FTPActionPtr& action);
    void ProcessResponse(const FTPResponsePtr& reply);
    void NextAction(const FTPResponsePtr& reply);
    // Takes its own reference: the handlers it raises may replace or clear the running action.
    void EndAction(FTPActionPtr action, const FTPResponsePtr& reply);
    void EndSequence(const FTPSequencePtr& sequence);
    void FailRunning(const FTPResponsePtr& reply);
    void Resync(const FTPResponsePtr& reply);
    bool CanPerform() const;
    void PrepareTransfer();
    bool PassiveConnect(const FTPResponsePtr& reply);
    bool ActiveListen();
    void ForgetTransfer();
    void DropDataConnection();
    void AbortCompleted();
    // Sends ABOR after a running transfer was cut, then a NOOP once the ABOR has had a first
    // answer, and drops every reply up to the NOOP's.
    void StartSync();
    // One final reply during the sync: the NOOP's answer ends it.
    void AnsweredSync(int code);
    // The NOOP has been answered (or never will be): the sync is over.
    void EndSync();
    // The dropped action's own command under way (not its transfer, nor a command of the
    // socket's own) waits for its reply.
    bool AwaitsOwnReply(const FTPAction& action) const;
    // That reply has come: the action takes it, and its Leftovers are sent.
    void Settle(const FTPResponsePtr& reply);
    // Sends the next of the dropped action's Leftovers, whose reply is dropped; after the
    // last, the abort (or the failure here) ends.
    void Tidy();
    // A transfer cut earlier still owes a reply, and this one cannot answer the command that
    // waits for one.
    bool Strays(const FTPResponsePtr& reply) const;
    // Sends the transfer's own command once its data connection is set up, after the reply
    // still owed for a cut transfer, if any; that comes, or it does not.
    void StartTransfer();
    void OwedReplyCame();
    void OwedReplyMissing();
    void AttachData(const FTPResponsePtr& reply);

    FTPActionPtr myAction;
    FTPSequencePtr mySequence;
    FTPReplyReader myReader;
    FTPStatusPtr myStatus;
    QString myHost;
    bool myBusy = false;
    bool myLoggingIn = false;
    FTPCommandPtr myCommand;
    std::unique_ptr<TransferSocket> mySocket;
    FTPTransferPtr myTransfer;
    qint64 mySize = 0;
    QString myType;
    qint64 myBufferSize = 102400;
    QByteArray myData;
    bool myDataIsText = false;
    FTPTimer myTimer;
    int myTimeout = 30;
    FTPResponsePtr myResponse;
    bool myAborted = false;
    bool myCompleted = false;
    bool myWaiting = false;
    bool myLoggedIn = false;
    FTPResponsePtr cachedResponse;
    fw::Encoding myEncoding = fw::Encoding::ISOLatin1;
    bool myPassive = true;
    // Commands written whose final reply has not come yet, and how many replies still to
    // come belong to an operation that ended early (aborted or failed here) and are to be
    // dropped.
    int myPending = 0;
    int myDrain = 0;
    // Replies a cut transfer (or its ABOR) still owes once the sync is over, which come after
    // the replies to later commands from a server that answers those first.
    int myOwed = 0;
    // A transfer waits for them to start (kOwedReplyWait at most).
    bool myHolding = false;
    fw::Timer myOwedWait;
    // After a running transfer was cut (an abort, a failure here): replies are dropped up to
    // the answer to the NOOP sent after the ABOR's first answer; whether it went, and the
    // "not understood" replies so far.
    bool mySyncing = false;
    bool myNoopSent = false;
    int myNotUnderstood = 0;
    // The failure here that cut the running transfer, for its action once the sync has ended.
    FTPResponsePtr myFailure;
    // The Leftovers of the action dropped or failed here, still to send; one is under way.
    std::vector<FTPCommandPtr> myLeftovers;
    bool myTidying = false;
    // The dropped action whose own command's reply is awaited before its Leftovers are taken.
    FTPActionPtr mySettling;
    // Counts sessions, so that code running after an event handler can tell whether the
    // handler ended the session or started a new one.
    quint64 mySession = 0;
};
