/*
 * Runs a connection on a QSslSocket, plain or switched to TLS, and turns Qt's signals into the
 * object's callbacks. Connect and Adopt both go through attach, which drops an earlier socket,
 * resets the error state and wires the signals. A handler may close, reconnect or destroy the
 * object, so the signal handlers check a shared flag before they touch it, and release leaves the
 * deletion of the Qt socket to the event loop. After an error, broken_ stops further writing until
 * the next attach.
 */
#include "framework/base/TCPSocket.h"

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

namespace fw {

namespace {

// Certificates added here join the system's authorities in each later StartTLS.
QList<QSslCertificate>& testAuthorities() {
    static QList<QSslCertificate> authorities;
    return authorities;
}

CertificateInfo describe(const QSslCertificate& certificate) {
    CertificateInfo info;
    QStringList pairs;
    // The bytes 0x0A 0xFF become "0A:FF". The trusted fingerprint is compared with this text as it
    // stands, so its form must not change. Without the cast to unsigned char, a byte from 0x80 up
    // could be widened as a negative number and print as eight digits.
    for (char byte : certificate.digest(QCryptographicHash::Sha256))
        pairs << QString::asprintf("%02X", unsigned(static_cast<unsigned char>(byte)));
    info.Fingerprint = pairs.join(QLatin1Char(':'));
    info.Subject = certificate.subjectDisplayName();
    // The common name stands in when the certificate gives no display name.
    if (info.Subject.isEmpty()) info.Subject = certificate.subjectInfo(QSslCertificate::CommonName).join(", ");
    info.Issuer = certificate.issuerDisplayName();
    if (info.Issuer.isEmpty()) info.Issuer = certificate.issuerInfo(QSslCertificate::CommonName).join(", ");
    // In UTC, so the text does not depend on the computer's time zone.
    info.ValidFrom = certificate.effectiveDate().toUTC().toString(Qt::ISODate);
    info.ValidUntil = certificate.expiryDate().toUTC().toString(Qt::ISODate);
    return info;
}

// Several Qt errors share one code, such as the three TLS failures; those not listed become
// OtherError.
int codeFor(QAbstractSocket::SocketError error) {
    switch (error) {
    case QAbstractSocket::RemoteHostClosedError:
        return TCPSocket::LostConnection;
    case QAbstractSocket::HostNotFoundError:
        return TCPSocket::NameResolutionFailed;
    case QAbstractSocket::ConnectionRefusedError:
        return TCPSocket::ConnectionRefused;
    case QAbstractSocket::AddressInUseError:
        return TCPSocket::AddressInUse;
    case QAbstractSocket::OperationError:
    case QAbstractSocket::SocketAddressNotAvailableError:
        return TCPSocket::InvalidState;
    case QAbstractSocket::SocketResourceError:
        return TCPSocket::OutOfMemory;
    case QAbstractSocket::SocketTimeoutError:
        return TCPSocket::NetworkTimedOut;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return TCPSocket::SecureHandshakeFailed;
    default:
        return TCPSocket::OtherError;
    }
}

} // namespace

struct TCPSocket::Impl {
    QSslSocket* socket = nullptr;
    // Cleared when the TCPSocket goes away, so that nothing runs on it from a signal
    // that was already under way.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

TCPSocket::TCPSocket() : impl_(std::make_unique<Impl>()) {}

TCPSocket::~TCPSocket() {
    *impl_->alive = false;
    // The flag is already cleared here, so a signal handler still under way finds it false and
    // leaves the object alone.
    release();
}

void TCPSocket::release() {
    if (!impl_->socket) return;
    QSslSocket* socket = impl_->socket;
    // Cleared before the abort, so that code entered again from here finds no socket and does not
    // release it twice.
    impl_->socket = nullptr;
    // abort emits signals of its own; cut off first, they raise no event for a connection the
    // owner is dropping.
    QObject::disconnect(socket, nullptr, nullptr, nullptr);
    socket->abort();
    // The socket may be emitting the signal whose handler is closing it.
    socket->deleteLater();
}

// Takes ownership of the socket, which release later deletes. Connect calls this before
// connecting, so that even an early error finds its handler in place.
void TCPSocket::attach(QSslSocket* socket) {
    release();
    *impl_->alive = false;
    // Each connection has its own flag. Handlers and timers of the previous one hold the old flag,
    // now false, and cannot act on the new socket.
    impl_->alive = std::make_shared<bool>(true);
    impl_->socket = socket;
    lastError_ = NoError;
    broken_ = false;
    refused_ = {};
    socket->setProxy(QNetworkProxy::NoProxy);
    socket->setReadBufferSize(readBufferSize_);
    std::weak_ptr<bool> alive = impl_->alive;
    // False both when the flag was cleared and when it no longer exists. It uses nothing of the
    // object, so it can be asked after the object is gone; impl_ may be read only after it gave
    // true.
    auto guard = [alive] {
        auto flag = alive.lock();
        return flag && *flag;
    };

    QObject::connect(socket, &QAbstractSocket::connected, socket, [this, guard] {
        if (guard()) Event_Connected();
    });
    QObject::connect(socket, &QIODevice::readyRead, socket, [this, guard] {
        qint64 before = -1;
        while (guard() && impl_->socket) {
            const qint64 now = impl_->socket->bytesAvailable();
            if (now == 0 || now == before) return;
            Event_DataAvailable();
            // The handler may have closed the connection or destroyed the object, so both are
            // checked again before the socket is used.
            if (!guard() || !impl_->socket) return;
            before = impl_->socket->bytesAvailable();
            if (before == now) return;
        }
    });
    QObject::connect(socket, &QAbstractSocket::errorOccurred, socket,
                     [this, guard](QAbstractSocket::SocketError error) {
                         // One report per connection: a connection that failed (a TLS
                         // handshake that did not verify, say) takes no more traffic.
                         if (!guard() || broken_) return;
                         // Set before the event, so a handler already sees IsConnected as false
                         // and a Close from it skips the flush.
                         broken_ = true;
                         lastError_ = codeFor(error);
                         Event_Error(lastError_);
                     });
    QObject::connect(socket, &QIODevice::bytesWritten, socket, [this, guard](qint64 sent) {
        if (!guard() || !impl_->socket) return;
        const qint64 left = impl_->socket->bytesToWrite();
        // A true result from the progress handler ends the connection, and no SendComplete
        // follows.
        if (Event_SendProgress(sent, left)) {
            if (guard()) Close();
            return;
        }
        // Complete only when nothing is left to write: with 3000 bytes sent and 5000 left there is
        // progress alone, and the completion comes with the signal that finds 0 left.
        if (guard() && impl_->socket && left == 0) Event_SendComplete();
    });
    // A failed check is never ignored, so Qt ends the handshake and reports it as an
    // error, except for the very certificate that the user chose to trust.
    QObject::connect(socket, &QSslSocket::sslErrors, socket, [this, guard](const QList<QSslError>& errors) {
        if (!guard() || !impl_->socket) return;
        const QSslCertificate peer = impl_->socket->peerCertificate();
        if (peer.isNull()) return;
        const CertificateInfo info = describe(peer);
        // An empty trusted_ matches no certificate. A match accepts all the errors reported for
        // this certificate, whatever they are.
        if (!trusted_.isEmpty() && info.Fingerprint == trusted_) {
            impl_->socket->ignoreSslErrors(errors);
            return;
        }
        // Stored before Qt fails the handshake, so the certificate is already known when the error
        // event arrives.
        refused_ = info;
    });
}

namespace {

// A socket bound to `address` (any port), handed over to Qt as bound: Qt's own bind makes
// its inner socket without our "no proxy" and asks the system's proxy configuration first,
// which costs a thread round trip on every connection. -1 when it cannot be made.
int boundDescriptor(const QString& address) {
    // Zeroed, so the port is 0 and the system picks a free one.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    // Takes only an IPv4 address in dotted form; a host name or an IPv6 address gives -1.
    if (inet_pton(AF_INET, address.toLatin1().constData(), &local.sin_addr) != 1) return -1;
    // Non-blocking, since Qt drives the socket from its event loop.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

void TCPSocket::Connect() {
    auto* socket = new QSslSocket();
    attach(socket);
    if (!localAddress_.isEmpty()) {
        const int fd = boundDescriptor(localAddress_);
        if (fd < 0 || !socket->setSocketDescriptor(fd, QAbstractSocket::BoundState)) {
            // A descriptor that Qt did not take is closed here, or it would leak; Qt's own bind is
            // then tried instead.
            if (fd >= 0) ::close(fd);
            socket->bind(QHostAddress(localAddress_));
        }
    }
    // Returns at once. The outcome comes later as a Connected or Error event, a failed name lookup
    // included.
    socket->connectToHost(Address, quint16(Port), QIODevice::ReadWrite, QAbstractSocket::IPv4Protocol);
}

void TCPSocket::Adopt(QSslSocket* socket) {
    attach(socket);
}

bool TCPSocket::IsConnected() const {
    // A connection that reported an error counts as closed even while Qt still has it as
    // connected.
    return impl_->socket && !broken_ && impl_->socket->state() == QAbstractSocket::ConnectedState;
}

QString TCPSocket::LocalAddress() const {
    return impl_->socket ? impl_->socket->localAddress().toString() : QString();
}

int TCPSocket::LocalPort() const {
    return impl_->socket ? impl_->socket->localPort() : 0;
}

QString TCPSocket::RemoteAddress() const {
    return impl_->socket ? impl_->socket->peerAddress().toString() : QString();
}

// Gives a copy of all that has arrived and leaves it there for the next read.
QByteArray TCPSocket::Lookahead() const {
    if (!impl_->socket) return {};
    return impl_->socket->peek(impl_->socket->bytesAvailable());
}

qint64 TCPSocket::BytesAvailable() const {
    return impl_->socket ? impl_->socket->bytesAvailable() : 0;
}

QByteArray TCPSocket::Read(qint64 count) {
    return impl_->socket ? impl_->socket->read(count) : QByteArray();
}

void TCPSocket::SetReadBufferSize(qint64 bytes) {
    // Remembered as well as applied, so later connections get the same limit from attach.
    readBufferSize_ = bytes;
    if (impl_->socket) impl_->socket->setReadBufferSize(bytes);
}

QByteArray TCPSocket::ReadAll() {
    return impl_->socket ? impl_->socket->readAll() : QByteArray();
}

qint64 TCPSocket::ReadAllInto(QByteArray& buffer) {
    const qint64 available = impl_->socket ? impl_->socket->bytesAvailable() : 0;
    // A buffer too small is replaced, not grown: its old bytes need no copy. Shrinking keeps
    // the capacity, so the next read of the same size allocates nothing.
    if (available > buffer.capacity()) {
        buffer = QByteArray();
        buffer.reserve(available);
    }
    buffer.resize(available);
    const qint64 read = available > 0 ? impl_->socket->read(buffer.data(), available) : 0;
    // read gives -1 on failure, which must become an empty buffer and not a negative size.
    buffer.resize(std::max<qint64>(read, 0));
    return buffer.size();
}

// Only queues the bytes; the event loop sends them, and SendProgress and SendComplete tell how far
// it got.
void TCPSocket::Write(const QByteArray& bytes) {
    if (!impl_->socket || broken_) return;
    if (!bytes.isEmpty()) {
        impl_->socket->write(bytes);
        return;
    }
    // Nothing goes on the wire, but whoever waits for the send to complete must hear of it.
    auto alive = impl_->alive;
    // Delayed, so that the handler does not run inside the caller's Write. The socket as context
    // drops the timer if it is deleted first.
    QTimer::singleShot(0, impl_->socket, [this, alive] {
        // When other bytes are still queued, their own bytesWritten signal raises the completion.
        if (*alive && impl_->socket && impl_->socket->bytesToWrite() == 0) Event_SendComplete();
    });
}

void TCPSocket::Flush() {
    if (impl_->socket && !broken_) impl_->socket->flush();
}

void TCPSocket::Close() {
    if (!impl_->socket) return;
    // flush passes on what the system takes without waiting, and the abort in release drops the
    // rest. A caller that needs everything sent waits for SendComplete before closing.
    if (!broken_) impl_->socket->flush();
    release();
}

void TCPSocket::StartTLS(const QString& hostName) {
    if (!impl_->socket) return;
    QSslConfiguration config = impl_->socket->sslConfiguration();
    QList<QSslCertificate> authorities = QSslConfiguration::systemCaCertificates();
    authorities += testAuthorities();
    config.setCaCertificates(authorities);
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // The configuration and the name to verify must be set before startClientEncryption, because
    // the handshake is checked against them. The certificate is matched with hostName, which may
    // differ from the address connected to.
    impl_->socket->setSslConfiguration(config);
    impl_->socket->setPeerVerifyName(hostName);
    impl_->socket->startClientEncryption();
}

bool TCPSocket::IsSecure() const {
    return impl_->socket && impl_->socket->isEncrypted();
}

bool TCPSocket::AddTestAuthority(const QByteArray& pem) {
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(pem, QSsl::Pem);
    if (certificates.isEmpty()) return false;
    testAuthorities() += certificates;
    return true;
}

void TCPSocket::Event_Connected() {
    if (Connected) Connected();
}

void TCPSocket::Event_DataAvailable() {
    if (DataAvailable) DataAvailable();
}

void TCPSocket::Event_Error(int code) {
    if (Error) Error(code);
}

bool TCPSocket::Event_SendProgress(qint64 sent, qint64 left) {
    // Without a handler the answer is false, which lets the sending go on.
    return SendProgress ? SendProgress(sent, left) : false;
}

void TCPSocket::Event_SendComplete() {
    if (SendComplete) SendComplete();
}

} // namespace fw
