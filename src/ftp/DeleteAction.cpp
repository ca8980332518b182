/*
 * Sends a single command, RMD or DELE by the folder flag, and ends on its reply, with 250 as the
 * sole success code.
 */
#include "ftp/DeleteAction.h"

#include "ftp/ActionReply.h"
#include "ftp/FTPCommand.h"
#include "ftp/FTPEvents.h"
#include "ftp/FTPModule.h"

// The shown name is the part after the last slash: "/pub/a.txt" gives "a.txt". Without a slash,
// lastIndexOf gives -1 and mid(0) keeps the whole path.
DeleteAction::DeleteAction(const QString& path, bool folder)
    : myPath(path), myDirectory(folder), myName(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1)) {
    RaiseInitialize();
}

void DeleteAction::Event_Initialize() {
    SetTask(myDirectory ? QStringLiteral("Deleting Directory...") : QStringLiteral("Deleting File..."));
    SetName(QStringLiteral("DELETE"));
}

FTPStep DeleteAction::Event_SendCommand(FTPStatus&) {
    return FTPStep::Send(
        std::make_shared<FTPCommand>(myDirectory ? QStringLiteral("RMD") : QStringLiteral("DELE"), myPath),
        QStringLiteral("Deleting ") + FTPModule::Quote(myName));
}

FTPStep DeleteAction::Event_GotResponse(FTPStatus&, const FTPResponsePtr& reply) {
    return EndOnReply(reply, {250});
}

void DeleteAction::RaiseSuccess(const FTPEvents& events, const QString&) {
    if (events.DeleteSuccess) events.DeleteSuccess(myPath, myDirectory);
}
