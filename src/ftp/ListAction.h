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

    void RaiseSuccess(const FTPEvents& events, const QString& currentDirectory) override;

protected:
    void Event_Initialize() override;
    FTPStep Event_SendCommand(FTPStatus& status) override;
    FTPStep Event_GotResponse(FTPStatus& status, const FTPResponsePtr& reply) override;

private:
    enum class State { ChangingFolder, Listing };

    FTPStep list();

    QString myPath;
    bool myAll;
    QString myName;
    State myState = State::Listing;
};
