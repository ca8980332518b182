// The photo batch: the selected photos of the main window are prepared into their three
// files on the work queue, several at once, and taken back in their order; the photo
// sender queues each photo's uploads on the batch's own queue, which goes to the socket as
// soon as it holds work, so the first photo is sent while the next ones are prepared. The
// transfer button and the bar count the photos whose files are all on the server. After
// the queue has run, the failures it recorded are shown together; however a batch ends,
// its last message names the photos that were not sent, those that could not be prepared
// among them. A batch stopped by "Annuler" gives it as it stops: what the server still
// answers for its cut command, and the listing that follows, are no batch's.
#include "core/App.h"
#include "framework/Implicit.h"
#include "framework/base/EventLoop.h"
#include "framework/base/Testing.h"
#include "ftp/FTPQueue.h"
#include "ftp/FTPResponse.h"
#include "ftp/FTPSocket.h"
#include "ftpwindow/FTPPhotoBatch.h"
#include "ftpwindow/WXuFTP.h"
#include "mainwindow/MyFile_LBNodeArray.h"
#include "mainwindow/SelectedPhotos.h"
#include "preparation/PhotoBatch.h"

#include <QSet>
#include <QTimer>

void WXuFTP::BtnTransfertPict_Action() {
    MTraiterToutLePaquet();
}

void WXuFTP::MTraiterToutLePaquet() {
    const std::shared_ptr<MyFile_LBNodeArray> photos = App().PPListeFichiers;
    const int n = photos ? photos->CompteSelect() : 0;
    if (n < 1) {
        fw::MsgBox(App().Dico("KNoFiles", "Pas de fichier à traiter !"));
        return;
    }
    // A queue handed to a socket that is not ready would be dropped: no photo is prepared
    // for nothing.
    if (Preparing()) return;
    if (!CheckSessionReady()) return;

    // The window stays until this loop ends, also when it closes meanwhile.
    const auto keep = keepAlive();
    auto batch = std::make_shared<FTPPhotoBatch>();
    myBatch = batch;
    Queue = batch->queue;
    PG_Progess = true;
    PGExec->SetMaximum(n);
    SetMouseCursor(WaitCursor);
    batch->transferEnabled = BtnTransfertPict->Enabled();
    batch->createEnabled = BtnCreerFolder->Enabled();
    batch->caption = BtnTransfertPict->Caption();
    DisableBatchCommands();
    ShowPhotosSent(n);
    std::weak_ptr<WXuFTP> window = Self();
    std::weak_ptr<FTPPhotoBatch> counted = batch;
    batch->OnPhotoSent([window, counted, n] {
        const auto w = window.lock();
        if (w && !w->IsClosed() && w->myBatch && w->myBatch == counted.lock()) w->ShowPhotosSent(n);
    });

    // The photos as the list has them now and everything the batch was asked, read once:
    // the main window stays live meanwhile, and may close. Every photo goes through this
    // window, to its site, whatever site is chosen and whatever transfer window opens.
    batch->photos = std::make_unique<ModulePrepPhoto::PhotoBatch>(
        std::shared_ptr<ModulePrepPhoto::PhotoSender>(keep, this), SelectedPhotos(*photos),
        ModulePrepPhoto::BatchChoices::Read());
    batch->files = batch->photos->Folder();
    const int count = batch->photos->Count();
    // Shown from the start, so that "Annuler" also stops the photos still to be prepared.
    ShowProgress();

    int taken = 0;
    for (; taken < count; ++taken) {
        const std::optional<ModulePrepPhoto::PreparedPhoto> prepared = batch->photos->Take(taken);
        // A closed window dropped the batch, which lets go of what still runs.
        if (IsClosed() || myBatch != batch) return;
        if (!prepared) break;
        // A photo that could not be prepared gets no upload: the account names it.
        batch->Begin(batch->photos->At(taken).shown);
        if (prepared->ready) {
            batch->photos->Send(taken, *prepared); // FTP publishes no tags, comment, author or date
            if (IsClosed() || myBatch != batch) return;
            HandQueue();
        }
    }
    // The photos "Annuler" left unprepared are not sent either.
    for (int i = taken; i < count; ++i)
        batch->Begin(batch->photos->At(i).shown);
    batch->photos.reset(); // waits for no preparation still running

    batch->preparing = false;
    RestoreBatchCommands();
    SetMouseCursor(StandardPointer);
    StartUploads();
}

// "Transfert k / n Photos", k the photos whose files are all on the server; the bar with it.
void WXuFTP::ShowPhotosSent(int n) {
    const int sent = myBatch ? myBatch->SentCount() : 0;
    BtnTransfertPict->SetCaption(App().Dico("KMsgTransfert", "Transfert ") + " " + QString::number(sent) +
                                 " / " + QString::number(n) + " " + App().Dico("KMsgPhotos", " Photo") + "s");
    BtnTransfertPict->Refresh();
    PGExec->SetMaximum(n);
    PGExec->SetValue(sent);
    PGExec->Refresh();
}

// Gives the batch's queue to the socket when it holds uploads and the socket is free:
// a busy socket (running the queue already, among others) would drop it.
void WXuFTP::HandQueue() {
    if (!myBatch || myBatch->aborted) return;
    if (myBatch->queue->Count() == 0 || !SessionReady()) return;
    MyFTPSocket->Perform(myBatch->queue);
}

