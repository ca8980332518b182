#pragma once
// Asks for the current folder (PWD); the socket stores the folder from the 257 reply.
#include "ftp/FTPAction.h"

class PathAction final : public FTPAction {
public:
    PathAction();

    void RaiseSuccess(const FTPEvents& events, const QString& currentDirectory) override;

protected:
    void Event_Initialize() override;
    FTPStep Event_SendCommand(FTPStatus& status) override;
    FTPStep Event_GotResponse(FTPStatus& status, const FTPResponsePtr& reply) override;
};
