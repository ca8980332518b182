#include "ftp/RawAction.h"

#include "ftp/FTPCommand.h"
#include "ftp/FTPEvents.h"

RawAction::RawAction(const FTPCommandPtr& command, const QString& task, const QString& status)
    : myCommand(command), myStatus(status), myTask(task) {
    RaiseInitialize();
    SetTask(task.isEmpty() ? QStringLiteral("Sending Raw Command") : task);
}

void RawAction::Event_Initialize() {
    SetName(QStringLiteral("RAW"));
}

FTPStep RawAction::Event_SendCommand(FTPStatus&) {
    if (!myCommand) return FTPStep::Done();
    QString statusText = myStatus;
    if (statusText.isEmpty()) {
        // A password typed as a raw command is never shown.
        const bool password = myCommand->Command().compare(QLatin1String("PASS"), Qt::CaseInsensitive) == 0;
        statusText = password ? myCommand->Command() : myCommand->Text();
    }
    return FTPStep::Send(myCommand, statusText);
}

// Whatever its code, the first reply ends the action: the caller reads the outcome from it.
FTPStep RawAction::Event_GotResponse(FTPStatus&, const FTPResponsePtr&) {
    return FTPStep::Done();
}

void RawAction::RaiseSuccess(const FTPEvents& events, const QString&) {
    if (events.CustomSuccess) events.CustomSuccess(LastCommand(), LastResponse());
}
