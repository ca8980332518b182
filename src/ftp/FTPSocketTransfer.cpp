// Transfers: bringing the session into the right type, asking the size, opening the
// data connection (passive or active), joining the end of the data with the final
// reply, progress, and the abort of a running operation.
#include "ftp/DownloadAction.h"
#include "ftp/FTPAction.h"
#include "ftp/FTPCommand.h"
#include "ftp/FTPResponse.h"
#include "ftp/FTPSocket.h"
#include "ftp/FTPStatus.h"
#include "ftp/FTPTransfer.h"
#include "ftp/TransferSocket.h"

#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <utility>

void FTPSocket::PrepareTransfer() {
    if (!myTransfer) return;
    DropDataConnection();
    const QString wanted = myTransfer->IsText() ? QStringLiteral("A") : QStringLiteral("I");
    if (myType.compare(wanted, Qt::CaseInsensitive) != 0) {
        Send(std::make_shared<FTPCommand>(QStringLiteral("TYPE"), wanted, true), false);
        return;
    }
    const QString verb = myTransfer->Command().toUpper();
    if (!myTransfer->SizeAsked() && (verb == QLatin1String("RETR") || verb == QLatin1String("APPE"))) {
        myTransfer->SetSizeAsked();
        Send(std::make_shared<FTPCommand>(QStringLiteral("SIZE"), myTransfer->Parameter(), true), false);
        return;
    }
    const qint64 remote = std::max<qint64>(myTransfer->RemoteSize(), 0);
    mySize = remote;
    if (myTransfer->Upload()) {
        mySize = myTransfer->UsingFile() ? QFile(myTransfer->File()->NativePath()).size()
                                         : myTransfer->Data().size();
        if (verb == QLatin1String("APPE") && myTransfer->Offset() == 0) {
            // A resume goes on only from a size the server gave and the local file has: from
            // none it would append the whole file, from more it would keep another file's end.
            // No file there at all (550) is resumed from its first byte.
            if ((myTransfer->RemoteSize() < 0 && !myTransfer->RemoteMissing()) || remote > mySize) {
                FailRunning(std::make_shared<FTPResponse>(0, QStringLiteral("No size to resume from for ") +
                                                                 myTransfer->Parameter()));
                return;
            }
            myTransfer->SetOffset(remote);
        }
    }
    if (myPassive) {
        Send(std::make_shared<FTPCommand>(QStringLiteral("PASV"), true), false);
        return;
    }
    if (!ActiveListen()) {
        FailRunning(std::make_shared<FTPResponse>(425, QStringLiteral("Can't open data connection.")));
        return;
    }
}

// The data connection goes to the control connection's peer, whatever address the reply
// names: a server must not be able to send the client to a third host. A reply without
// readable numbers refuses the transfer.
bool FTPSocket::PassiveConnect(const FTPResponsePtr& reply) {
    static const QRegularExpression numbers(QStringLiteral("(\\d+),(\\d+),(\\d+),(\\d+),(\\d+),(\\d+)"));
    const QRegularExpressionMatch match = numbers.match(reply->Message());
    if (!match.hasMatch() || !myTransfer) return false;
    const int high = match.captured(5).toInt(), low = match.captured(6).toInt();
    if (high > 255 || low > 255 || (high == 0 && low == 0)) return false;
    mySocket = std::make_unique<TransferSocket>(myTransfer, this, myBufferSize);
    mySocket->SetLocalAddress(LocalAddress());
    mySocket->Address = RemoteAddress();
    mySocket->Port = high * 256 + low;
    mySocket->Connect();
    return true;
}

bool FTPSocket::ActiveListen() {
    auto socket = std::make_unique<TransferSocket>(myTransfer, this, myBufferSize);
    const QString local = LocalAddress();
    if (!socket->Listen(local, RemoteAddress())) return false;
    const quint32 address = QHostAddress(local).toIPv4Address();
    const int port = socket->ListeningPort();
    mySocket = std::move(socket);
    const QString parameter = QStringLiteral("%1,%2,%3,%4,%5,%6")
                                  .arg(address >> 24)
                                  .arg((address >> 16) & 255)
                                  .arg((address >> 8) & 255)
                                  .arg(address & 255)
                                  .arg(port / 256)
                                  .arg(port % 256);
    Send(std::make_shared<FTPCommand>(QStringLiteral("PORT"), parameter, true), false);
    return true;
}

