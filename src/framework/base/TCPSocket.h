#pragma once
// The framework's TCP client socket: asynchronous connect, read and write on the event
// loop, with events for what happened, and an in-place switch to TLS.
//
// IPv4 only and never through a proxy. A TLS peer is always verified: its certificate
// must chain to one of the system's authorities (or to an authority a test installed
// with AddTestAuthority) and name the host that StartTLS was given. The one exception is
// a certificate the user chose to trust for this connection, given by its SHA-256
// fingerprint (TrustCertificate): exactly that certificate is then accepted, and no
// other. A certificate that did not verify is kept (RefusedCertificate) so that the
// user can be shown what was refused.
//
// Error codes (LastErrorCode, and the argument of Error):
//   0    no error
//   100  any other network error
//   102  the connection was lost or closed by the peer
//   103  the host name could not be resolved
//   104  the peer refused the connection
//   105  the local address is already in use
//   106  the operation is not possible in the socket's present state
//   107  the port is out of range
//   108  out of memory or other resources
//   109  the network timed out
//   110  the TLS handshake failed, or the peer's certificate did not verify
//
// Events are virtual Event_ methods whose default implementation calls the matching
// std::function member when one is set. A handler may close the socket or destroy it.
// Bytes that arrive while a DataAvailable handler runs are never lost: DataAvailable is
// raised again when they are still unread after it returns.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class QSslSocket;
class QSslCertificate;

namespace fw {

// What the user is shown of a server's certificate before trusting it.
struct CertificateInfo {
    QString Fingerprint; // SHA-256 of the DER form, upper-case hex pairs joined by ":"
    QString Subject;
    QString Issuer;
    QString ValidFrom, ValidUntil; // ISO dates and times, UTC
    bool IsEmpty() const { return Fingerprint.isEmpty(); }
};

class TCPSocket {
public:
    enum ErrorCode {
        NoError = 0,
        OtherError = 100,
        LostConnection = 102,
        NameResolutionFailed = 103,
        ConnectionRefused = 104,
        AddressInUse = 105,
        InvalidState = 106,
        InvalidPort = 107,
        OutOfMemory = 108,
        NetworkTimedOut = 109,
        SecureHandshakeFailed = 110,
    };

    TCPSocket();
    virtual ~TCPSocket();
    TCPSocket(const TCPSocket&) = delete;
    TCPSocket& operator=(const TCPSocket&) = delete;

    QString Address; // host name or dotted IPv4 address to connect to
    int Port = 0;

    // Starts connecting to Address:Port; Connected or Error follows.
    void Connect();
    // Binds the next Connect to this local IPv4 address (the network interface of another
    // connection, see LocalAddress).
    void SetLocalAddress(const QString& address) { localAddress_ = address; }
    bool IsConnected() const;
    QString LocalAddress() const;
    int LocalPort() const;
    QString RemoteAddress() const;

    // Received bytes not read yet, left in place.
    QByteArray Lookahead() const;
    qint64 BytesAvailable() const;
    QByteArray Read(qint64 count);
    QByteArray ReadAll();
    // Every received byte into `buffer`, which is resized to hold exactly them; a buffer
    // kept by the caller from read to read keeps its memory, so a fast stream costs no
    // allocation per read. Returns the number of bytes.
    qint64 ReadAllInto(QByteArray& buffer);
    // At most this many received bytes are held for reading; the rest waits in the
    // system until they are read. 0, the default, holds whatever arrives. A bound lets a
    // reader of a fast stream take it in pieces of one size whose memory is reused,
    // instead of ever new buffers as large as what happened to arrive.
    void SetReadBufferSize(qint64 bytes);

    // Queues bytes for sending; SendProgress and SendComplete report them leaving. A write
    // of no bytes still brings a SendComplete.
    void Write(const QByteArray& bytes);
    void Flush();
    // Closes at once; no event follows.
    void Close();
    int LastErrorCode() const { return lastError_; }

    // Switches the open connection to TLS, as a client; `hostName` is the name that the
    // peer's certificate must carry. Bytes written from now on go out encrypted once the
    // handshake is done; a failed handshake raises Error(SecureHandshakeFailed).
    void StartTLS(const QString& hostName);
    bool IsSecure() const;
    // The certificate with this fingerprint (CertificateInfo::Fingerprint) is accepted by
    // the next handshakes although it does not verify; empty trusts none.
    void TrustCertificate(const QString& fingerprint) { trusted_ = fingerprint; }
    // The peer's certificate that failed the last handshake's check; empty when none did.
    CertificateInfo RefusedCertificate() const { return refused_; }

    // An extra authority trusted by every socket of this process, beside the system's.
    // Only tests call it, with an authority they made themselves.
    static bool AddTestAuthority(const QByteArray& pem);

    std::function<void()> Connected;
    std::function<void()> DataAvailable;
    std::function<void(int code)> Error;
    // Returns true to stop sending: the connection is then closed.
    std::function<bool(qint64 sent, qint64 left)> SendProgress;
    std::function<void()> SendComplete;

protected:
    virtual void Event_Connected();
    virtual void Event_DataAvailable();
    virtual void Event_Error(int code);
    virtual bool Event_SendProgress(qint64 sent, qint64 left);
    virtual void Event_SendComplete();

private:
    friend class ServerSocket;
    struct Impl;
    // Takes over an accepted connection (ServerSocket).
    void Adopt(QSslSocket* socket);
    void attach(QSslSocket* socket);
    void release();

    std::unique_ptr<Impl> impl_;
    QString localAddress_;
    QString trusted_;
    CertificateInfo refused_;
    int lastError_ = NoError;
    qint64 readBufferSize_ = 0;
    bool broken_ = false;
};

} // namespace fw
