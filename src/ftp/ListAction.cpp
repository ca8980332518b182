#include "ftp/ListAction.h"

#include "ftp/FTPListing.h"
#include "ftp/FTPModule.h"
#include "ftp/FTPResponse.h"
#include "ftp/FTPStatus.h"
#include "ftp/FTPTransfer.h"

ListAction::ListAction(const QString& path, bool allFiles)
    : myPath(path), myAll(allFiles), myName(FTPModule::NameFromPath(path)) {
    RaiseInitialize();
}

void ListAction::Event_Initialize() {
    SetTask(QStringLiteral("Listing..."));
    SetName(QStringLiteral("LIST"));
}

FTPCommandPtr ListAction::listCommand() const {
    // A new transfer is in text mode with nothing local: the listing arrives in memory.
    return std::make_shared<FTPTransfer>(QStringLiteral("LIST"), myAll ? QStringLiteral("-a") : QString());
}

QString ListAction::transferText() const {
    if (myName.isEmpty()) return QStringLiteral("Transferring List");
    return QStringLiteral("Transferring ") + FTPModule::Quote(myName);
}

FTPCommandPtr ListAction::Event_SendCommand(FTPStatus& status, QString& statusText) {
    // Remote paths compare exactly: on a case-sensitive server /Pub is not /pub.
    if (myPath.isEmpty() || myPath == status.CurrentDirectory()) {
        SetState(QStringLiteral("LIST"));
        statusText = transferText();
        return listCommand();
    }
    SetState(QStringLiteral("CWD"));
    statusText = QStringLiteral("Changing Directories");
    return std::make_shared<FTPCommand>(QStringLiteral("CWD"), myPath);
}

bool ListAction::Event_GotResponse(FTPStatus& status, const FTPCommandPtr&, const FTPResponsePtr& reply,
                                   FTPCommandPtr& next, QString& statusText) {
    if (State() == QLatin1String("CWD")) {
        if (reply->Code() != 250) {
            SetFailed(true);
            return false;
        }
        SetState(QStringLiteral("LIST"));
        next = listCommand();
        statusText = transferText();
        return true;
    }
    if (reply->Code() != 226) {
        SetFailed(true);
        return false;
    }
    SetResult(std::make_shared<FTPListing>(status.CurrentDirectory(), reply->Data()));
    return false;
}
