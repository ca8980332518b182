#pragma once
// Copies a local folder tree into a new remote folder: PWD (the folder to come back to),
// MKD of the remote folder, the change into it, then for each visible, readable entry of
// the local folder in its order an upload, or for a sub-folder a nested UploadDirectory,
// then the change back. Symbolic links are skipped, so a link that leads back up the tree
// cannot make the walk endless. The first failure (a folder that exists already, a
// refused upload) stops the whole tree, which then ends failed with that reply.
#include "framework/base/FolderItem.h"
#include "ftp/FTPQueue.h"

class UploadDirectory : public FTPQueue {
public:
    UploadDirectory(const QString& path, const fw::FolderItemPtr& folder, bool custom, bool text);

    fw::FolderItemPtr LocalFolder() const { return myFolder; }
    // The path as given, then the absolute path that the server reported for the new folder.
    QString RemotePath() const { return myPath; }
    bool CustomMode() const { return myCustom; }
    bool IsText() const { return myText; }

protected:
    void Event_Initialize() override;

private:
    void ProcessFolder();

    QString myPath;
    fw::FolderItemPtr myFolder;
    bool myCustom;
    QString myInitial;
    bool myFinished = false;
    bool myText;
};
