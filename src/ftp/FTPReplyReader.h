#pragma once
// Turns the bytes of the control connection into complete replies. Bytes arrive in any
// pieces; a line ends at CR LF (a lone LF does not end it), and the lines of a
// multi-line reply are collected until the final one, which begins with the reply's
// opening code and a blank (RFC 959: a line in between that begins with another code is
// text); the reply's message is the messages of all its lines joined by CR.
//
// A reply line and the number of lines of one reply are bounded far above what real
// servers send; past either bound the stream is broken (Broken) and gives nothing more.
// The cost of reading stays linear however the bytes are cut into pieces.
#include "framework/base/Encoding.h"
#include "ftp/FTPForward.h"
#include "ftp/FTPResponse.h"

#include <QByteArray>
#include <QStringList>

class FTPReplyReader {
public:
    // Bytes of one reply line, its CR LF not counted.
    static constexpr qsizetype MaxLineLength = 8192;
    // Lines of one multi-line reply.
    static constexpr int MaxLines = 1000;

    explicit FTPReplyReader(fw::Encoding encoding = fw::Encoding::ISOLatin1) : myEncoding(encoding) {}

    fw::Encoding Encoding() const { return myEncoding; }
    void SetEncoding(fw::Encoding encoding) { myEncoding = encoding; }

    // Appends received bytes.
    void Feed(const QByteArray& bytes);
    // The next complete reply, or nil while its final line has not arrived, or once the
    // stream is broken. Call it until nil to take every reply already received.
    FTPResponsePtr Next();
    // A line or a reply went past its bound: nothing more can be read from this stream.
    bool Broken() const { return myBroken; }
    // Forgets unread bytes and the lines of an unfinished reply, so that nothing of a
    // closed connection stands in front of the next session's first reply.
    void Reset();

private:
    void Break();

    fw::Encoding myEncoding;
    QByteArray myBuffer;
    // Where the unread bytes begin, and how far they have been searched for CR LF.
    qsizetype myStart = 0;
    qsizetype mySearched = 0;
    QStringList myLines;
    // The reply being read: its opening code decides which line ends it.
    FTPResponse myReply;
    bool myBroken = false;
};
