/*
 * Plays both ends of an FTP session in memory: it asks an action for commands and makes up the
 * server's reply to each. Running a sequence takes its actions one after another; running an
 * action loops, recording a command, answering it and handing the reply back to get the next step.
 * Replies and actions share one status, so a folder change made while answering is seen by the
 * next call into the action. The stored files and the name of a pending rename also carry over
 * between commands.
 */
#include "FakeSession.h"

#include "ftp/FTPAction.h"
#include "ftp/FTPCommand.h"
#include "ftp/FTPModule.h"
#include "ftp/FTPResponse.h"
#include "ftp/FTPSequence.h"
#include "ftp/FTPTransfer.h"

#include <QFile>

namespace {
QString absolute(const QString& current, const QString& path) {
    QString result = FTPModule::RelativeToAbsolute(current, path);
    // Drops a trailing slash so that "/up/" and "/up" give the same map key; the size test keeps
    // the root "/" from becoming empty.
    if (result.size() > 1 && result.endsWith(QLatin1Char('/'))) result.chop(1);
    return result;
}
} // namespace

FakeSession::FakeSession(const QString& current) {
    status.SetCurrentDirectory(current);
}

FTPResponsePtr FakeSession::Answer(const FTPCommandPtr& command) {
    // Both maps are matched on the whole command text, not the verb, and before any state changes,
    // so a refused CWD leaves the folder alone. take() uses up the one-time entry: a text in both
    // maps gets that reply first, then the lasting one.
    if (refusedOnce.contains(command->Text()))
        return std::make_shared<FTPResponse>(refusedOnce.take(command->Text()));
    if (refusals.contains(command->Text()))
        return std::make_shared<FTPResponse>(refusals.value(command->Text()));
    const QString verb = command->Command().toUpper();
    const QString current = status.CurrentDirectory();
    const QString target = absolute(current, command->Parameter());
    if (verb == QLatin1String("CWD")) {
        status.SetCurrentDirectory(target);
        return std::make_shared<FTPResponse>(250, QStringLiteral("OK"));
    }
    if (verb == QLatin1String("CDUP")) {
        status.SetCurrentDirectory(FTPModule::ParentDirectory(current, current));
        return std::make_shared<FTPResponse>(250, QStringLiteral("OK"));
    }
    if (verb == QLatin1String("PWD")) return std::make_shared<FTPResponse>(257, FTPModule::Quote(current));
    if (verb == QLatin1String("MKD"))
        return std::make_shared<FTPResponse>(257, FTPModule::Quote(target) + " created");
    if (verb == QLatin1String("TYPE")) return std::make_shared<FTPResponse>(200, QStringLiteral("Type set"));
    if (verb == QLatin1String("RNFR")) {
        // An upload's aside copy the fake does not hold is not there; other renames are taken
        // as they come.
        if (target.endsWith(QLatin1String(".vemarix.old")) && !files.contains(target))
            return std::make_shared<FTPResponse>(550, QStringLiteral("No such file"));
        renaming = target;
        return std::make_shared<FTPResponse>(350, QStringLiteral("Ready"));
    }
    if (verb == QLatin1String("RNTO")) {
        // The insert replaces a file already held under the new name, so renaming onto an existing
        // file succeeds here. A source that is not held moves nothing and still gets 250.
        if (files.contains(renaming)) files.insert(target, files.take(renaming));
        return std::make_shared<FTPResponse>(250, QStringLiteral("OK"));
    }
    if (verb == QLatin1String("DELE")) {
        files.remove(target);
        return std::make_shared<FTPResponse>(250, QStringLiteral("OK"));
    }
    if (verb.startsWith(QLatin1String("SITE")))
        return std::make_shared<FTPResponse>(200, QStringLiteral("OK"));
    if (verb == QLatin1String("REST"))
        return std::make_shared<FTPResponse>(350, QStringLiteral("Restarting"));
    if (verb == QLatin1String("SIZE")) {
        if (!files.contains(target))
            return std::make_shared<FTPResponse>(550, QStringLiteral("No such file"));
        return std::make_shared<FTPResponse>(213, QString::number(files.value(target).size()));
    }
    if (verb == QLatin1String("LIST")) {
        auto done = std::make_shared<FTPResponse>(226, QStringLiteral("Done"));
        // The listing is looked up by the current folder, whatever the command's parameter; a
        // folder with none set gives an empty listing.
        done->SetData(listings.value(current));
        return done;
    }
    if (verb == QLatin1String("RETR")) {
        const auto transfer = std::dynamic_pointer_cast<FTPTransfer>(command);
        if (transfer && transfer->UsingFile()) {
            QFile file(transfer->File()->NativePath());
            // Append keeps what the local file already holds and creates the file if it is
            // missing.
            if (file.open(QIODevice::Append)) file.write(files.value(target));
        }
        return std::make_shared<FTPResponse>(226, QStringLiteral("Done"));
    }
    if (verb == QLatin1String("STOR") || verb == QLatin1String("APPE")) {
        // What the data connection would carry, from the transfer's offset.
        const auto transfer = std::dynamic_pointer_cast<FTPTransfer>(command);
        QByteArray sent;
        if (transfer) {
            sent = transfer->Data();
            if (transfer->UsingFile()) {
                QFile file(transfer->File()->NativePath());
                if (file.open(QIODevice::ReadOnly)) sent = file.readAll();
            }
        }
        // Indexing adds an empty entry for a new name, so even an upload of no bytes leaves a file
        // that SIZE finds.
        QByteArray& held = files[target];
        // An APPE sends from the size the socket asked of the file.
        const qint64 offset = verb == QLatin1String("APPE") ? held.size() : transfer ? transfer->Offset() : 0;
        if (verb == QLatin1String("STOR")) held.truncate(offset);
        // With 10 bytes held and 12 to send, a STOR at offset 4 keeps the first 4 and adds the
        // last 8, while an APPE keeps all 10 and adds the last 2. Both end at 12.
        held += sent.mid(offset);
        return std::make_shared<FTPResponse>(226, QStringLiteral("Done"));
    }
    return std::make_shared<FTPResponse>(250, QStringLiteral("OK"));
}

void FakeSession::Run(const FTPActionPtr& action) {
    FTPStep step = action->GetCommand(status);
    while (step.Sends()) {
        wire << step.command->Text();
        sent.push_back(step.command);
        const FTPResponsePtr reply = Answer(step.command);
        // The 150 the socket would have seen before any final reply but a refusal.
        if (const auto transfer = std::dynamic_pointer_cast<FTPTransfer>(step.command);
            transfer && reply->Code() < 400)
            transfer->SetBegun();
        // The reply is processed only after the transfer is marked as begun, so the action can
        // tell a transfer that started from one refused outright.
        step = action->ProcessResponse(status, reply);
    }
}

void FakeSession::Run(const FTPSequencePtr& sequence) {
    FTPActionPtr action = sequence->GetAction(status);
    while (action) {
        Run(action);
        FTPActionPtr next;
        // A false result ends the run even if a next action was set; a true one with next left
        // null ends it through the loop's test.
        if (!sequence->ProcessAction(status, action, next)) return;
        action = next;
    }
}
