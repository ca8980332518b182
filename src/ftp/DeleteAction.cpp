#include "ftp/DeleteAction.h"

#include "ftp/ActionReply.h"
#include "ftp/FTPCommand.h"
#include "ftp/FTPModule.h"

DeleteAction::DeleteAction(const QString& path, bool folder)
    : myPath(path), myDirectory(folder), myName(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1)) {
    RaiseInitialize();
}

void DeleteAction::Event_Initialize() {
    SetTask(myDirectory ? QStringLiteral("Deleting Directory...") : QStringLiteral("Deleting File..."));
    SetName(QStringLiteral("DELETE"));
}

FTPCommandPtr DeleteAction::Event_SendCommand(FTPStatus&, QString& statusText) {
    statusText = QStringLiteral("Deleting ") + FTPModule::Quote(myName);
    return std::make_shared<FTPCommand>(myDirectory ? QStringLiteral("RMD") : QStringLiteral("DELE"), myPath);
}

bool DeleteAction::Event_GotResponse(FTPStatus&, const FTPCommandPtr&, const FTPResponsePtr& reply, FTPCommandPtr&,
                                     QString&) {
    return EndOnReply(*this, reply, {250});
}