void FTPSocket::UpdateTransfer(qint64 done, qint64 last) {
    ResetTimer();
    if (Events.TransferProgress) Events.TransferProgress(double(done), double(mySize), double(last));
}

// The data connection is cut here while the server may still send or take data: the action
// fails once the server has answered for the cut transfer, as after an abort, so that the
// operation that follows gets its own replies.
void FTPSocket::TransferFailed(const FTPResponsePtr& reply) {
    if (myAborted || !myTransfer) return;
    if (!mySocket) {
        FailRunning(reply);
        return;
    }
    const bool answered = myWaiting;
    myFailure = reply;
    if (myAction) myLeftovers = myAction->Leftovers();
    ForgetTransfer();
    // The transfer's final reply has come already: the session is in step.
    if (answered)
        Tidy();
    else
        StartSync();
}

// The running action met a reply that was not its command's: what the server did with the
// commands under way is unknown, so nothing of the action's is sent, and the action fails
// once every reply up to a NOOP's has been dropped, as after an abort. The folder the
// session is in is not known either.
void FTPSocket::Resync(const FTPResponsePtr& reply) {
    myFailure = reply;
    myLeftovers.clear();
    myStatus->SetCurrentDirectory(QString());
    ForgetTransfer();
    StartSync();
}

void FTPSocket::UpdateFile() {
    auto download = std::dynamic_pointer_cast<DownloadAction>(myAction);
    if (!download || !Events.FileUpdated) return;
    // The Mac OS type and creator codes have no counterpart on this system: there is
    // nothing to set when the handler leaves the file to us.
    Events.FileUpdated(download->Path(), download->File(), download->CustomMode(), download->IsText(),
                       download->Resumed());
}

void FTPSocket::TransferCompleted(const QByteArray& data) {
    if (myAborted || !myTransfer) return;
    const bool text = myTransfer->IsText();
    if (myWaiting && myResponse) {
        const FTPResponsePtr reply = myResponse;
        myData = data;
        myDataIsText = text;
        AttachData(reply);
        ForgetTransfer();
        ProcessResponse(reply);
        return;
    }
    myData = data;
    myDataIsText = text;
    myCompleted = true;
}

void FTPSocket::DropDataConnection() {
    if (!mySocket) return;
    mySocket->Abort();
    // The connection may be the one whose event is running now: it goes once that is over.
    TransferSocket* dropped = mySocket.release();
    QTimer::singleShot(0, [dropped] { delete dropped; });
}

void FTPSocket::ForgetTransfer() {
    myHolding = false;
    myOwedWait.SetMode(fw::Timer::ModeOff);
    mySize = 0;
    myWaiting = myCompleted = false;
    myData.clear();
    myTransfer.reset();
    DropDataConnection();
}

void FTPSocket::Abort() {
    if (!myBusy) {
        if (Events.AbortSuccess) Events.AbortSuccess();
        return;
    }
    // An abort under way ends by itself.
    if (myAborted) return;
    myAborted = true;
    // A change of folder of the dropped operation may have reached the server with its
    // answer never read: where the session stands is unknown until the next change says.
    myStatus->SetCurrentDirectory(QString());
    // The dropped action has not succeeded; a download lets go of its partial data now,
    // even while whoever holds the action keeps it.
    FTPActionPtr settling;
    if (myAction) {
        myLeftovers = myAction->Leftovers();
        if (!myLeftovers.empty() && AwaitsOwnReply(*myAction)) settling = myAction;
        myAction->FailWith(std::make_shared<FTPResponse>(0, QStringLiteral("Aborted")));
    }
    myAction.reset();
    mySequence.reset();
    cachedResponse.reset();
    myFailure.reset();
    const bool dataRunning = mySocket && !myWaiting;
    ForgetTransfer();
    // A sync under way, after a failure here, ends the abort too.
    if (mySyncing) return;
    if (dataRunning) {
        StartSync();
        return;
    }
    // Nothing is moving: whatever reply is still owed is dropped when it comes, and the
    // abort is over once what the action left is taken away. What it left may hang on the
    // reply to its last command (a DELE of the file its temporary file replaces, done or
    // refused): that reply is handed to it first.
    if (settling) {
        mySettling = settling;
        myDrain = myPending - 1;
        return;
    }
    myDrain = myPending;
    Tidy();
}

