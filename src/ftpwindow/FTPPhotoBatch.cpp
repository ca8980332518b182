/*
 * Turns each prepared photo into entries of one upload queue and follows them through the queue's
 * events. Begin picks the photo that the next Queue call books its remote paths on, so it must
 * come first. A completed upload is reported to the account by its path, so the booked path has to
 * be the same. The handlers hold shared state, not the batch itself.
 */
#include "ftpwindow/FTPPhotoBatch.h"

#include "ftp/FTPAction.h"
#include "ftp/FTPListing.h"
#include "ftp/FTPModule.h"
#include "ftp/FTPQueue.h"
#include "ftp/FolderLeftovers.h"
#include "ftp/UploadAction.h"
#include "preparation/PhotoBatch.h"

#include <algorithm>

namespace {
// The entry queued by the call just before, so it is asked for before anything else is queued; nil
// when the queue is empty or its last entry is no FTPAction.
FTPActionPtr lastQueued(const FTPQueue& queue) {
    return queue.Count() > 0 ? std::dynamic_pointer_cast<FTPAction>(queue.Item(queue.Count() - 1)) : nullptr;
}

QString remotePath(const QString& folder, const fw::FolderItemPtr& file) {
    return FTPModule::RelativeToAbsolute(folder, file ? file->Name() : QString());
}
} // namespace

FTPPhotoBatch::FTPPhotoBatch() : queue(FTPSequence::New<FTPQueue>()) {
    // Each upload of the queue that went counts for its photo.
    queue->Events.FileComplete = [account = myAccount,
                                  onSent = myOnSent](const QString& path, const fw::FolderItemPtr&,
                                                     const QByteArray&, bool, bool, bool upload, bool) {
        if (upload && account->Sent(path) && *onSent) (*onSent)();
    };
    // Raised for the items that succeeded only.
    queue->Events.OperationCompleted = [outcomes = myOutcomes](const FTPObjectPtr& done) {
        for (auto it = outcomes->begin(); it != outcomes->end(); ++it) {
            if (it->first != done) continue;
            // Moved out and erased before the call, so that tell may change the list; the return
            // then leaves the loop without using the invalid iterator.
            auto [action, tell] = std::move(*it);
            outcomes->erase(it);
            tell(*action);
            return;
        }
    };
}

// Here, where the photos' batch is whole: a batch dropped while photos are still prepared
// waits for none of them, as the end of their preparation does not.
FTPPhotoBatch::~FTPPhotoBatch() = default;

void FTPPhotoBatch::Begin(const QString& photo) {
    myPhoto = myAccount->Photo(photo);
}

// With a thumbnail and a copy in separate sub-folders, the first photo queues eight entries: three
// listings, the web photo, then a make-folder and an upload for each sub-folder. The second queues
// five, its folders being listed already.
void FTPPhotoBatch::Queue(const fw::FolderItemPtr& webPhoto, const fw::FolderItemPtr& thumbnail,
                          const fw::FolderItemPtr& highResolution, const QString& folder,
                          const QString& thumbnailFolder) {
    const bool withThumbnail = thumbnail && thumbnail->Exists();
    const QString thumbnails = FTPModule::RelativeToAbsolute(folder, thumbnailFolder);
    const QString copies = FTPModule::RelativeToAbsolute(folder, "pwg_high");
    // The first photo's folders are listed one after the other, in one text mode.
    List(folder);
    if (withThumbnail) List(thumbnails);
    if (highResolution) List(copies);
    Upload(folder, webPhoto);
    myAccount->Needs(myPhoto, remotePath(folder, webPhoto));
    if (withThumbnail) Into(thumbnails, thumbnail);
    if (highResolution) Into(copies, highResolution);
}

// The record is shared between the listing's outcome and the folder's uploads: they are given it
// still unfilled, and it is filled once the listing succeeds.
void FTPPhotoBatch::List(const QString& folder) {
    if (myLeftovers.contains(folder)) return;
    auto leftovers = std::make_shared<FolderLeftovers>();
    myLeftovers.insert(folder, leftovers);
    queue->ListFiles(folder, false);
    myListings.push_back(lastQueued(*queue));
    myOutcomes->emplace_back(myListings.back(), [leftovers](const FTPAction& listing) {
        if (const auto* result = std::get_if<FTPListingPtr>(&listing.Result()); result && *result)
            leftovers->Listed(**result);
    });
}

void FTPPhotoBatch::Upload(const QString& folder, const fw::FolderItemPtr& file) {
    queue->UploadFile(file, folder, file->Name(), TransferMode::ByExtension);
    if (const auto upload = std::dynamic_pointer_cast<UploadAction>(lastQueued(*queue)))
        upload->SetFolderLeftovers(myLeftovers.value(folder));
}

void FTPPhotoBatch::Into(const QString& folder, const fw::FolderItemPtr& file) {
    // Worked out before this entry is added below, else no folder would count as first.
    const bool first = std::none_of(myFolders.begin(), myFolders.end(),
                                    [&](const FolderEntry& entry) { return entry.folder == folder; });
    queue->CreateDirectory(folder);
    FolderEntry entry{folder, lastQueued(*queue), nullptr};
    // A folder made now holds nothing, where its listing could not tell (it was not there).
    if (const auto leftovers = myLeftovers.value(folder); first && leftovers)
        myOutcomes->emplace_back(entry.make, [leftovers](const FTPAction&) { leftovers->Made(); });
    Upload(folder, file);
    entry.upload = lastQueued(*queue);
    myFolders.push_back(entry);
    myAccount->Needs(myPhoto, remotePath(folder, file));
}

// A refused make-folder is quiet only while its paired upload has not failed: when both fail, the
// refusal may be the cause and stays out of the set.
QSet<const FTPResponse*> FTPPhotoBatch::QuietFailures() const {
    QSet<const FTPResponse*> quiet;
    for (const FolderEntry& entry : myFolders)
        if (entry.make && entry.make->Failed() && entry.upload && !entry.upload->Failed())
            quiet.insert(entry.make->LastResponse().get());
    for (const FTPActionPtr& listing : myListings)
        if (listing && listing->Failed()) quiet.insert(listing->LastResponse().get());
    return quiet;
}
