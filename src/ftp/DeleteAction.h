/*
 * Keeps the path and the folder flag from which the command, the status text and the DeleteSuccess
 * event are made.
 */
#pragma once
// Removes a remote file (DELE) or an empty remote folder (RMD).
#include "ftp/FTPAction.h"

class DeleteAction final : public FTPAction {
public:
    QString RemoteItem() const override { return myPath; }
    DeleteAction(const QString& path, bool folder);
    QString RemotePath() const { return myPath; }
    bool IsDirectory() const { return myDirectory; }

    void RaiseSuccess(const FTPEvents& events, const QString& currentDirectory) override;

protected:
    void Event_Initialize() override;
    FTPStep Event_SendCommand(FTPStatus& status) override;
    FTPStep Event_GotResponse(FTPStatus& status, const FTPResponsePtr& reply) override;

private:
    QString myPath;
    bool myDirectory;
    // Serves the status text only; the command and the event carry the full myPath.
    QString myName;
};
