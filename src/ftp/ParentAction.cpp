/*
 * Goes up one folder with a single CDUP, whose reply ends the action, then hands the resulting
 * folder to the ChangedDirectory handler.
 */
#include "ftp/ParentAction.h"

#include "ftp/ActionReply.h"
#include "ftp/FTPCommand.h"
#include "ftp/FTPEvents.h"

ParentAction::ParentAction() {
    // Called here because a virtual call made from the base constructor would not reach this
    // class's overrides.
    RaiseInitialize();
}

void ParentAction::Event_Initialize() {
    SetTask(QStringLiteral("Changing Directories"));
    SetName(QStringLiteral("PARENT"));
}

FTPStep ParentAction::Event_SendCommand(FTPStatus&) {
    return FTPStep::Send(std::make_shared<FTPCommand>(QStringLiteral("CDUP"), false),
                         QStringLiteral("Switching to Parent Directory"));
}

FTPStep ParentAction::Event_GotResponse(FTPStatus&, const FTPResponsePtr& reply) {
    return EndOnReply(reply, {200, 250});
}

void ParentAction::RaiseSuccess(const FTPEvents& events, const QString& currentDirectory) {
    if (events.ChangedDirectory) events.ChangedDirectory(currentDirectory, true);
}
