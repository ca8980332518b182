#include "ftp/DirectoryAction.h"

#include "ftp/ActionReply.h"
#include "ftp/FTPCommand.h"
#include "ftp/FTPModule.h"

DirectoryAction::DirectoryAction(const QString& path)
    : myPath(path.isEmpty() ? QStringLiteral("/") : path), myName(FTPModule::NameFromPath(myPath)) {
    RaiseInitialize();
}

void DirectoryAction::Event_Initialize() {
    SetTask(QStringLiteral("Changing Directories"));
    SetName(QStringLiteral("DIRECTORY"));
}

FTPCommandPtr DirectoryAction::Event_SendCommand(FTPStatus&, QString& statusText) {
    statusText = myName.isEmpty() ? QStringLiteral("Switching") : QStringLiteral("Switching to ") + FTPModule::Quote(myName);
    return std::make_shared<FTPCommand>(QStringLiteral("CWD"), myPath);
}

bool DirectoryAction::Event_GotResponse(FTPStatus&, const FTPCommandPtr&, const FTPResponsePtr& reply, FTPCommandPtr&,
                                        QString&) {
    return EndOnReply(*this, reply, {250});
}
