/*
 * Changes the mode of one remote item in a single exchange, keeping path and mode so that success
 * can report both.
 */
#include "ftp/PermissionsAction.h"

#include "ftp/ActionReply.h"
#include "ftp/FTPCommand.h"
#include "ftp/FTPEvents.h"

PermissionsAction::PermissionsAction(const QString& path, const QString& mode)
    : myPath(path), myPermissions(mode) {
    RaiseInitialize();
}

void PermissionsAction::Event_Initialize() {
    SetTask(QStringLiteral("Changing Permissions..."));
    SetName(QStringLiteral("CHMOD"));
}

FTPStep PermissionsAction::Event_SendCommand(FTPStatus&) {
    // The mode goes first, so a path with spaces stays whole at the end: 644 and /a b.txt give
    // "644 /a b.txt".
    return FTPStep::Send(
        std::make_shared<FTPCommand>(QStringLiteral("SITE CHMOD"), myPermissions + QLatin1Char(' ') + myPath),
        QStringLiteral("Sending Command"));
}

FTPStep PermissionsAction::Event_GotResponse(FTPStatus&, const FTPResponsePtr& reply) {
    return EndOnReply(reply, {200});
}

void PermissionsAction::RaiseSuccess(const FTPEvents& events, const QString&) {
    if (events.PermissionsChanged) events.PermissionsChanged(myPath, myPermissions);
}
