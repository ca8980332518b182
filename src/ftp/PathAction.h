#pragma once
// Asks for the current folder (PWD); the socket stores the folder from the 257 reply.
#include "ftp/FTPAction.h"

class PathAction final : public FTPAction {
public:
    PathAction();

protected:
    void Event_Initialize() override;
    FTPCommandPtr Event_SendCommand(FTPStatus& status, QString& statusText) override;
    bool Event_GotResponse(FTPStatus& status, const FTPCommandPtr& last, const FTPResponsePtr& reply,
                           FTPCommandPtr& next, QString& statusText) override;
};
