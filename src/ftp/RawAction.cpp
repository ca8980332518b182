#include "ftp/RawAction.h"

#include "ftp/FTPCommand.h"

RawAction::RawAction(const FTPCommandPtr& command, const QString& task, const QString& status)
    : myCommand(command), myStatus(status), myTask(task) {
    RaiseInitialize();
    SetTask(task.isEmpty() ? QStringLiteral("Sending Raw Command") : task);
}

void RawAction::Event_Initialize() { SetName(QStringLiteral("RAW")); }

FTPCommandPtr RawAction::Event_SendCommand(FTPStatus&, QString& statusText) {
    if (!myStatus.isEmpty()) {
        statusText = myStatus;
    } else if (myCommand && myCommand->Command().compare(QLatin1String("PASS"), Qt::CaseInsensitive) == 0) {
        // A password typed as a raw command is never shown.
        statusText = myCommand->Command();
    } else if (myCommand) {
        statusText = myCommand->Text();
    }
    return myCommand;
}

bool RawAction::Event_GotResponse(FTPStatus&, const FTPCommandPtr&, const FTPResponsePtr&, FTPCommandPtr&, QString&) {
    return false;
}
