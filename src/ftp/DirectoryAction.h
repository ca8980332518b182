#pragma once
// Changes into a remote folder (CWD). The socket follows a successful CWD with its own
// PWD, so the completion event reports the folder as the server names it.
#include "ftp/FTPAction.h"

class DirectoryAction final : public FTPAction {
public:
    // An empty path changes to the root.
    explicit DirectoryAction(const QString& path);

    void RaiseSuccess(const FTPEvents& events, const QString& currentDirectory) override;

protected:
    void Event_Initialize() override;
    FTPStep Event_SendCommand(FTPStatus& status) override;
    FTPStep Event_GotResponse(FTPStatus& status, const FTPResponsePtr& reply) override;

private:
    QString myPath;
    QString myName;
};
