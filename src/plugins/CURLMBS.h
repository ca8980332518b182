#pragma once
// The URL-transfer plug-in: one libcurl easy handle per object with its options, a
// multipart form built field by field, and Perform, which runs one transfer to its end.
// With YieldTime set the event loop keeps running meanwhile (timers, sockets, painting)
// but takes no user input, so no click re-enters the caller; a Perform asked for while
// one is under way on the same object is refused.
//
// The handle only ever speaks http and https (http when the address names no scheme),
// follows no redirect, verifies TLS peers and host names, prints nothing, and keeps its
// cookies in memory: no cookie file is read or written.
#include <QByteArray>
#include <QString>
#include <memory>

class CURLMBS {
public:
    CURLMBS();
    virtual ~CURLMBS();
    CURLMBS(const CURLMBS&) = delete;
    CURLMBS& operator=(const CURLMBS&) = delete;

    // Form options of FormAdd, as libcurl numbers them.
    static constexpr int kFormCopyName = 1;
    static constexpr int kFormCopyContents = 4;
    // Result codes of libcurl that callers name.
    static constexpr int kErrorCouldNotConnect = 7;
    static constexpr int kErrorTimedOut = 28;
    static constexpr int kErrorAborted = 42;
    static constexpr int kErrorRecursiveCall = 93;

    // Options; each acts on the handle at once and holds for every later transfer.
    void SetOptionURL(const QString& url);
    void SetOptionPost(bool post);
    // True starts a new cookie session: every cookie held so far is dropped.
    void SetOptionCookieSession(bool newSession);
    void SetOptionConnectTimeout(long seconds);
    // A transfer slower than `bytesPerSecond` for `seconds` fails as timed out.
    void SetOptionLowSpeedLimit(long bytesPerSecond);
    void SetOptionLowSpeedTime(long seconds);
    // Whether the event loop runs while a transfer waits.
    bool YieldTime = false;

    // Appends one plain text field to the form being built: the options kFormCopyName
    // and kFormCopyContents, each followed by its text (UTF-8 on the wire). Returns 0, or
    // a non-zero code for any other option, leaving the form as it was.
    int FormAdd(int option1, const QString& value1, int option2, const QString& value2);
    // Appends a field whose contents are bytes, sent as they are.
    int FormAddBytes(const QString& name, const QByteArray& contents);
    // Closes the form: the next Perform posts it as its multipart body, and the next
    // FormAdd begins a new form.
    void FormFinish();

    // Runs the transfer; returns libcurl's result code, 0 for success.
    int Perform();
    // True while a Perform of this object is under way.
    bool Busy() const;
    // The HTTP status of the last transfer, 0 when no status line came.
    long ResponseCode() const;
    // True when the last transfer found no server to answer it: the host could not be
    // resolved or connected to, the transfer timed out, or the connection broke before a
    // byte of the reply came. A server that answers, even with an error, or that closes
    // the connection without a word, is there.
    bool ServerUnreachable() const;

protected:
    // The received body, piece by piece; the answer is the count of bytes taken, and
    // any other count than the piece's size ends the transfer as failed.
    virtual int Event_Write(const QByteArray& data) { return int(data.size()); }
    // Progress in bytes, in libcurl's order; True cancels the transfer.
    virtual bool Event_Progress(double downloadTotal, double downloaded, double uploadTotal,
                                double uploaded) {
        return false;
    }

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
