#pragma once
// Creates a remote folder (MKD). Its Result is the new folder's absolute path, from the
// 257 reply made absolute against the current folder.
#include "ftp/FTPAction.h"

class MakeAction final : public FTPAction {
public:
    explicit MakeAction(const QString& path);

protected:
    void Event_Initialize() override;
    FTPCommandPtr Event_SendCommand(FTPStatus& status, QString& statusText) override;
    bool Event_GotResponse(FTPStatus& status, const FTPCommandPtr& last, const FTPResponsePtr& reply,
                           FTPCommandPtr& next, QString& statusText) override;

private:
    QString myDirectory;
};
