#pragma once
// Deletes a remote folder with everything in it: PWD (the folder to come back to), a
// listing of the folder (which changes into it), then for each visible entry in listing
// order a DELE, or for a sub-folder a nested DeleteDirectory, then RMD of the folder and
// the change back. A link is deleted with DELE, never followed. A listed name that is not
// a single path component is skipped and kept as a failure, so nothing outside the chosen
// folder is ever deleted; the walk goes on and ends failed. The first failure of the
// server stops the whole tree: nothing more is sent but the change back, and the queue
// ends failed with that reply.
#include "ftp/FTPQueue.h"

class DeleteDirectory : public FTPQueue {
public:
    QString RemoteItem() const override { return myPath; }
    explicit DeleteDirectory(const QString& path);
    // The folder as the caller wrote it.
    QString RemotePath() const { return myPath; }

    // The first failure stops the whole tree, which then fails with it.
    FTPResponsePtr Failure() const override { return FirstFailure(); }
    // DeleteSuccess.
    void RaiseSuccess(const FTPEvents& events) override;

protected:
    void Event_Initialize() override;

private:
    void ProcessList(const FTPListingPtr& listing);

    QString myPath;
    QString myInitial;
};
