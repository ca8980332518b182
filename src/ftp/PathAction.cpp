/*
 * Asks the server for its current folder with one PWD and hands the answer to the GotDirectory
 * handler.
 */
#include "ftp/PathAction.h"

#include "ftp/ActionReply.h"
#include "ftp/FTPCommand.h"
#include "ftp/FTPEvents.h"

PathAction::PathAction() {
    RaiseInitialize();
}

void PathAction::Event_Initialize() {
    SetTask(QStringLiteral("Getting Directory"));
    SetName(QStringLiteral("PATH"));
}

FTPStep PathAction::Event_SendCommand(FTPStatus&) {
    return FTPStep::Send(std::make_shared<FTPCommand>(QStringLiteral("PWD"), false),
                         QStringLiteral("Requesting"));
}

FTPStep PathAction::Event_GotResponse(FTPStatus&, const FTPResponsePtr& reply) {
    return EndOnReply(reply, {257});
}

// The folder comes from the caller: the 257 text is not parsed here. Without a handler nothing is
// reported.
void PathAction::RaiseSuccess(const FTPEvents& events, const QString& currentDirectory) {
    if (events.GotDirectory) events.GotDirectory(currentDirectory);
}
