#pragma once
// Turns the bytes of the control connection into complete replies. Bytes arrive in any
// pieces; a line ends at CR LF (a lone LF does not end it), and the lines of a
// multi-line reply are collected until the final one, whose code the reply takes and
// whose message is the messages of all its lines joined by CR.
#include "framework/base/Encoding.h"
#include "ftp/FTPForward.h"

#include <QByteArray>
#include <QStringList>

class FTPReplyReader {
public:
    explicit FTPReplyReader(fw::Encoding encoding = fw::Encoding::ISOLatin1) : myEncoding(encoding) {}

    fw::Encoding Encoding() const { return myEncoding; }
    void SetEncoding(fw::Encoding encoding) { myEncoding = encoding; }

    // Appends received bytes.
    void Feed(const QByteArray& bytes) { myBuffer.append(bytes); }
    // The next complete reply, or nil while its final line has not arrived. Call it
    // until nil to take every reply already received.
    FTPResponsePtr Next();
    // Forgets unread bytes and the lines of an unfinished reply, so that nothing of a
    // closed connection stands in front of the next session's first reply.
    void Reset();

private:
    fw::Encoding myEncoding;
    QByteArray myBuffer;
    QStringList myLines;
};
