/*
 * Keeps both paths for the whole exchange, since the new one is needed only after the first reply
 * and both are needed again to report success.
 */
#pragma once
// Gives a remote item a new path: RNFR, and RNTO once the server answers 350.
#include "ftp/FTPAction.h"

class RenameAction final : public FTPAction {
public:
    QString RemoteItem() const override { return OldPath; }
    RenameAction(const QString& oldPath, const QString& newPath);
    QString RenameFrom() const { return OldPath; }
    QString RenameTo() const { return NewPath; }

    void RaiseSuccess(const FTPEvents& events, const QString& currentDirectory) override;

protected:
    void Event_Initialize() override;
    FTPStep Event_SendCommand(FTPStatus& status) override;
    FTPStep Event_GotResponse(FTPStatus& status, const FTPResponsePtr& reply) override;

private:
    // Names the command whose reply is awaited; it moves forward once, on the 350.
    enum class State { RenamingFrom, RenamingTo };

    QString OldPath;
    QString NewPath;
    State myState = State::RenamingFrom;
};
