#include "ftp/MakeAction.h"

#include "ftp/FTPCommand.h"
#include "ftp/FTPModule.h"
#include "ftp/FTPResponse.h"
#include "ftp/FTPStatus.h"

MakeAction::MakeAction(const QString& path) : myDirectory(path) { RaiseInitialize(); }

void MakeAction::Event_Initialize() {
    SetTask(QStringLiteral("Creating New Directory..."));
    SetName(QStringLiteral("MAKE"));
}

FTPCommandPtr MakeAction::Event_SendCommand(FTPStatus&, QString& statusText) {
    SetState(QStringLiteral("MKD"));
    statusText = QStringLiteral("Creating ") + FTPModule::Quote(myDirectory);
    return std::make_shared<FTPCommand>(QStringLiteral("MKD"), myDirectory);
}

bool MakeAction::Event_GotResponse(FTPStatus& status, const FTPCommandPtr&, const FTPResponsePtr& reply,
                                   FTPCommandPtr&, QString&) {
    if (reply->Code() != 257) {
        SetFailed(true);
        return false;
    }
    const QString named = FTPModule::DirectoryFromResponse(reply->Message());
    SetResult(FTPModule::RelativeToAbsolute(status.CurrentDirectory(), named));
    return false;
}
