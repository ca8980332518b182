/*
 * Walks a local folder as a chain of queue events, where the reply to one step queues the next.
 * The path the server reports for the new folder replaces the given one, and the change into it
 * starts the pass that queues the entries.
 */
#include "ftp/UploadDirectory.h"

#include "framework/base/EventLoop.h"
#include "ftp/FTPEvents.h"
#include "ftp/FTPModule.h"
#include "ftp/LocalFiles.h"

UploadDirectory::UploadDirectory(const QString& path, const fw::FolderItemPtr& folder, TransferMode mode)
    : myPath(path), myFolder(folder), myMode(mode) {
    // Only the first folder reported is kept, as the one to come back to.
    Own.GotDirectory = [this](const QString& folder) {
        if (myInitial.isEmpty()) myInitial = folder;
    };
    Own.DirectoryCreated = [this](const QString& created) {
        myPath = created;
        ChangeDirectory(created);
    };
    Own.ChangedDirectory = [this](const QString&, bool) {
        if (!myFinished) ProcessFolder();
    };
    Own.ProtocolError = [this](const FTPResponsePtr&) {
        myFinished = true;
        StopWalk(myInitial);
    };
}

void UploadDirectory::Event_Initialize() {
    FTPQueue::Event_Initialize();
    SetName(QStringLiteral("UPLOAD"));
    GetDirectory();
    CreateDirectory(myPath);
}

void UploadDirectory::ProcessFolder() {
    const int count = myFolder ? myFolder->Count() : 0;
    // Items are numbered from 1. A nil folder counts as empty: nothing is uploaded and the walk
    // goes straight back.
    for (int i = 1; i <= count; ++i) {
        const fw::FolderItemPtr entry = myFolder->Item(i);
        if (!entry || entry->Name().startsWith(QLatin1Char('.')) || entry->IsAlias() || !entry->IsReadable())
            continue;
        const QString remote = FTPModule::RelativeToAbsolute(myPath, entry->Name());
        if (!TakesName(entry->Name(), remote)) continue;
        if (entry->Directory()) {
            UploadFolder(entry, remote, myMode);
        } else if (LocalFiles::CanRead(*entry)) {
            UploadFile(entry, remote, myMode);
        }
        fw::backgroundTask();
    }
    // Set before the change back is queued, so that arriving in myInitial does not start the pass
    // again.
    myFinished = true;
    ReturnTo(myInitial);
}

void UploadDirectory::RaiseSuccess(const FTPEvents& events) {
    if (events.DirectoryComplete) events.DirectoryComplete(myPath, myFolder, CustomMode(), IsText(), true);
}
