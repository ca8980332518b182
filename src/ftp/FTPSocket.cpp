// The control connection: connecting and logging in, reading replies, the replies the
// connection consumes itself, writing commands, the time-out, and disconnecting.
#include "ftp/FTPSocket.h"

#include "ftp/FTPAction.h"
#include "ftp/FTPCommand.h"
#include "ftp/FTPModule.h"
#include "ftp/FTPResponse.h"
#include "ftp/FTPSequence.h"
#include "ftp/FTPStatus.h"
#include "ftp/FTPTransfer.h"
#include "ftp/LoginAction.h"
#include "ftp/TransferSocket.h"

#include <algorithm>

namespace {

bool verbIs(const FTPCommandPtr& command, const char* verb) {
    return command && command->Command().compare(QLatin1String(verb), Qt::CaseInsensitive) == 0;
}

// What a time-out may show of a command: never a password.
FTPCommandPtr shownCommand(const FTPCommandPtr& command) {
    if (!verbIs(command, "PASS")) return command;
    return std::make_shared<FTPCommand>(command->Command(), false);
}

} // namespace

FTPSocket::FTPSocket() : myTimer(this) {
    myOwedWait.Action = [this] { OwedReplyMissing(); };
    Initialize();
}

FTPSocket::~FTPSocket() {
    ClearProperties();
}

void FTPSocket::Initialize() {
    ClearProperties();
    if (myTimeout <= 0) myTimeout = 30;
    if (myBufferSize <= 0) myBufferSize = 102400;
}

void FTPSocket::ClearProperties() {
    ++mySession;
    myAction.reset();
    mySequence.reset();
    myStatus = std::make_shared<FTPStatus>();
    myCommand.reset();
    myTransfer.reset();
    myResponse.reset();
    cachedResponse.reset();
    myFailure.reset();
    myLeftovers.clear();
    mySettling.reset();
    DropDataConnection();
    myTimer.Stop();
    myOwedWait.SetMode(fw::Timer::ModeOff);
    myReader.Reset();
    myLoggedIn = myLoggingIn = myBusy = myAborted = myCompleted = myWaiting = mySyncing = myNoopSent =
        myTidying = myHolding = false;
    mySize = 0;
    myPending = myDrain = myOwed = myNotUnderstood = 0;
    myType.clear();
    myData.clear();
}

void FTPSocket::SetEncoding(fw::Encoding encoding) {
    myEncoding = encoding;
    myReader.SetEncoding(encoding);
}

QString FTPSocket::CurrentDirectory() const {
    return myStatus ? myStatus->CurrentDirectory() : QString();
}

void FTPSocket::Login(const QString& host, int port, const QString& user, const QString& password) {
    if (IsConnected()) Disconnect();
    fw::TCPSocket::Close();
    Initialize();
    myHost = host;
    const bool anonymous = user.isEmpty();
    myAction = std::make_shared<LoginAction>(anonymous ? QStringLiteral("anonymous") : user,
                                             anonymous ? QStringLiteral("anonymous@") : password,
                                             ConnectionType == ExplicitTLS);
    myLoggingIn = true;
    StartTiming();
    const quint64 session = mySession;
    if (Events.ProgressChange)
        Events.ProgressChange(QStringLiteral("Logging In..."), QStringLiteral("Opening Connection"));
    if (session != mySession) return;
    Address = host;
    Port = port;
    Connect();
}

void FTPSocket::Disconnect() {
    StopTiming();
    if (IsConnected()) {
        Write(QByteArrayLiteral("QUIT\r\n"));
        Flush();
    }
    Close();
}

void FTPSocket::Close() {
    fw::TCPSocket::Close();
    ClearProperties();
}

void FTPSocket::Event_Connected() {
    ResetTimer();
}

void FTPSocket::Event_Error(int code) {
    if (code == 0) return;
    Disconnect();
    if (Events.TCPError) Events.TCPError(code);
}

bool FTPSocket::Event_SendProgress(qint64, qint64) {
    return false;
}

void FTPSocket::Event_SendComplete() {}

