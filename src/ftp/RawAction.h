#pragma once
// Sends one command that the caller made up and ends on its first reply, whatever the
// code: the caller reads the outcome from the reply that CustomSuccess carries.
#include "ftp/FTPAction.h"

class RawAction final : public FTPAction {
public:
    // An empty task shows "Sending Raw Command"; an empty status shows the command itself.
    RawAction(const FTPCommandPtr& command, const QString& task, const QString& status);

    void RaiseSuccess(const FTPEvents& events, const QString& currentDirectory) override;

protected:
    void Event_Initialize() override;
    FTPStep Event_SendCommand(FTPStatus& status) override;
    FTPStep Event_GotResponse(FTPStatus& status, const FTPResponsePtr& reply) override;

private:
    FTPCommandPtr myCommand;
    QString myStatus;
    QString myTask;
};
