#pragma once
// Creates a remote folder (MKD). Its Result is the new folder's absolute path, from the
// 257 reply made absolute against the current folder.
#include "ftp/FTPAction.h"

class MakeAction final : public FTPAction {
public:
    QString RemoteItem() const override { return myDirectory; }
    explicit MakeAction(const QString& path);

    void RaiseSuccess(const FTPEvents& events, const QString& currentDirectory) override;

protected:
    void Event_Initialize() override;
    FTPStep Event_SendCommand(FTPStatus& status) override;
    FTPStep Event_GotResponse(FTPStatus& status, const FTPResponsePtr& reply) override;

private:
    QString myDirectory;
};
