#pragma once
// Gives a remote item a new path: RNFR, and RNTO once the server answers 350.
#include "ftp/FTPAction.h"

class RenameAction final : public FTPAction {
public:
    RenameAction(const QString& oldPath, const QString& newPath);
    QString RenameFrom() const { return OldPath; }
    QString RenameTo() const { return NewPath; }

protected:
    void Event_Initialize() override;
    FTPCommandPtr Event_SendCommand(FTPStatus& status, QString& statusText) override;
    bool Event_GotResponse(FTPStatus& status, const FTPCommandPtr& last, const FTPResponsePtr& reply,
                           FTPCommandPtr& next, QString& statusText) override;

private:
    QString OldPath;
    QString NewPath;
};
