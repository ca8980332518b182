#include "ftp/PathAction.h"

#include "ftp/ActionReply.h"
#include "ftp/FTPCommand.h"

PathAction::PathAction() { RaiseInitialize(); }

void PathAction::Event_Initialize() {
    SetTask(QStringLiteral("Getting Directory"));
    SetName(QStringLiteral("PATH"));
}

FTPCommandPtr PathAction::Event_SendCommand(FTPStatus&, QString& statusText) {
    statusText = QStringLiteral("Requesting");
    return std::make_shared<FTPCommand>(QStringLiteral("PWD"), false);
}

bool PathAction::Event_GotResponse(FTPStatus&, const FTPCommandPtr&, const FTPResponsePtr& reply, FTPCommandPtr&,
                                   QString&) {
    return EndOnReply(*this, reply, {257});
}
