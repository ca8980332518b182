/*
 * Fills its own queue as replies arrive. Initialising queues the request for the current folder
 * and the listing; the listing, once received, queues the deletions and the change back. The
 * callbacks set on Own in the constructor connect these stages.
 */
#include "ftp/DeleteDirectory.h"

#include "framework/base/EventLoop.h"
#include "ftp/DeleteAction.h"
#include "ftp/FTPListItem.h"
#include "ftp/FTPListing.h"

DeleteDirectory::DeleteDirectory(const QString& path) : myPath(path) {
    Own.GotDirectory = [this](const QString& folder) {
        // Only the first folder reported is kept, so a later report cannot change where the walk
        // returns to.
        if (myInitial.isEmpty()) myInitial = folder;
    };
    Own.ListReceived = [this](const FTPListingPtr& listing, bool) { ProcessList(listing); };
    Own.ProtocolError = [this](const FTPResponsePtr&) { StopWalk(myInitial); };
}

void DeleteDirectory::Event_Initialize() {
    FTPQueue::Event_Initialize();
    SetName(QStringLiteral("DELETE"));
    GetDirectory();
    ListFiles(myPath, false);
}

void DeleteDirectory::ProcessList(const FTPListingPtr& listing) {
    const FTPListingPtr visible = listing->VisibleFiles();
    for (int i = 0; i < visible->Count(); ++i) {
        const FTPListItemPtr entry = visible->Item(i);
        if (TakesName(entry->Name(), entry->Path())) Delete(entry->Path(), entry->IsDirectory());
        fw::backgroundTask();
    }
    // Queued after the entries, because RMD removes only an empty folder.
    Perform(std::make_shared<DeleteAction>(listing->Path(), true));
    ReturnTo(myInitial);
}

void DeleteDirectory::RaiseSuccess(const FTPEvents& events) {
    if (events.DeleteSuccess) events.DeleteSuccess(myPath, true);
}
