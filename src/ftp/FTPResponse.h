#pragma once
// One reply of the server: its code, its text, whether more lines of the same reply
// follow, and what the data connection delivered for the command that it closes.
#include "ftp/FTPForward.h"

#include <QByteArray>
#include <QString>

class FTPResponse {
public:
    FTPResponse() = default;
    // Parses one reply line, given without its CR LF.
    explicit FTPResponse(const QString& line);
    // A reply made here rather than by the server (code 0 gives a text without a code).
    FTPResponse(int code, const QString& message);

    // Partial: the line is not the last of its reply (a "-" or no blank after the code,
    // or no code at all).
    bool Partial() const { return myPartial; }
    int Code() const { return myCode; }
    QString Message() const { return myMessage; }
    void SetMessage(const QString& message) { myMessage = message; }

    // The text of a text-mode transfer, in the session's encoding (a listing).
    QString Data() const { return myData; }
    void SetData(const QString& data) { myData = data; }
    // The bytes of a transfer into memory, as they arrived.
    QByteArray RawData() const { return myRawData; }
    void SetRawData(const QByteArray& data) { myRawData = data; }

    // Reads a line; when this reply is open under a code (its first line "code-"), the
    // line ends it only if it begins with that code and a blank, and is otherwise text.
    void Parse(const QString& line);
    // The reply as one line: the code, "-" or a blank, the message; the message alone
    // when there is no code.
    QString Text() const;

private:
    int myCode = 0;
    bool myPartial = false;
    QString myMessage;
    QString myData;
    QByteArray myRawData;
};
