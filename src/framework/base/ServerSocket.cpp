#include "framework/base/ServerSocket.h"

#include "framework/base/TCPSocket.h"

#include <QHostAddress>
#include <QNetworkProxy>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>
#include <deque>

namespace fw {

// Keeps the descriptors of accepted connections until they are taken, so that each one
// becomes a QSslSocket (a TCPSocket can switch it to TLS like any other).
class ServerSocket::Server : public QTcpServer {
public:
    std::function<void()> incoming;
    std::deque<qintptr> waiting;

protected:
    void incomingConnection(qintptr descriptor) override {
        waiting.push_back(descriptor);
        if (incoming) incoming();
    }
};

ServerSocket::ServerSocket() : server_(std::make_unique<Server>()) {
    server_->setProxy(QNetworkProxy::NoProxy);
    std::weak_ptr<bool> alive = alive_;
    server_->incoming = [this, alive] {
        // Raised from the loop, not from inside Qt's accept, so a handler may stop listening.
        QTimer::singleShot(0, server_.get(), [this, alive] {
            auto flag = alive.lock();
            if (flag && *flag && ConnectionAvailable) ConnectionAvailable();
        });
    };
}

ServerSocket::~ServerSocket() {
    *alive_ = false;
    StopListening();
}

bool ServerSocket::Listen(const QString& address, int port) {
    StopListening();
    return server_->listen(QHostAddress(address), quint16(port));
}

bool ServerSocket::IsListening() const { return server_->isListening(); }

int ServerSocket::Port() const { return server_->serverPort(); }

QString ServerSocket::Address() const { return server_->serverAddress().toString(); }

void ServerSocket::StopListening() {
    server_->close();
    for (qintptr descriptor : server_->waiting) {
        QTcpSocket drop;
        drop.setSocketDescriptor(descriptor);
        drop.abort();
    }
    server_->waiting.clear();
}

bool ServerSocket::Accept(TCPSocket& socket, QString* peerAddress) {
    if (server_->waiting.empty()) return false;
    const qintptr descriptor = server_->waiting.front();
    server_->waiting.pop_front();
    auto* connection = new QSslSocket();
    if (!connection->setSocketDescriptor(descriptor)) {
        delete connection;
        return false;
    }
    if (peerAddress) *peerAddress = connection->peerAddress().toString();
    socket.Adopt(connection);
    return true;
}

} // namespace fw
