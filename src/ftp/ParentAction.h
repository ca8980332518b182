#pragma once
// Goes up to the parent folder (CDUP); 200 and 250 both mean success.
#include "ftp/FTPAction.h"

class ParentAction final : public FTPAction {
public:
    ParentAction();

    void RaiseSuccess(const FTPEvents& events, const QString& currentDirectory) override;

protected:
    void Event_Initialize() override;
    FTPStep Event_SendCommand(FTPStatus& status) override;
    FTPStep Event_GotResponse(FTPStatus& status, const FTPResponsePtr& reply) override;
};