// Whether the queue still runs is asked of the socket, never remembered: a lost
// connection, a time-out or an abort ends it without its completion event.
void WXuFTP::StartUploads() {
    if (!myBatch || myBatch->preparing) return;
    // A stopped batch waits for nothing the socket still does: the listing after the abort
    // and the replies to its cut command belong to no batch.
    if (myBatch->aborted) {
        EndBatch();
        return;
    }
    // The batch's queue or what the user started meanwhile runs: its end (EndBatch) comes
    // back here.
    if (MyFTPSocket->IsBusy()) return;
    const std::shared_ptr<FTPQueue> queue = myBatch->queue;
    if (queue->Count() > 0 && SessionReady()) {
        HandQueue();
        return;
    }
    if (queue->Count() == 0 && queue->HasStarted() && SessionReady()) {
        // The last uploads ended while the last photos were prepared: the queue's end,
        // held until now, ends the batch.
        MyFTPSocket_QueueCompleted(queue);
        return;
    }
    // Nothing was prepared, or the connection went while the photos were prepared: the
    // account says so.
    if (queue->Count() == 0 || !MyFTPSocket->LoggedIn()) EndBatch();
}

// "Annuler" stops the batch: the photos still to be prepared are not, and nothing more
// of it goes to the socket.
void WXuFTP::StopBatch() {
    if (!myBatch) return;
    myBatch->aborted = true;
    if (myBatch->photos) myBatch->photos->Cancel();
}

void WXuFTP::SendPhoto(const fw::FolderItemPtr& highResolution, const fw::FolderItemPtr& webPhoto,
                       const fw::FolderItemPtr& thumbnail, const QString& name, const QString& tagIds,
                       const QString& comment, const QString& author, const QString& date,
                       const fw::FileSum&) {
    SendImage(highResolution, webPhoto, thumbnail, name, tagIds, comment, author, date);
}

void WXuFTP::SendImage(const fw::FolderItemPtr& highResolution, const fw::FolderItemPtr& webPhoto,
                       const fw::FolderItemPtr& thumbnail, const QString&, const QString&, const QString&,
                       const QString&, const QString&) {
    if (!webPhoto || !webPhoto->Exists()) {
        fw::MsgBox(App().Dico("KNoFileToSend", "PB : Rien à transférer !"));
        return;
    }
    // Only a batch of this window that is preparing its photos takes them.
    if (!myBatch || !myBatch->preparing || !myBatch->photos) return;
    // Every folder is the one the list shows: wherever an interrupted command left the
    // connection, nothing lands elsewhere. The rest is what the batch was asked as it began.
    const ModulePrepPhoto::BatchChoices& asked = myBatch->photos->Choices();
    myBatch->Queue(webPhoto, thumbnail, asked.highResolution ? highResolution : nullptr, myPath,
                   asked.thumbnailFolder);
}

void WXuFTP::DisableBatchCommands() {
    for (fw::PushButton* button :
         {BtnTransfertPict, BtnDelDir, BtnRenDir, BtnCreerFolder, BtnCopierSurBureau, BtnAutorisation})
        button->SetEnabled(false);
}

// The item buttons follow the selection again.
void WXuFTP::RestoreBatchCommands() {
    if (!myBatch) return;
    BtnTransfertPict->SetEnabled(myBatch->transferEnabled);
    BtnCreerFolder->SetEnabled(myBatch->createEnabled);
    FollowSelection();
}

bool WXuFTP::Preparing() const {
    return myBatch && myBatch->preparing;
}

bool WXuFTP::PreparingWith(const std::shared_ptr<FTPQueue>& queue) const {
    return Preparing() && myBatch->queue == queue;
}

bool WXuFTP::BatchRunning() const {
    return myBatch != nullptr;
}

void WXuFTP::EndBatch() {
    if (Preparing()) {
        // While the photos are prepared the batch's own loop ends it; once the session is
        // gone none of them can go, so none more is prepared.
        if (!MyFTPSocket->LoggedIn() && myBatch->photos) myBatch->photos->Cancel();
        return;
    }
    if (myBatch && !myBatch->aborted && myBatch->queue->Count() > 0 && MyFTPSocket->LoggedIn()) {
        // Uploads still to go: they go once the socket is free, be it running the queue
        // itself or what the user started meanwhile.
        if (MyFTPSocket->IsIdle()) StartUploads();
        return;
    }
    PG_Progess = false;
    FollowSelection();
    FinishBatch();
}

void WXuFTP::FinishBatch() {
    if (!myBatch || myBatch->preparing) return;
    const std::shared_ptr<FTPPhotoBatch> batch = std::move(myBatch);
    BtnTransfertPict->SetCaption(batch->caption);
    PGExec->SetValue(0);
    // Shown once the socket's event that ended the batch is over.
    if (const QString message = batch->ClosingMessage(); !message.isEmpty())
        QTimer::singleShot(0, [message] { fw::MsgBox(message); });
    SiteWorkEnded();
}

void WXuFTP::ShowQueueFailures(const std::shared_ptr<FTPQueue>& queue) {
    if (!queue) return;
    QSet<const FTPResponse*> quiet;
    if (myBatch && myBatch->queue == queue) quiet = myBatch->QuietFailures();
    // Each line names the remote item first, then the server's reply about it.
    QStringList texts;
    const std::vector<FTPResponsePtr>& replies = queue->Errors();
    const std::vector<QString>& items = queue->ErrorItems();
    for (size_t i = 0; i < replies.size(); ++i) {
        const FTPResponsePtr& reply = replies[i];
        if (!reply || quiet.contains(reply.get())) continue;
        const QString item = i < items.size() ? items[i] : QString();
        texts << (item.isEmpty() ? reply->Text() : item + " : " + reply->Text());
    }
    if (!texts.isEmpty()) ShowError("Protocol Error", texts.join('\n'));
}
