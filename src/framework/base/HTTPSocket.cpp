/*
 * Fetches one page over a plain TCP socket, writing the request and reading the reply by hand. Get
 * splits the URL, then runs the exchange through a nested event loop when Yield is on, or through
 * the socket's blocking waits when it is off. Both ways feed what arrives to a Reply, which
 * decides when enough has come, and at the end the status and the content are taken from it. An
 * idle limit and an optional total limit bound both ways.
 */
#include "framework/base/HTTPSocket.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace fw {

namespace {

struct Reply {
    QByteArray raw;
    // Both this and contentLength stay at -1 until known, which add() and content() test for.
    qint64 headerEnd = -1; // index of the first content byte
    qint64 contentLength = -1;
    bool full = false;

    void add(const QByteArray& data, qint64 cap) {
        raw += data;
        if (headerEnd < 0) {
            qint64 at = raw.indexOf("\r\n\r\n");
            qint64 sep = 4;
            // Bare line feeds are accepted as the end of the headers only when no CRLF pair is
            // found.
            if (at < 0) { at = raw.indexOf("\n\n"); sep = 2; }
            if (at >= 0) {
                headerEnd = at + sep;
                for (const QByteArray& line : raw.left(at).split('\n')) {
                    QByteArray l = line.trimmed();
                    if (l.toLower().startsWith("content-length:")) contentLength = l.mid(15).trimmed().toLongLong();
                }
            }
        }
        if (headerEnd >= 0) {
            // Only content bytes count towards the cap and the announced length. Without a
            // Content-Length, reading goes on to the cap or until the connection closes.
            qint64 have = raw.size() - headerEnd;
            if (have >= cap || (contentLength >= 0 && have >= contentLength)) full = true;
        } else if (raw.size() > cap + 16384) {
            full = true; // no end of headers in sight: give up reading
        }
    }

    QByteArray content(qint64 cap) const {
        if (headerEnd < 0) return {};
        QByteArray body = raw.mid(headerEnd);
        // More may have arrived than was announced: 12 bytes under a Content-Length of 10 are cut
        // to 10, then the cap is applied.
        if (contentLength >= 0 && body.size() > contentLength) body.truncate(contentLength);
        if (body.size() > cap) body.truncate(cap);
        return body;
    }

    int status() const {
        int eol = raw.indexOf('\n');
        QList<QByteArray> parts = raw.left(eol < 0 ? raw.size() : eol).trimmed().split(' ');
        // "HTTP/1.0 200 OK" splits into three parts and gives 200; a reply that does not start
        // with "HTTP/" gives 0.
        if (parts.size() >= 2 && parts[0].startsWith("HTTP/")) return parts[1].toInt();
        return 0;
    }
};

} // namespace

QByteArray HTTPSocket::Get(const QString& url, int timeoutSeconds) {
    status_ = 0;
    error_ = 0;
    QUrl u(url.contains("://") ? url : "http://" + url);
    const QString host = u.host();
    const int port = u.port(Port);
    QString path = u.path(QUrl::FullyEncoded);
    if (path.isEmpty()) path = "/";
    if (u.hasQuery()) path += "?" + u.query(QUrl::FullyEncoded);
    if (host.isEmpty()) return {};

    QTcpSocket socket;
    Reply reply;
    const int idleMs = std::max(timeoutSeconds, 0) * 1000;
    const QDeadlineTimer deadline = TotalTimeoutSeconds > 0 ? QDeadlineTimer(TotalTimeoutSeconds * 1000LL)
                                                            : QDeadlineTimer(QDeadlineTimer::Forever);
    // The added 1 keeps 0 free for "no error", since Qt numbers a refused connection 0.
    const int timedOut = int(QAbstractSocket::SocketTimeoutError) + 1;
    // The idle time-out, never beyond the deadline.
    auto wait = [&] {
        // With an idle limit of 10 s and 3 s left, the wait is 3000 ms. A deadline without end
        // reports -1 remaining, which the socket would take as waiting forever, hence the separate
        // case.
        return deadline.isForever() ? idleMs : int(std::min<qint64>(idleMs, deadline.remainingTime()));
    };
    // HTTP/1.0 with "Connection: close" makes the end of the connection the end of the page, and
    // keeps the server from sending a chunked body, which Reply does not decode.
    const QByteArray request = "GET " + path.toUtf8() + " HTTP/1.0\r\nHost: " + host.toUtf8() +
                               "\r\nConnection: close\r\nUser-Agent: vemarix\r\n\r\n";

    if (Yield) {
        QEventLoop loop;
        QTimer idle, total;
        idle.setSingleShot(true);
        total.setSingleShot(true);
        QObject::connect(&idle, &QTimer::timeout, [&] {
            error_ = timedOut;
            loop.quit();
        });
        QObject::connect(&total, &QTimer::timeout, [&] {
            error_ = timedOut;
            loop.quit();
        });
        if (!deadline.isForever()) total.start(int(deadline.remainingTime()));
        QObject::connect(&socket, &QTcpSocket::connected, [&] {
            idle.start(idleMs);
            socket.write(request);
        });
        QObject::connect(&socket, &QTcpSocket::readyRead, [&] {
            idle.start(idleMs); // arriving data restarts the time-out
            reply.add(socket.readAll(), MaxReplyBytes);
            if (reply.full) loop.quit();
        });
        QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
        QObject::connect(&socket, &QTcpSocket::errorOccurred, [&](QAbstractSocket::SocketError e) {
            // The server closing the connection is the normal end of a reply, so it is not
            // recorded as an error.
            if (e != QAbstractSocket::RemoteHostClosedError) error_ = int(e) + 1;
            loop.quit();
        });
        idle.start(idleMs);
        socket.connectToHost(host, quint16(port));
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        // The handlers refer to `loop` and the timers, which end with this block, while the
        // abort() below can still make the socket signal; they must be disconnected first.
        QObject::disconnect(&socket, nullptr, nullptr, nullptr);
        if (socket.bytesAvailable() > 0) reply.add(socket.readAll(), MaxReplyBytes);
    } else {
        socket.connectToHost(host, quint16(port));
        if (socket.waitForConnected(wait())) {
            socket.write(request);
            socket.waitForBytesWritten(wait());
            while (!reply.full && !deadline.hasExpired() && socket.waitForReadyRead(wait()))
                reply.add(socket.readAll(), MaxReplyBytes);
            // The loop also ends when the server closes, which is no error; only a reply still
            // unfinished at a time limit is marked here.
            if (!reply.full && (deadline.hasExpired() || socket.error() == QAbstractSocket::SocketTimeoutError))
                error_ = timedOut;
        } else {
            error_ = int(socket.error()) + 1;
        }
    }
    socket.abort();
    status_ = reply.status();
    return reply.content(MaxReplyBytes);
}

} // namespace fw