bool FTPSocket::AwaitsOwnReply(const FTPAction& action) const {
    return myPending > 0 && myCommand && myCommand == action.LastCommand() && !myCommand->Internal() &&
           !std::dynamic_pointer_cast<FTPTransfer>(myCommand);
}

void FTPSocket::Settle(const FTPResponsePtr& reply) {
    const FTPActionPtr action = std::exchange(mySettling, nullptr);
    // The step it answers is not taken: the action only learns where the server stands;
    // a reply that cannot be its command's tells it nothing, and nothing is sent for it.
    if (action->ProcessResponse(*myStatus, reply).kind == FTPStep::Kind::OutOfStep) {
        // Its own reply is still to come: dropped with every other up to a NOOP's.
        myLeftovers.clear();
        StartSync();
        return;
    }
    myLeftovers = action->Leftovers();
    Tidy();
}

// The data connection is closed already; the ABOR then settles the cut transfer on the
// server before anything that follows it: a server that reads commands while it moves data
// closes it and answers 426 (or nothing, when no byte had moved) and then the ABOR; one that
// does not has ended the transfer at the close, and answered for it, before it reads the
// ABOR. Their answers vary (426 then 226, 226 then 225, 426 then 451), but each comes before
// the answer to a NOOP sent once the first of them has come: every reply up to that one is
// dropped, and the session is in step. The NOOP waits for that first answer because a server
// that watches the control connection for an ABOR while it moves data reads whatever came
// with the ABOR and drops it there: a NOOP written with it is never answered.
void FTPSocket::StartSync() {
    mySyncing = true;
    myNoopSent = false;
    myNotUnderstood = 0;
    Send(std::make_shared<FTPCommand>(QStringLiteral("ABOR"), true), false);
}

// No server answers a transfer or an ABOR with 200. A server that understands neither ABOR
// nor NOOP says so twice.
void FTPSocket::AnsweredSync(int code) {
    const bool notUnderstood = (code == 500 || code == 502) && ++myNotUnderstood == 2;
    if (!myNoopSent) {
        // The server has taken the ABOR in, or was done with the transfer before it.
        myNoopSent = true;
        Send(std::make_shared<FTPCommand>(QStringLiteral("NOOP"), true), false);
        return;
    }
    if (code == 200 || notUnderstood) EndSync();
}

void FTPSocket::EndSync() {
    mySyncing = false;
    // What has not come yet is the cut transfer's own final reply (or its ABOR's), from a
    // server that answers the commands after it first.
    myOwed += myPending;
    myPending = myDrain = 0;
    Tidy();
}

void FTPSocket::Tidy() {
    while (!myLeftovers.empty()) {
        const FTPCommandPtr next = myLeftovers.front();
        myLeftovers.erase(myLeftovers.begin());
        if (!next || !next->IsSendable(myEncoding)) continue;
        next->SetInternal(true);
        myTidying = true;
        Send(next, true);
        return;
    }
    myTidying = false;
    if (myAborted) {
        AbortCompleted();
        return;
    }
    if (const FTPResponsePtr failure = std::exchange(myFailure, nullptr)) FailRunning(failure);
}

void FTPSocket::AbortCompleted() {
    myAborted = false;
    myBusy = false;
    if (Events.AbortSuccess) Events.AbortSuccess();
}
