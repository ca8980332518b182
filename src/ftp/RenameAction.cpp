#include "ftp/RenameAction.h"

#include "ftp/ActionReply.h"
#include "ftp/FTPCommand.h"
#include "ftp/FTPModule.h"
#include "ftp/FTPResponse.h"

RenameAction::RenameAction(const QString& oldPath, const QString& newPath) : OldPath(oldPath), NewPath(newPath) {
    RaiseInitialize();
}

void RenameAction::Event_Initialize() {
    SetTask(QStringLiteral("Renaming Item..."));
    SetName(QStringLiteral("RENAME"));
}

FTPCommandPtr RenameAction::Event_SendCommand(FTPStatus&, QString& statusText) {
    SetState(QStringLiteral("RNFR"));
    statusText = QStringLiteral("Renaming From ") + FTPModule::Quote(OldPath);
    return std::make_shared<FTPCommand>(QStringLiteral("RNFR"), OldPath);
}

bool RenameAction::Event_GotResponse(FTPStatus&, const FTPCommandPtr&, const FTPResponsePtr& reply,
                                     FTPCommandPtr& next, QString& statusText) {
    if (State() == QLatin1String("RNFR")) {
        if (reply->Code() != 350) return EndOnReply(*this, reply, {});
        SetState(QStringLiteral("RNTO"));
        statusText = QStringLiteral("Renaming To ") + FTPModule::Quote(NewPath);
        next = std::make_shared<FTPCommand>(QStringLiteral("RNTO"), NewPath);
        return true;
    }
    return EndOnReply(*this, reply, {250});
}
