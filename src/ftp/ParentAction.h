#pragma once
// Goes up to the parent folder (CDUP); 200 and 250 both mean success.
#include "ftp/FTPAction.h"

class ParentAction final : public FTPAction {
public:
    ParentAction();

protected:
    void Event_Initialize() override;
    FTPCommandPtr Event_SendCommand(FTPStatus& status, QString& statusText) override;
    bool Event_GotResponse(FTPStatus& status, const FTPCommandPtr& last, const FTPResponsePtr& reply,
                           FTPCommandPtr& next, QString& statusText) override;
};
