/*
 * Holds a command as verb and parameter and turns it into the bytes of one line. Text() joins the
 * two, IsSendable() checks the result, and WireLine() encodes it only after that check.
 */
#include "ftp/FTPCommand.h"

#include "ftp/FTPResponse.h"

namespace {
bool holdsLineBreak(const QString& text) {
    // A CR or LF inside the text would end the line early, and the server would read the rest as
    // another command.
    for (QChar c : text)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0)) return true;
    return false;
}
} // namespace

FTPCommand::FTPCommand(const QString& verb, const QString& parameter, bool internal) {
    Create(verb, parameter);
    myInternal = internal;
}

void FTPCommand::Create(const QString& verb, const QString& parameter) {
    myCommand = verb;
    myParameter = parameter;
}

void FTPCommand::Parse(const QString& line) {
    // Only the first blank separates: "RETR my file.txt" gives "RETR" and "my file.txt".
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    if (blank < 0) {
        Create(line, QString());
    } else {
        Create(line.left(blank), line.mid(blank + 1));
    }
}

QString FTPCommand::Text() const {
    if (myParameter.isEmpty()) return myCommand;
    return myCommand + QLatin1Char(' ') + myParameter;
}

bool FTPCommand::IsSendable(fw::Encoding encoding) const {
    const QString text = Text();
    return !holdsLineBreak(text) && fw::CanEncode(text, encoding);
}

std::optional<QByteArray> FTPCommand::WireLine(fw::Encoding encoding) const {
    // Unsuitable text is refused whole, not altered, so the caller must handle an empty result.
    if (!IsSendable(encoding)) return std::nullopt;
    return fw::ConvertEncoding(Text(), encoding) + QByteArrayLiteral("\r\n");
}

FTPResponsePtr FTPCommand::RefusedReply() {
    return std::make_shared<FTPResponse>(501, QStringLiteral("Invalid character in command"));
}
