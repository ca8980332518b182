#pragma once
// One photo batch of the FTP window: the queue of its uploads, the account of the photos
// it was asked to send (each sent once all its uploads went), and how the window's
// buttons stood when it began. Every remote folder of the batch is built from the folder
// the window shows when the photo is queued, never from where the connection stands; the
// thumbnail folder and whether the copies go are what the batch was asked as it began.
// Before the first upload into each of its folders the batch lists that folder (and makes
// it, for a sub-folder), so that its uploads ask after no temporary or aside file the folder
// does not hold.
#include "core/BatchAccount.h"
#include "framework/base/FolderItem.h"
#include "ftp/FTPForward.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class FolderLeftovers;
class FTPQueue;
class FTPResponse;
namespace ModulePrepPhoto {
class BatchFolder;
class PhotoBatch;
} // namespace ModulePrepPhoto

class FTPPhotoBatch {
public:
    FTPPhotoBatch();
    ~FTPPhotoBatch();

    std::shared_ptr<FTPQueue> queue;
    // True from the start until every selected photo was prepared (or the batch stopped).
    bool preparing = true;
    // The photos, what the batch was asked and the photos still to be prepared on the work
    // queue, while the batch prepares them.
    std::unique_ptr<ModulePrepPhoto::PhotoBatch> photos;
    // Where the photos were prepared: the socket reads each file only when its turn comes,
    // long after the photos are all prepared, so the folder stays as long as the batch.
    std::shared_ptr<ModulePrepPhoto::BatchFolder> files;
    // "Annuler" was pressed: nothing more of the batch is prepared or handed to the socket.
    bool aborted = false;
    // The two buttons whose state the selection does not give, and the transfer button's
    // caption, as the batch found them.
    bool transferEnabled = true, createEnabled = true;
    QString caption;

    // A selected photo about to be prepared, under the name the last message gives it:
    // the uploads queued until the next one are its own.
    void Begin(const QString& photo);
    // Queues the uploads of the photo begun last into `folder`: the web photo there, the
    // thumbnail into its sub-folder `thumbnailFolder` and, when `highResolution` is given,
    // the copy into "pwg_high"; each sub-folder is made first (refused when it exists).
    void Queue(const fw::FolderItemPtr& webPhoto, const fw::FolderItemPtr& thumbnail,
               const fw::FolderItemPtr& highResolution, const QString& folder,
               const QString& thumbnailFolder);

    // The replies of failures the user is not shown: make-folder entries refused although
    // the upload after them went into the folder (the folder was there already, as it is for
    // every photo after the first), and the batch's listings of its folders, which only
    // spare its uploads questions (a sub-folder not there yet cannot be listed).
    QSet<const FTPResponse*> QuietFailures() const;
    // The batch's last message, or empty when every photo went.
    QString ClosingMessage() const { return myAccount->ClosingMessage(); }
    // The photos all of whose files are on the server.
    int SentCount() const { return myAccount->SentCount(); }
    // Called each time the last file of a photo has gone (while the queue lives, also once
    // the batch is gone).
    void OnPhotoSent(std::function<void()> sent) { *myOnSent = std::move(sent); }

private:
    void Into(const QString& folder, const fw::FolderItemPtr& file);
    // Queues the upload of `file` into `folder`, told what the folder's listing showed.
    void Upload(const QString& folder, const fw::FolderItemPtr& file);
    // The first time: queues the listing of `folder`.
    void List(const QString& folder);
    struct FolderEntry {
        QString folder;
        FTPActionPtr make, upload;
    };
    std::vector<FolderEntry> myFolders;
    std::vector<FTPActionPtr> myListings;
    QHash<QString, std::shared_ptr<FolderLeftovers>> myLeftovers;
    // What a listing, or the first making of a folder, tells once it succeeded; shared with
    // the queue's handler.
    using Outcomes = std::vector<std::pair<FTPActionPtr, std::function<void(const FTPAction&)>>>;
    std::shared_ptr<Outcomes> myOutcomes = std::make_shared<Outcomes>();
    // Shared with the queue's completion handler, which may outlive the batch.
    std::shared_ptr<BatchAccount> myAccount = std::make_shared<BatchAccount>();
    std::shared_ptr<std::function<void()>> myOnSent = std::make_shared<std::function<void()>>();
    int myPhoto = -1;
};
