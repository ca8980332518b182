/*
 * Renames a remote item in two exchanges, with myState telling which command a reply belongs to.
 * Success is reported with both paths, only after the second command.
 */
#include "ftp/RenameAction.h"

#include "ftp/ActionReply.h"
#include "ftp/FTPCommand.h"
#include "ftp/FTPEvents.h"
#include "ftp/FTPModule.h"
#include "ftp/FTPResponse.h"

RenameAction::RenameAction(const QString& oldPath, const QString& newPath)
    : OldPath(oldPath), NewPath(newPath) {
    RaiseInitialize();
}

void RenameAction::Event_Initialize() {
    SetTask(QStringLiteral("Renaming Item..."));
    SetName(QStringLiteral("RENAME"));
}

FTPStep RenameAction::Event_SendCommand(FTPStatus&) {
    // Set before the command goes out, so that the first reply is judged as the answer to RNFR.
    myState = State::RenamingFrom;
    return FTPStep::Send(std::make_shared<FTPCommand>(QStringLiteral("RNFR"), OldPath),
                         QStringLiteral("Renaming From ") + FTPModule::Quote(OldPath));
}

FTPStep RenameAction::Event_GotResponse(FTPStatus&, const FTPResponsePtr& reply) {
    switch (myState) {
    case State::RenamingFrom:
        // With any other code, 250 included, RNTO is not sent and the action fails.
        if (reply->Code() != 350) return FTPStep::Failed();
        // Without this step the reply to RNTO would be checked against 350, and a 250 would count
        // as a failure.
        myState = State::RenamingTo;
        return FTPStep::Send(std::make_shared<FTPCommand>(QStringLiteral("RNTO"), NewPath),
                             QStringLiteral("Renaming To ") + FTPModule::Quote(NewPath));
    case State::RenamingTo:
        return EndOnReply(reply, {250});
    }
    return FTPStep::Failed(); // every state returns above
}

void RenameAction::RaiseSuccess(const FTPEvents& events, const QString&) {
    if (events.RenameSuccess) events.RenameSuccess(OldPath, NewPath);
}
