#include "ftpwindow/FTPPhotoBatch.h"

#include "ftp/FTPAction.h"
#include "ftp/FTPModule.h"
#include "ftp/FTPQueue.h"
#include "preparation/PhotoBatch.h"

namespace {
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
}

// Here, where the photos' batch is whole: a batch dropped while photos are still prepared
// waits for none of them, as the end of their preparation does not.
FTPPhotoBatch::~FTPPhotoBatch() = default;

void FTPPhotoBatch::Begin(const QString& photo) {
    myPhoto = myAccount->Photo(photo);
}

void FTPPhotoBatch::Queue(const fw::FolderItemPtr& webPhoto, const fw::FolderItemPtr& thumbnail,
                          const fw::FolderItemPtr& highResolution, const QString& folder,
                          const QString& thumbnailFolder) {
    queue->UploadFile(webPhoto, folder, webPhoto->Name(), TransferMode::ByExtension);
    myAccount->Needs(myPhoto, remotePath(folder, webPhoto));
    if (thumbnail && thumbnail->Exists())
        Into(FTPModule::RelativeToAbsolute(folder, thumbnailFolder), thumbnail);
    if (highResolution) Into(FTPModule::RelativeToAbsolute(folder, "pwg_high"), highResolution);
}

void FTPPhotoBatch::Into(const QString& folder, const fw::FolderItemPtr& file) {
    queue->CreateDirectory(folder);
    FolderEntry entry{lastQueued(*queue), nullptr};
    queue->UploadFile(file, folder, file->Name(), TransferMode::ByExtension);
    entry.upload = lastQueued(*queue);
    myFolders.push_back(entry);
    myAccount->Needs(myPhoto, remotePath(folder, file));
}

QSet<const FTPResponse*> FTPPhotoBatch::FoldersThatExisted() const {
    QSet<const FTPResponse*> existed;
    for (const FolderEntry& entry : myFolders)
        if (entry.make && entry.make->Failed() && entry.upload && !entry.upload->Failed())
            existed.insert(entry.make->LastResponse().get());
    return existed;
}
