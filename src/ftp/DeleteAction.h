#pragma once
// Removes a remote file (DELE) or an empty remote folder (RMD).
#include "ftp/FTPAction.h"

class DeleteAction final : public FTPAction {
public:
    DeleteAction(const QString& path, bool folder);
    QString RemotePath() const { return myPath; }
    bool IsDirectory() const { return myDirectory; }

protected:
    void Event_Initialize() override;
    FTPCommandPtr Event_SendCommand(FTPStatus& status, QString& statusText) override;
    bool Event_GotResponse(FTPStatus& status, const FTPCommandPtr& last, const FTPResponsePtr& reply,
                           FTPCommandPtr& next, QString& statusText) override;

private:
    QString myPath;
    bool myDirectory;
    QString myName;
};
