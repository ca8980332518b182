#pragma once
// Copies a remote folder tree into a local folder: PWD (the folder to come back to), a
// listing of the remote folder, then for each visible entry in listing order a download
// into the local file of the same name, or for a sub-folder a local folder of that name
// and a nested DownloadDirectory, then the change back. Links and special entries are
// skipped. A listed name becomes exactly one local path component: a name holding "/" or
// NUL, or "." or "..", is skipped and kept as an error, so a hostile listing cannot write
// outside the chosen folder. A local folder that cannot be created, and the first failure
// of the server, stop the whole tree, which then ends failed.
#include "framework/base/FolderItem.h"
#include "ftp/FTPQueue.h"
#include "ftp/TransferMode.h"

class DownloadDirectory : public FTPQueue {
public:
    QString RemoteItem() const override { return myPath; }
    // The local folder is created now when it is missing. Every file is downloaded in `mode`.
    DownloadDirectory(const QString& path, const fw::FolderItemPtr& folder, TransferMode mode);

    QString RemotePath() const { return myPath; }
    fw::FolderItemPtr LocalFolder() const { return myFolder; }
    bool CustomMode() const { return IsCustomMode(myMode); }
    // Text chosen by the caller.
    bool IsText() const { return myMode == TransferMode::Text; }

    // The first failure of the server stops the whole tree, which then fails with it, and
    // so does a skipped unsafe name, kept as a failure.
    FTPResponsePtr Failure() const override { return FirstFailure(); }
    // DirectoryComplete, downward.
    void RaiseSuccess(const FTPEvents& events) override;

protected:
    void Event_Initialize() override;

private:
    void ProcessList(const FTPListingPtr& listing);
    // Creates the local folder for a remote sub-folder; false when it cannot.
    bool RetrieveDirectory(const FTPListItemPtr& entry);

    QString myPath;
    fw::FolderItemPtr myFolder;
    TransferMode myMode;
    QString myInitial;
};
