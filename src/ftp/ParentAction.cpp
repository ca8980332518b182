#include "ftp/ParentAction.h"

#include "ftp/ActionReply.h"
#include "ftp/FTPCommand.h"

ParentAction::ParentAction() { RaiseInitialize(); }

void ParentAction::Event_Initialize() {
    SetTask(QStringLiteral("Changing Directories"));
    SetName(QStringLiteral("PARENT"));
}

FTPCommandPtr ParentAction::Event_SendCommand(FTPStatus&, QString& statusText) {
    statusText = QStringLiteral("Switching to Parent Directory");
    return std::make_shared<FTPCommand>(QStringLiteral("CDUP"), false);
}

bool ParentAction::Event_GotResponse(FTPStatus&, const FTPCommandPtr&, const FTPResponsePtr& reply, FTPCommandPtr&,
                                     QString&) {
    return EndOnReply(*this, reply, {200, 250});
}
