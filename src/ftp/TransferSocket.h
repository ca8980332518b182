#pragma once
// The data connection of one transfer (a listing, a download, an upload). Passive: it
// connects to the server. Active: it listens and takes the server's connection, from
// the control connection's peer only. A download or listing gathers the received bytes
// (appending them to the local file in blocks when there is one) and ends when the
// server closes the connection; an upload sends the local file or the bytes in memory,
// one block after the other, and closes. Line ends are converted in text mode. Progress
// and the end are reported to the owning FTPSocket.
#include "ftp/FTPForward.h"
#include "framework/base/ServerSocket.h"
#include "framework/base/TCPSocket.h"

#include <QByteArray>
#include <QString>

class FTPSocket;

class TransferSocket : public fw::TCPSocket {
public:
    TransferSocket(const FTPTransferPtr& transfer, FTPSocket* owner, qint64 bufferSize);
    ~TransferSocket() override;

    // Active mode: listens on `localAddress` and accepts a connection from `peerAddress`
    // only. False when no port could be opened.
    bool Listen(const QString& localAddress, const QString& peerAddress);
    int ListeningPort() const { return myServer.Port(); }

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
    void Process(const QByteArray& data);
    void Commit();
    qint64 SourceLength() const;
    QByteArray ReadBlock();
    void Finish();

    FTPTransferPtr myTransfer;
    FTPSocket* mySocket;
    qint64 currentProgress = 0;
    qint64 currentOffset = 0;
    QByteArray myBuffer;
    qint64 myBufferSize;
    bool myConnected = false;
    // Text mode: the last bytes handled ended with CR, held back until the next bytes show
    // whether an LF follows.
    bool myTrailer = false;
    fw::ServerSocket myServer;
    QString myPeer;
};
