#pragma once
// Sends one command that the caller made up and ends on its first reply, whatever the
// code: the caller reads the outcome from the reply that CustomSuccess carries.
#include "ftp/FTPAction.h"

class RawAction final : public FTPAction {
public:
    // An empty task shows "Sending Raw Command"; an empty status shows the command itself.
    RawAction(const FTPCommandPtr& command, const QString& task, const QString& status);

protected:
    void Event_Initialize() override;
    FTPCommandPtr Event_SendCommand(FTPStatus& status, QString& statusText) override;
    bool Event_GotResponse(FTPStatus& status, const FTPCommandPtr& last, const FTPResponsePtr& reply,
                           FTPCommandPtr& next, QString& statusText) override;

private:
    FTPCommandPtr myCommand;
    QString myStatus;
    QString myTask;
};
