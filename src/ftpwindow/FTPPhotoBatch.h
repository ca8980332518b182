#pragma once
// One photo batch of the FTP window: the queue of its uploads, the account of the photos
// it was asked to send (each sent once all its uploads went), and how the window's
// buttons stood when it began. Every remote folder of the batch is built from the folder
// the window shows when the photo is queued, never from where the connection stands; the
// thumbnail folder and whether the copies go are what the batch was asked as it began.
#include "core/BatchAccount.h"
#include "framework/base/FolderItem.h"
#include "ftp/FTPForward.h"

#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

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

    // The replies of make-folder entries refused although the upload after them went into
    // the folder: the folder was there already, as it is for every photo after the first.
    QSet<const FTPResponse*> FoldersThatExisted() const;
    // The batch's last message, or empty when every photo went.
    QString ClosingMessage() const { return myAccount->ClosingMessage(); }
    // The photos all of whose files are on the server.
    int SentCount() const { return myAccount->SentCount(); }
    // Called each time the last file of a photo has gone (while the queue lives, also once
    // the batch is gone).
    void OnPhotoSent(std::function<void()> sent) { *myOnSent = std::move(sent); }

private:
    void Into(const QString& folder, const fw::FolderItemPtr& file);
    struct FolderEntry {
        FTPActionPtr make, upload;
    };
    std::vector<FolderEntry> myFolders;
    // Shared with the queue's completion handler, which may outlive the batch.
    std::shared_ptr<BatchAccount> myAccount = std::make_shared<BatchAccount>();
    std::shared_ptr<std::function<void()>> myOnSent = std::make_shared<std::function<void()>>();
    int myPhoto = -1;
};
