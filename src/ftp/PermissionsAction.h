#pragma once
// Sets the Unix mode of a remote item: SITE CHMOD, the mode, then the path.
#include "ftp/FTPAction.h"

class PermissionsAction final : public FTPAction {
public:
    QString RemoteItem() const override { return myPath; }
    PermissionsAction(const QString& path, const QString& mode);
    QString RemotePath() const { return myPath; }
    QString NewPermissions() const { return myPermissions; }

    void RaiseSuccess(const FTPEvents& events, const QString& currentDirectory) override;

protected:
    void Event_Initialize() override;
    FTPStep Event_SendCommand(FTPStatus& status) override;
    FTPStep Event_GotResponse(FTPStatus& status, const FTPResponsePtr& reply) override;

private:
    QString myPath;
    QString myPermissions;
};
