#include "ftp/TransferSocket.h"

#include "ftp/FTPResponse.h"
#include "ftp/FTPSocket.h"
#include "ftp/FTPTransfer.h"
#include "ftp/LocalFiles.h"

#include <QFile>
#include <algorithm>

namespace {

// Every line end (CR LF, lone CR, lone LF) as CR LF, for the wire.
QByteArray toNetworkLines(const QByteArray& block) {
    QByteArray out;
    out.reserve(block.size() + block.size() / 16);
    for (qsizetype i = 0; i < block.size(); ++i) {
        const char c = block[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < block.size() && block[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

// The buffers of the data connection that ended last, kept for the next one: a queue of
// small files then reuses the same memory from file to file, where the C library would
// take it from the system and give it back for every one of them.
struct SpareBuffers {
    QByteArray received;
    QByteArray block;
};
SpareBuffers& spare() {
    static SpareBuffers buffers;
    return buffers;
}

void keepLarger(QByteArray& kept, QByteArray& offered) {
    if (offered.capacity() > kept.capacity()) kept.swap(offered);
}

} // namespace

TransferSocket::TransferSocket(const FTPTransferPtr& transfer, FTPSocket* owner, qint64 bufferSize)
    : myTransfer(transfer), mySocket(owner), currentProgress(transfer ? transfer->Offset() : 0),
      currentOffset(transfer ? transfer->Offset() : 0), myBufferSize(bufferSize) {
    // Received data is taken in pieces of about two blocks, whose memory is reused: far
    // faster on a fast link than buffers as large as whatever has arrived.
    SetReadBufferSize(2 * bufferSize);
    myReceived.swap(spare().received);
    myBlock.swap(spare().block);
}

TransferSocket::~TransferSocket() {
    mySocket = nullptr;
    myTransfer.reset();
    keepLarger(spare().received, myReceived);
    keepLarger(spare().block, myBlock);
}

bool TransferSocket::Listen(const QString& localAddress, const QString& peerAddress) {
    myPeer = peerAddress;
    myServer.ConnectionAvailable = [this] {
        QString peer;
        while (myServer.Accept(*this, &peer)) {
            if (peer == myPeer) {
                myServer.StopListening();
                Event_Connected();
                return;
            }
            // Someone else dialled in first: they get nothing.
            fw::TCPSocket::Close();
        }
    };
    return myServer.Listen(localAddress, 0);
}

void TransferSocket::Abort() {
    myServer.StopListening();
    Close();
    if (!myBuffer.isEmpty() || myTrailer) {
        if (myTrailer) myBuffer += '\r';
        myTrailer = false;
        Commit();
    }
    mySocket = nullptr;
}

void TransferSocket::Event_Connected() {
    myConnected = true;
    if (myTransfer && myTransfer->Upload() && myServerReady) Send();
}

void TransferSocket::ServerReady() {
    if (myServerReady) return;
    myServerReady = true;
    if (myTransfer && myTransfer->Upload() && myConnected) Send();
}

void TransferSocket::Event_SendComplete() {
    if (myTransfer && myTransfer->Upload() && myConnected && myServerReady) Send();
}

bool TransferSocket::Event_SendProgress(qint64 sent, qint64) {
    if (myTransfer && myTransfer->Upload() && !myTransfer->IsText() && mySocket) {
        currentProgress += sent;
        mySocket->UpdateTransfer(currentProgress, sent);
    }
    return false;
}

void TransferSocket::Event_DataAvailable() {
    if (!myTransfer || myTransfer->Upload()) return;
    ReadAllInto(myReceived);
    Process(myReceived);
}

void TransferSocket::Event_Error(int) {
    // Before the connection stands, errors mean nothing: the server's reply to the
    // transfer command, or the time-out, decides. After it, this is the end of a download's
    // data; an upload the server began has lost what was still to send, whatever its reply
    // will say (a server that stops reading may still answer 226).
    if (!myConnected || !myTransfer) return;
    if (myTransfer->Upload()) {
        if (!myServerReady || myBroken) return;
        myBroken = true;
        myConnected = false;
        FTPSocket* owner = mySocket;
        Close();
        if (owner)
            owner->TransferFailed(std::make_shared<FTPResponse>(
                426, QStringLiteral("Data connection closed before the whole file was sent")));
        return;
    }
    ReadAllInto(myReceived);
    Process(myReceived);
    if (myTrailer) myBuffer += '\r';
    myTrailer = false;
    Commit();
    Finish();
}

void TransferSocket::Finish() {
    FTPSocket* owner = mySocket;
    const QByteArray rest = myBuffer;
    myBuffer.clear();
    myConnected = false;
    // The owner may drop this connection from inside the call: nothing may follow it.
    if (owner) owner->TransferCompleted(rest);
}

qint64 TransferSocket::SourceLength() const {
    if (myTransfer->UsingFile()) return QFile(myTransfer->File()->NativePath()).size();
    return myTransfer->Data().size();
}

bool TransferSocket::ReadBlock() {
    if (!myTransfer->UsingFile()) {
        myBlock = myTransfer->Data().mid(currentOffset, myBufferSize);
        return !myBlock.isEmpty();
    }
    // The file is opened once and read on from block to block: opening and seeking it for
    // every block cost more than the read itself. One buffer serves every block: a new one
    // per block would have the C library take memory from the system and give it back for
    // each of them.
    if (!mySource) {
        mySource = std::make_unique<QFile>(myTransfer->File()->NativePath());
        if (!mySource->open(QIODevice::ReadOnly | QIODevice::Unbuffered) || !mySource->seek(currentOffset))
            return false;
    }
    myBlock.resize(myBufferSize);
    const qint64 read = mySource->read(myBlock.data(), myBufferSize);
    myBlock.resize(std::max<qint64>(read, 0));
    return read > 0;
}

void TransferSocket::Send() {
    // The length when sending began: a file that shrinks meanwhile fails the upload rather
    // than leave a short file on the server that looks complete.
    if (myLength < 0) myLength = SourceLength();
    for (;;) {
        if (currentOffset >= myLength) {
            Close();
            Finish();
            return;
        }
        if (!ReadBlock()) {
            Fail(QStringLiteral("Cannot read local file"));
            return;
        }
        QByteArray& block = myBlock;
        currentOffset += block.size();
        if (myTransfer->IsText()) {
            currentProgress += block.size();
            if (mySocket) mySocket->UpdateTransfer(currentProgress, block.size());
            if (myTrailer && block.startsWith('\n')) block.remove(0, 1);
            myTrailer = block.endsWith('\r');
            block = toNetworkLines(block);
        }
        // A block that was only the LF of a CR LF split by the block boundary has gone out
        // with its CR already: nothing to write, go on with the next block.
        if (block.isEmpty()) continue;
        Write(block);
        return;
    }
}

void TransferSocket::Fail(const QString& problem) {
    myBroken = true;
    FTPSocket* owner = mySocket;
    const fw::FolderItemPtr file = myTransfer->File();
    Close();
    // The owner drops this connection from inside the call: nothing may follow it.
    if (owner && file) owner->TransferFailed(LocalFiles::Failure(problem, *file));
}

void TransferSocket::Process(QByteArray& received) {
    if (received.isEmpty()) return;
    currentProgress += received.size();
    if (mySocket) mySocket->UpdateTransfer(currentProgress, received.size());
    if (!myTransfer->IsText()) {
        // A piece that makes a whole block by itself goes to the file as it came: copying it
        // into the buffer first would only cost time.
        if (myBuffer.isEmpty() && received.size() >= myBufferSize && myTransfer->UsingFile()) {
            Store(received);
            return;
        }
        // Into an empty buffer the piece moves without a copy, and the next read lands in
        // the memory the buffer had.
        if (myBuffer.isEmpty())
            myBuffer.swap(received);
        else
            myBuffer += received;
    } else {
        QByteArray data = received;
        if (myTrailer) data.prepend('\r');
        myTrailer = data.endsWith('\r');
        if (myTrailer) data.chop(1);
        // This platform's own line end is LF.
        data.replace("\r\n", "\n");
        myBuffer += data;
    }
    if (myBuffer.size() >= myBufferSize) Commit();
}

void TransferSocket::Commit() {
    if (myBroken || !myTransfer || !myTransfer->UsingFile() || myBuffer.isEmpty()) return;
    Store(myBuffer);
    myBuffer.truncate(0); // keeps its memory for the next block
}

void TransferSocket::Store(const QByteArray& bytes) {
    if (myBroken) return;
    // Opened at the first block and appended to until the end, as the upload reads its
    // file; unbuffered, every block is in the file when its write returns.
    if (!myTarget) {
        myTarget = std::make_unique<QFile>(myTransfer->File()->NativePath());
        if (!myTarget->open(QIODevice::Append | QIODevice::Unbuffered)) myTarget->close();
    }
    if (!myTarget->isOpen() || myTarget->write(bytes) != bytes.size()) {
        // A full disk or a file taken away: the download must not end as a success.
        Fail(QStringLiteral("Cannot write local file"));
        return;
    }
    if (mySocket) mySocket->UpdateFile();
}