void FTPSocket::Event_DataAvailable() {
    myReader.Feed(ReadAll());
    const quint64 session = mySession;
    while (session == mySession) {
        FTPResponsePtr reply = myReader.Next();
        if (!reply && myReader.Broken()) EndOnBrokenReplies();
        if (!reply) return;
        const int code = reply->Code();
        const bool final = code < 100 || code >= 200;
        myResponse = reply;
        ResetTimer();
        if (code != 421 && mySyncing) {
            // Everything up to the answer to the NOOP that follows the ABOR belonged to the cut transfer.
            if (final && myPending > 0) --myPending;
            if (final) AnsweredSync(code);
            continue;
        }
        // Nothing was sent while a transfer waits to start: the reply is the one owed.
        if (final && code != 421 && myHolding) {
            OwedReplyCame();
            continue;
        }
        // The late reply of a transfer cut earlier: the command's own reply is still to come.
        if (final && code != 421 && Strays(reply)) {
            --myOwed;
            continue;
        }
        if (final && myPending > 0) --myPending;
        // Data belongs to the reply that ends its transfer, not to a 150 that came late.
        if (final) AttachData(reply);
        if (final && code != 421 && myDrain > 0) {
            // A reply owed to an operation that has already ended.
            --myDrain;
            continue;
        }
        if (final && code != 421 && mySettling) {
            Settle(reply);
            continue;
        }
        if (final && code != 421 && myTidying) {
            Tidy();
            continue;
        }
        if (HandleResponse(reply)) continue;
        ProcessResponse(reply);
    }
}

// A reply past the reader's bounds leaves the stream unreadable: the session ends, and the
// operation that ran fails with a reply of ours, the session already closed.
void FTPSocket::EndOnBrokenReplies() {
    const auto reply = std::make_shared<FTPResponse>(0, QStringLiteral("Reply too long"));
    const bool login = myLoggingIn;
    const FTPObjectPtr running =
        mySequence ? FTPObjectPtr(mySequence) : (myBusy || login ? FTPObjectPtr(myAction) : nullptr);
    if (myAction && (myBusy || login)) myAction->FailWith(reply);
    Disconnect();
    if (login) {
        if (Events.LoginFailed) Events.LoginFailed(reply);
    } else if (Events.ProtocolError) {
        Events.ProtocolError(reply);
    }
    if (running && Events.OperationCompleted) Events.OperationCompleted(running);
}

void FTPSocket::AttachData(const FTPResponsePtr& reply) {
    if (myData.isEmpty()) return;
    reply->SetRawData(myData);
    reply->SetData(fw::DefineEncoding(myData, myDataIsText ? myEncoding : fw::Encoding::ISOLatin1));
    myData.clear();
}

bool FTPSocket::HoldForDirectory(const FTPResponsePtr& reply) {
    cachedResponse = reply;
    Send(std::make_shared<FTPCommand>(QStringLiteral("PWD"), true), false);
    return true;
}

bool FTPSocket::HandleResponse(const FTPResponsePtr& reply) {
    const int code = reply->Code();
    if (code == 421) {
        Disconnect();
        if (Events.TCPError) Events.TCPError(LostConnection);
        return true;
    }
    if (code == 125 || code == 150) {
        const bool transfer = myTransfer && myCommand == myTransfer;
        if (!transfer && myAction && myCommand && myCommand == myAction->LastCommand() &&
            myAction->ClassesEveryReply())
            return false;
        if (transfer) myTransfer->SetBegun();
        if (mySocket) mySocket->ServerReady();
        return true;
    }
    if (!myCommand) return code >= 100 && code < 200; // a greeting that says "later" is waited out

    if (verbIs(myCommand, "TYPE") && code == 200) myType = myCommand->Parameter().left(1).toUpper();
    if (verbIs(myCommand, "AUTH") && code == 234) StartTLS(myHost);
    if ((verbIs(myCommand, "CWD") || verbIs(myCommand, "XCWD")) && code == 250)
        return HoldForDirectory(reply);
    if (verbIs(myCommand, "CDUP") && (code == 200 || code == 250)) return HoldForDirectory(reply);
    if ((verbIs(myCommand, "PWD") || verbIs(myCommand, "XPWD")) && code == 257)
        UpdateDirectory(FTPModule::DirectoryFromResponse(reply->Message()));

    if (!myCommand->Internal()) {
        if (myTransfer && myCommand == myTransfer) {
            // The end of the data is still to come from its connection. A transfer the server
            // never began (no 125 or 150) has none: its reply ends it at once.
            if (code == 226 && !myCompleted && myTransfer->Begun()) {
                myWaiting = true;
                return true;
            }
            ForgetTransfer();
        }
        return false;
    }
    if (verbIs(myCommand, "PASV")) {
        if (code != 227 || !PassiveConnect(reply)) {
            FailRunning(reply);
            return true;
        }
        StartTransfer();
        return true;
    }
    if (verbIs(myCommand, "PORT")) {
        if (code != 200)
            FailRunning(reply);
        else
            StartTransfer();
        return true;
    }
    if (verbIs(myCommand, "TYPE")) {
        // Asking again would only be refused again.
        if (code != 200)
            FailRunning(reply);
        else
            PrepareTransfer();
        return true;
    }
    if (verbIs(myCommand, "SIZE")) {
        bool ok = false;
        const qint64 size = reply->Message().trimmed().toLongLong(&ok);
        if (myTransfer && code == 213 && ok && size >= 0) myTransfer->SetRemoteSize(size);
        if (myTransfer && code == 550) myTransfer->SetRemoteMissing();
        PrepareTransfer();
        return true;
    }
    if (verbIs(myCommand, "PWD")) {
        FTPResponsePtr held = cachedResponse;
        cachedResponse.reset();
        if (held) ProcessResponse(held);
        return true;
    }
    return false;
}

