#pragma once
// The framework's blocking HTTP get: a GET on a port that returns when the page is
// complete, when the connection fails, or after a time-out without data (counted afresh
// whenever data arrives). With Yield on, the event loop keeps running meanwhile (timers,
// sockets, painting) but takes no user input, so no click re-enters the caller.
#include <QByteArray>
#include <QString>

namespace fw {

class HTTPSocket {
public:
    int Port = 80;
    bool Yield = false;
    // Replies are cut at this many bytes of content, so a hostile server cannot fill memory.
    qint64 MaxReplyBytes = 64 * 1024;
    // Above 0, the whole get ends after this many seconds however the data comes, so a
    // server that trickles cannot hold the caller.
    int TotalTimeoutSeconds = 0;

    // `url` is "http://host[:port]/path" or "host/path"; a port in the URL wins over Port.
    // Returns the content received (what arrived of it on a time-out); the HTTP status is
    // in HTTPStatusCode (0 when no status line came).
    QByteArray Get(const QString& url, int timeoutSeconds);
    int HTTPStatusCode() const { return status_; }
    // 0, or a QAbstractSocket error number + 1; a get ended by a time-out gives
    // QAbstractSocket::SocketTimeoutError + 1, what arrived being incomplete.
    int ErrorCode() const { return error_; }
    void Close() {}

private:
    int status_ = 0;
    int error_ = 0;
};

} // namespace fw
