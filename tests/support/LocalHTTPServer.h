#pragma once
// A tiny HTTP peer on 127.0.0.1 for tests, run by the test's own event loop: it answers
// every request with `reply`, sent in pieces of `chunk` bytes every `intervalMs`
// milliseconds, and holds the connection open afterwards when `stall` is set.
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

class LocalHTTPServer {
public:
    QByteArray reply;
    int chunk = 1 << 20;
    int intervalMs = 0;
    bool stall = false;
    QByteArray lastRequest;

    LocalHTTPServer() {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection())
                serve(s);
        });
    }
    quint16 port() const { return server_.serverPort(); }
    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
    }

private:
    void serve(QTcpSocket* s) {
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
            lastRequest += s->readAll();
            if (!lastRequest.contains("\r\n\r\n") || s->property("answered").toBool()) return;
            s->setProperty("answered", true);
            auto* t = new QTimer(s);
            auto sent = std::make_shared<int>(0);
            QObject::connect(t, &QTimer::timeout, s, [this, s, t, sent] {
                if (*sent >= reply.size()) {
                    t->stop();
                    if (!stall) s->disconnectFromHost();
                    return;
                }
                s->write(reply.mid(*sent, chunk));
                *sent += chunk;
            });
            t->start(intervalMs);
        });
    }
    QTcpServer server_;
};
