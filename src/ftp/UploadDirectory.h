#pragma once
// Copies a local folder tree into a new remote folder: PWD (the folder to come back to),
// MKD of the remote folder, the change into it, then for each visible, readable entry of
// the local folder in its order an upload, or for a sub-folder a nested UploadDirectory,
// then the change back. Symbolic links are skipped, so a link that leads back up the tree
// cannot make the walk endless. The first failure (a folder that exists already, a
// refused upload) stops the whole tree, which then ends failed with that reply.
#include "framework/base/FolderItem.h"
#include "ftp/FTPQueue.h"
#include "ftp/TransferMode.h"

class UploadDirectory : public FTPQueue {
public:
    QString RemoteItem() const override { return myPath; }
    // Every file is uploaded in `mode`.
    UploadDirectory(const QString& path, const fw::FolderItemPtr& folder, TransferMode mode);

    fw::FolderItemPtr LocalFolder() const { return myFolder; }
    // The path as given, then the absolute path that the server reported for the new folder.
    QString RemotePath() const { return myPath; }
    bool CustomMode() const { return IsCustomMode(myMode); }
    // Text chosen by the caller.
    bool IsText() const { return myMode == TransferMode::Text; }

    // The first failure stops the whole tree, which then fails with it.
    FTPResponsePtr Failure() const override { return FirstFailure(); }
    // DirectoryComplete, upward.
    void RaiseSuccess(const FTPEvents& events) override;

protected:
    void Event_Initialize() override;

private:
    void ProcessFolder();

    QString myPath;
    fw::FolderItemPtr myFolder;
    TransferMode myMode;
    QString myInitial;
    bool myFinished = false;
};
