#include "ftp/FTPResponse.h"

namespace {
bool isCode(const QString& text) {
    if (text.size() != 3) return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}
} // namespace

FTPResponse::FTPResponse(const QString& line) {
    Parse(line);
}

FTPResponse::FTPResponse(int code, const QString& message) : myCode(code), myMessage(message) {}

void FTPResponse::Parse(const QString& line) {
    if (myPartial && myCode != 0) {
        // Inside a multi-line reply only its opening code followed by a blank ends it (RFC 959):
        // every other line is text, one that begins with another code or a blank too.
        const QString opening = QString::number(myCode);
        const bool led = line.startsWith(opening) && line.size() >= 4;
        myPartial = !led || line.at(3) != QLatin1Char(' ');
        myMessage =
            led && (line.at(3) == QLatin1Char(' ') || line.at(3) == QLatin1Char('-')) ? line.mid(4) : line;
        return;
    }
    const QString codeText = line.left(3);
    if (!isCode(codeText)) {
        // A middle line of a multi-line reply: the whole line is text.
        myPartial = true;
        myMessage = line;
        return;
    }
    myCode = codeText.toInt();
    // Only "code blank text" ends a reply; "code-text", a bare code or any other fourth
    // character leaves it open.
    myPartial = line.size() < 4 || line.at(3) != QLatin1Char(' ');
    myMessage = line.mid(4);
}

QString FTPResponse::Text() const {
    if (myCode == 0) return myMessage;
    return QString::number(myCode) + (myPartial ? QStringLiteral("-") : QStringLiteral(" ")) + myMessage;
}
