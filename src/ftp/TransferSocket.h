#pragma once
// The data connection of one transfer (a listing, a download, an upload). Passive: it
// connects to the server. Active: it listens and takes the server's connection, from
// the control connection's peer only. A download or listing gathers the received bytes
// (appending them to the local file in blocks when there is one) and ends when the
// server closes the connection; an upload sends the local file or the bytes in memory,
// one block after the other, and closes. Line ends are converted in text mode. Progress
// and the end are reported to the owning FTPSocket.
#include "framework/base/ServerSocket.h"
#include "framework/base/TCPSocket.h"
#include "ftp/FTPForward.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>

class FTPSocket;

class TransferSocket : public fw::TCPSocket {
public:
    TransferSocket(const FTPTransferPtr& transfer, FTPSocket* owner, qint64 bufferSize);
    ~TransferSocket() override;

    // Active mode: listens on `localAddress` and accepts a connection from `peerAddress`
    // only. False when no port could be opened.
    bool Listen(const QString& localAddress, const QString& peerAddress);
    int ListeningPort() const { return myServer.Port(); }

    // The server has answered the transfer command with 125 or 150: an upload may send.
    // Sent before that, the data (or, for an empty file, the close) can reach a server
    // that is not yet reading, which some take for the end of a transfer never begun.
    void ServerReady();

    // Closes the connection and writes to the local file what is still held. The owner
    // hears nothing more from this connection.
    void Abort();

protected:
    void Event_Connected() override;
    void Event_DataAvailable() override;
    void Event_Error(int code) override;
    bool Event_SendProgress(qint64 sent, qint64 left) override;
    void Event_SendComplete() override;

private:
    void Send();
    // Takes the bytes of `data`, which it may leave empty.
    void Process(QByteArray& data);
    void Commit();
    // Appends bytes to the local file; a failure ends the transfer.
    void Store(const QByteArray& bytes);
    qint64 SourceLength() const;
    // The next block of the upload into myBlock; false when nothing could be read.
    bool ReadBlock();
    void Finish();
    // Ends the transfer on a local problem with its file (read or write).
    void Fail(const QString& problem);

    FTPTransferPtr myTransfer;
    FTPSocket* mySocket;
    qint64 currentProgress = 0;
    qint64 currentOffset = 0;
    QByteArray myBuffer;
    qint64 myBufferSize;
    // Where every read of the connection lands, and every block of an upload is read: one
    // buffer each for the whole transfer.
    QByteArray myReceived;
    QByteArray myBlock;
    // The local file of an upload, or of a download, open from its first block to the end
    // of the transfer.
    std::unique_ptr<QFile> mySource;
    std::unique_ptr<QFile> myTarget;
    bool myConnected = false;
    // Text mode: the last bytes handled ended with CR, held back until the next bytes show
    // whether an LF follows.
    bool myTrailer = false;
    // The bytes to send, fixed when sending begins; -1 before.
    qint64 myLength = -1;
    // A local read or write failed: nothing more goes to the file or the owner.
    bool myBroken = false;
    bool myServerReady = false;
    fw::ServerSocket myServer;
    QString myPeer;
};