bool FTPSocket::Send(const FTPCommandPtr& command, bool direct) {
    if (!command) return true;
    myCommand = command;
    // CR, LF or NUL would put a second command on the wire; such a command is never sent.
    if (!command->IsSendable(myEncoding)) {
        FailRunning(FTPCommand::RefusedReply());
        return false;
    }
    if (!direct) {
        if (auto transfer = std::dynamic_pointer_cast<FTPTransfer>(command)) {
            myTransfer = transfer;
            PrepareTransfer();
            return true;
        }
    }
    ResetTimer();
    Write(*command->WireLine(myEncoding));
    ++myPending;
    return true;
}

// A server that answers commands while it still reads the data of a transfer cut earlier
// (or sends its ABOR's answer first) gives that transfer's final reply after the replies to
// the commands that followed it. Taken for the waiting command's own, it would end a PWD or
// a listing with the cut transfer's 226. Only such a reply, still owed, is told apart so:
// otherwise every reply is the waiting command's own, a 226 with no 150 before it too (an
// empty listing, an empty file).
bool FTPSocket::Strays(const FTPResponsePtr& reply) const {
    if (myOwed <= 0 || !myCommand) return false;
    const int code = reply->Code();
    // Before its 125 or 150 a transfer can be refused, but not ended.
    if (myTransfer && myCommand == myTransfer)
        return !myTransfer->Begun() && (code / 100 == 2 || code == 426);
    if (verbIs(myCommand, "ABOR")) return false;
    // Only the end of a data transfer, or an ABOR, is answered so.
    return code == 225 || code == 226 || code == 426;
}

// A transfer's own replies cannot be told from the one a cut transfer still owes by their
// order alone (a server that answers later commands first would end it with the cut one's):
// it starts once that one has come.
void FTPSocket::StartTransfer() {
    if (myOwed <= 0) {
        Send(myTransfer, true);
        return;
    }
    // The wait stands in for the session's time-out, never longer than it.
    myHolding = true;
    StopTiming();
    myOwedWait.SetMode(fw::Timer::ModeOff);
    myOwedWait.SetPeriod(std::min(kOwedReplyWait, myTimeout > 0 ? myTimeout : kOwedReplyWait) * 1000);
    myOwedWait.SetMode(fw::Timer::ModeSingle);
}

void FTPSocket::OwedReplyCame() {
    if (--myOwed > 0) return;
    myOwed = 0;
    myHolding = false;
    myOwedWait.SetMode(fw::Timer::ModeOff);
    Send(myTransfer, true);
}

// Not every server answers both a cut transfer and its ABOR (pure-ftpd, which reads the ABOR
// while it moves data, gives the two one reply): a reply still missing after the wait is
// taken as one that never comes, and the transfer starts.
void FTPSocket::OwedReplyMissing() {
    if (!myHolding) return;
    myOwed = 0;
    myHolding = false;
    Send(myTransfer, true);
}

void FTPSocket::StartTiming() {
    myTimer.Start(myTimeout > 0 ? myTimeout : 30);
}

void FTPSocket::StopTiming() {
    myTimer.Stop();
}

void FTPSocket::ResetTimer() {
    StartTiming();
}

void FTPSocket::TimesUp() {
    if (mySyncing) {
        // The server never answered the ABOR or the NOOP: nothing more is owed that could be
        // told apart.
        EndSync();
        return;
    }
    if (mySettling) {
        // No word of what the dropped action's last command did: nothing is sent that could
        // take away the only whole copy it may have left, and its reply, should it come, is
        // dropped.
        mySettling.reset();
        myLeftovers.clear();
        myDrain = myPending;
        Tidy();
        return;
    }
    if (myTidying) {
        myLeftovers.clear();
        Tidy();
        return;
    }
    if (!myBusy && !myLoggingIn) return;
    const FTPCommandPtr command = shownCommand(myCommand);
    const FTPResponsePtr reply = myResponse;
    Disconnect();
    if (Events.TimedOut) Events.TimedOut(command, reply);
}

void FTPSocket::UpdateDirectory(const QString& path) {
    if (path.startsWith(QLatin1Char('/'))) {
        myStatus->SetCurrentDirectory(path);
        return;
    }
    QString current = myStatus->CurrentDirectory();
    if (!current.endsWith(QLatin1Char('/'))) current += QLatin1Char('/');
    myStatus->SetCurrentDirectory(current + path);
}
