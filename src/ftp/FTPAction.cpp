#include "ftp/FTPAction.h"

void FTPAction::RaiseInitialize() {
    if (myInitialized) return;
    myInitialized = true;
    Event_Initialize();
}

FTPCommandPtr FTPAction::GetCommand(FTPStatus& status, QString& statusText) {
    RaiseInitialize();
    QString text;
    FTPCommandPtr command = Event_SendCommand(status, text);
    myCommand = command;
    statusText = text;
    return command;
}

bool FTPAction::ProcessResponse(FTPStatus& status, const FTPResponsePtr& reply, FTPCommandPtr& next,
                                QString& statusText) {
    RaiseInitialize();
    const bool failedBefore = myFailed;
    if (!failedBefore) myResponse = reply;
    FTPCommandPtr nextCommand;
    QString text;
    const bool goOn = Event_GotResponse(status, myCommand, reply, nextCommand, text);
    if (goOn) {
        next = nextCommand;
        statusText = text;
        myCommand = nextCommand;
    }
    return goOn;
}

void FTPAction::FailWith(const FTPResponsePtr& reply) {
    myFailed = true;
    myResponse = reply;
}
