#pragma once
// Sets the Unix mode of a remote item: SITE CHMOD, the mode, then the path.
#include "ftp/FTPAction.h"

class PermissionsAction final : public FTPAction {
public:
    PermissionsAction(const QString& path, const QString& mode);
    QString RemotePath() const { return myPath; }
    QString NewPermissions() const { return myPermissions; }

protected:
    void Event_Initialize() override;
    FTPCommandPtr Event_SendCommand(FTPStatus& status, QString& statusText) override;
    bool Event_GotResponse(FTPStatus& status, const FTPCommandPtr& last, const FTPResponsePtr& reply,
                           FTPCommandPtr& next, QString& statusText) override;

private:
    QString myPath;
    QString myPermissions;
};
