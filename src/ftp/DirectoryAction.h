#pragma once
// Changes into a remote folder (CWD). The socket follows a successful CWD with its own
// PWD, so the completion event reports the folder as the server names it.
#include "ftp/FTPAction.h"

class DirectoryAction final : public FTPAction {
public:
    // An empty path changes to the root.
    explicit DirectoryAction(const QString& path);

protected:
    void Event_Initialize() override;
    FTPCommandPtr Event_SendCommand(FTPStatus& status, QString& statusText) override;
    bool Event_GotResponse(FTPStatus& status, const FTPCommandPtr& last, const FTPResponsePtr& reply,
                           FTPCommandPtr& next, QString& statusText) override;

private:
    QString myPath;
    QString myName;
};
