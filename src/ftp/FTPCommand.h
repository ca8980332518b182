#pragma once
// One command line that the client sends: verb, parameter, and whether the control
// connection issued it for its own purposes (TYPE, SIZE, PASV, and the PWD that follows
// a change of folder), whose replies it handles itself.
#include "framework/base/Encoding.h"
#include "ftp/FTPForward.h"

#include <QByteArray>
#include <QString>
#include <concepts>
#include <optional>

class FTPCommand {
public:
    FTPCommand() = default;
    FTPCommand(const QString& verb, const QString& parameter, bool internal);
    FTPCommand(const QString& verb, const QString& parameter) : FTPCommand(verb, parameter, false) {}
    // A literal parameter must not fall onto the Boolean form below.
    FTPCommand(const QString& verb, const char* parameter, bool internal = false)
        : FTPCommand(verb, QString::fromUtf8(parameter), internal) {}
    FTPCommand(const QString& verb, bool internal) : FTPCommand(verb, QString(), internal) {}
    // A numeric parameter, written in decimal digits ("0" for zero), as REST and PBSZ take.
    template <std::integral N>
    requires(!std::same_as<N, bool>) FTPCommand(const QString& verb, N number, bool internal = false)
        : FTPCommand(verb, QString::number(static_cast<qint64>(number)), internal) {}
    virtual ~FTPCommand() = default;

    QString Command() const { return myCommand; }
    QString Parameter() const { return myParameter; }
    bool HasParameter() const { return !myParameter.isEmpty(); }
    bool Internal() const { return myInternal; }
    void SetInternal(bool internal) { myInternal = internal; }

    // Sets verb and parameter; the internal flag keeps its value.
    void Create(const QString& verb, const QString& parameter);
    // A typed line: the verb up to the first blank, the parameter after it, nothing trimmed.
    void Parse(const QString& line);

    // The line to send, without CR LF: the bare verb, or verb, one blank, parameter.
    QString Text() const;

    // A verb or parameter holding CR, LF or NUL would smuggle a second command onto the
    // wire, and a character that the session's encoding cannot hold would name another
    // file than the one meant: such a command is never sent.
    bool IsSendable(fw::Encoding encoding) const;
    // The bytes to write (text in the encoding, then CR LF), or nothing when the command
    // is not sendable; the caller then ends its action failed with RefusedReply().
    std::optional<QByteArray> WireLine(fw::Encoding encoding) const;
    // The reply with which a command that could not be sent fails its action.
    static FTPResponsePtr RefusedReply();

protected:
    QString myCommand;
    QString myParameter;
    bool myInternal = false;
};
