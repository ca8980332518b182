#include "ftp/PermissionsAction.h"

#include "ftp/ActionReply.h"
#include "ftp/FTPCommand.h"

PermissionsAction::PermissionsAction(const QString& path, const QString& mode) : myPath(path), myPermissions(mode) {
    RaiseInitialize();
}

void PermissionsAction::Event_Initialize() {
    SetTask(QStringLiteral("Changing Permissions..."));
    SetName(QStringLiteral("CHMOD"));
}

FTPCommandPtr PermissionsAction::Event_SendCommand(FTPStatus&, QString& statusText) {
    statusText = QStringLiteral("Sending Command");
    return std::make_shared<FTPCommand>(QStringLiteral("SITE CHMOD"), myPermissions + QLatin1Char(' ') + myPath);
}

bool PermissionsAction::Event_GotResponse(FTPStatus&, const FTPCommandPtr&, const FTPResponsePtr& reply,
                                          FTPCommandPtr&, QString&) {
    return EndOnReply(*this, reply, {200});
}
