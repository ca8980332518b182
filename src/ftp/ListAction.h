#pragma once
// Lists one remote folder: changes into it first (CWD) when it is not the current one, so
// that the listing always carries the folder's path as the server reports it, then LIST
// (LIST -a for all files) over a data connection. Its Result is the FTPListing.
#include "ftp/FTPAction.h"

class ListAction final : public FTPAction {
public:
    // An empty path lists the current folder.
    ListAction(const QString& path, bool allFiles);
    bool AllFiles() const { return myAll; }

protected:
    void Event_Initialize() override;
    FTPCommandPtr Event_SendCommand(FTPStatus& status, QString& statusText) override;
    bool Event_GotResponse(FTPStatus& status, const FTPCommandPtr& last, const FTPResponsePtr& reply,
                           FTPCommandPtr& next, QString& statusText) override;

private:
    FTPCommandPtr listCommand() const;
    QString transferText() const;

    QString myPath;
    bool myAll;
    QString myName;
};
