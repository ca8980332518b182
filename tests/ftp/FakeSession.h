#pragma once
// Drives actions and sequences the way the FTP socket does, against a server played in
// memory: commands are recorded as their wire text and answered at once, CWD and CDUP
// move the current folder and refresh the session status, LIST answers with the listing
// set for the current folder, and a RETR writes the file's content into the transfer's
// local file as the data connection would; a transfer answered otherwise than by a refusal
// (4xx, 5xx) has begun (its 150 came first). Any command can be refused.
#include "ftp/FTPForward.h"
#include "ftp/FTPStatus.h"
#include "support/TextPrinting.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

class FakeSession {
public:
    explicit FakeSession(const QString& current = QStringLiteral("/"));

    FTPStatus status;
    // Every command sent, as its text (internal commands of the socket are not played), and
    // the commands themselves.
    QStringList wire;
    std::vector<FTPCommandPtr> sent;
    // LIST output per absolute folder.
    QMap<QString, QString> listings;
    // RETR content per absolute file path; what STOR and APPE write, RNTO moves and DELE
    // takes away.
    QMap<QString, QByteArray> files;
    // Command texts answered with the given reply line instead ("550 No").
    QMap<QString, QString> refusals;
    // The same, the first time the command comes only.
    QMap<QString, QString> refusedOnce;

    // Runs one action to its end.
    void Run(const FTPActionPtr& action);
    // Runs a sequence to its end, as the socket does: first action, then each next one.
    void Run(const FTPSequencePtr& sequence);

private:
    QString renaming;
    FTPResponsePtr Answer(const FTPCommandPtr& command);
};
