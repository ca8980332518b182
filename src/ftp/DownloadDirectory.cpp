/*
 * Builds the download of a folder from replies as they arrive. Initialising queues the request for
 * the current folder and the listing; the first folder reported becomes the one to return to, and
 * the listing queues one item for each accepted file or sub-folder. Local folders are made before
 * anything is queued into them, and a failure to make one is recorded on the queue.
 */
#include "ftp/DownloadDirectory.h"

#include "framework/base/EventLoop.h"
#include "ftp/FTPEvents.h"
#include "ftp/FTPListItem.h"
#include "ftp/FTPListing.h"
#include "ftp/FTPResponse.h"
#include "ftp/LocalFiles.h"

namespace {
// An existing folder counts as success, so the call can be repeated for the same folder, as the
// constructor and the GotDirectory handler do.
bool makeFolder(const fw::FolderItem& folder) {
    return folder.Directory() || fw::FolderItem(folder.Path()).CreateAsFolder();
}
// A null folder is replaced by an item with an empty path, so that a reply can still be made.
FTPResponsePtr folderFailure(const fw::FolderItemPtr& folder) {
    return LocalFiles::Failure(QStringLiteral("Cannot create local folder"),
                               folder ? *folder : fw::FolderItem(std::filesystem::path()));
}
} // namespace

DownloadDirectory::DownloadDirectory(const QString& path, const fw::FolderItemPtr& folder, TransferMode mode)
    : myPath(path), myFolder(folder), myMode(mode) {
    // The result is ignored here; the GotDirectory handler tries again and records the failure.
    if (myFolder) makeFolder(*myFolder);
    Own.GotDirectory = [this](const QString& folder) {
        if (!myInitial.isEmpty()) return;
        myInitial = folder;
        // The local folder may have gone, or never have been made, since the queue was filled.
        if (!myFolder || !makeFolder(*myFolder)) RecordFailure(folderFailure(myFolder), myPath);
    };
    Own.ListReceived = [this](const FTPListingPtr& listing, bool) { ProcessList(listing); };
    Own.ProtocolError = [this](const FTPResponsePtr&) { StopWalk(myInitial); };
}

void DownloadDirectory::Event_Initialize() {
    FTPQueue::Event_Initialize();
    SetName(QStringLiteral("DOWNLOAD"));
    GetDirectory();
    ListFiles(myPath, false);
}

void DownloadDirectory::ProcessList(const FTPListingPtr& listing) {
    const FTPListingPtr visible = listing->VisibleFiles();
    // Checked on every pass, because RetrieveDirectory can record a failure in the middle of the
    // listing.
    for (int i = 0; i < visible->Count() && !WalkStopped(); ++i) {
        const FTPListItemPtr entry = visible->Item(i);
        if (TakesName(entry->Name(), entry->Path())) {
            if (entry->IsFile()) {
                DownloadFile(entry->Path(), myFolder->Child(entry->Name()), myMode);
            } else if (entry->IsDirectory() && RetrieveDirectory(entry)) {
                // The qualifier is needed: inside this class the bare name DownloadDirectory means
                // the class itself, not the queue's method.
                FTPQueue::DownloadDirectory(entry->Path(), myFolder->Child(entry->Name()), myMode);
            }
        }
        fw::backgroundTask();
    }
    if (!WalkStopped()) ReturnTo(myInitial);
}

bool DownloadDirectory::RetrieveDirectory(const FTPListItemPtr& entry) {
    const fw::FolderItemPtr child = myFolder->Child(entry->Name());
    if (makeFolder(*child)) return true;
    // Recorded against the remote path of the sub-folder, while the reply names the local one.
    RecordFailure(folderFailure(child), entry->Path());
    return false;
}

void DownloadDirectory::RaiseSuccess(const FTPEvents& events) {
    if (events.DirectoryComplete) events.DirectoryComplete(myPath, myFolder, CustomMode(), IsText(), false);
}
