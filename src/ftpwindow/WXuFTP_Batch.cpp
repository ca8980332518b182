// The photo batch: the selected photos of the main window are prepared into their three
// files on the work queue, several at once, and taken back in their order; the photo
// sender queues each photo's uploads on the batch's own queue, which goes to the socket as
// soon as it holds work, so the first photo is sent while the next ones are prepared. After
// the queue has run, the failures it recorded are shown together.
#include "core/App.h"
#include "framework/Implicit.h"
#include "framework/base/EventLoop.h"
#include "framework/base/Testing.h"
#include "ftp/FTPAction.h"
#include "ftp/FTPQueue.h"
#include "ftp/FTPResponse.h"
#include "ftp/FTPSocket.h"
#include "ftpwindow/WXuFTP.h"
#include "mainwindow/MyFile_LBNodeArray.h"
#include "preparation/ModulePrepPhoto_Traite.h"
#include "preparation/NotSentList.h"
#include "preparation/PhotoPipeline.h"

#include <QSet>

namespace {

// A make-folder entry of the batch and the upload queued into that folder after it.
struct FolderEntry {
    FTPActionPtr make, upload;
};

FTPActionPtr lastQueued(const FTPQueue& queue) {
    return queue.Count() > 0 ? std::dynamic_pointer_cast<FTPAction>(queue.Item(queue.Count() - 1)) : nullptr;
}

// The main window's "Transfert Photo HD", read by name as each photo is queued.
bool highResolutionTicked() {
    auto main = fw::ImplicitInstance("Wimage");
    auto* box = main ? main->control<fw::CheckBox>("CheckHighResol") : nullptr;
    return box && box->Value();
}

} // namespace

struct WXuFTP::PhotoBatch {
    std::shared_ptr<FTPQueue> queue = FTPSequence::New<FTPQueue>();
    bool preparing = true;
    std::vector<FolderEntry> folders;
    std::unique_ptr<ModulePrepPhoto::PhotoPipeline> pipeline;
    // "Annuler" was pressed while the photos were prepared.
    bool aborted = false;
    // The photos in the batch's order, as the last message names them, and the last upload
    // queued for each: nil for a photo not prepared, or not yet.
    QStringList shown;
    std::vector<FTPActionPtr> lastUploads;

    // The photos not prepared and, after "Annuler", those of which not every file arrived.
    // A refused upload of a batch that ran to its end is in the failures' sheet already.
    QStringList NotSent() const {
        QStringList names;
        for (int i = 0; i < shown.size(); ++i) {
            const FTPActionPtr& upload = lastUploads[size_t(i)];
            const FTPResponsePtr reply = upload ? upload->LastResponse() : nullptr;
            if (!upload || (aborted && (upload->Failed() || !reply || reply->Code() / 100 != 2)))
                names << shown.at(i);
        }
        return names;
    }
    // The two buttons whose state the selection does not give, as the batch found them.
    bool transferEnabled = true, createEnabled = true;

    // Queues the making of the sub-folder `name` and the upload of `file` into `folder`.
    void Into(const QString& name, const fw::FolderItemPtr& file, const QString& folder) {
        queue->CreateDirectory(name);
        FolderEntry entry{lastQueued(*queue), nullptr};
        queue->UploadFile(file, folder, file ? file->Name() : QString(), TransferMode::ByExtension);
        entry.upload = lastQueued(*queue);
        folders.push_back(entry);
    }

    // The replies of make-folder entries refused although the upload after them went into
    // the folder: the folder was there already, as it is for every photo after the first.
    QSet<const FTPResponse*> FoldersThatExisted() const {
        QSet<const FTPResponse*> existed;
        for (const FolderEntry& entry : folders)
            if (entry.make && entry.make->Failed() && entry.upload && !entry.upload->Failed())
                existed.insert(entry.make->LastResponse().get());
        return existed;
    }
};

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

    const auto keep = keepAlive();
    auto batch = std::make_shared<PhotoBatch>();
    myBatch = batch;
    Queue = batch->queue;
    PG_Progess = true;
    PGExec->SetValue(0);
    PGExec->SetMaximum(n);
    SetMouseCursor(WaitCursor);
    batch->transferEnabled = BtnTransfertPict->Enabled();
    batch->createEnabled = BtnCreerFolder->Enabled();
    DisableBatchCommands();

    // The photos as the list has them now: the main window stays live meanwhile.
    std::vector<ModulePrepPhoto::PhotoPipeline::Photo> chosen;
    for (int i = 1; i <= photos->Count(); ++i) {
        const MyFile_LBNodePtr node = photos->CellSelected(i) ? photos->GetNode(i) : nullptr;
        if (!node) continue;
        chosen.push_back({node->NodeFolder ? node->NodeFolder->NativePath() : QString(), node->NewName});
        batch->shown << (node->NodeFolder ? node->NodeFolder->Name() : node->NewName.trimmed());
    }
    const int count = int(chosen.size());
    batch->lastUploads.resize(chosen.size());
    const std::vector<ModulePrepPhoto::PhotoPipeline::Photo> names = chosen;
    batch->pipeline = std::make_unique<ModulePrepPhoto::PhotoPipeline>(
        std::move(chosen), ModulePrepPhoto::PreparationSettings::Now());
    // Shown from the start, so that "Annuler" also stops the photos still to be prepared.
    ShowProgress();

    for (int i = 0; i < count; ++i) {
        BtnTransfertPict->SetCaption(App().Dico("KMsgTransfert", "Transfert ") + " " +
                                     QString::number(i + 1) + " / " + QString::number(n) + " " +
                                     App().Dico("KMsgPhotos", " Photo") + "s");
        const std::optional<ModulePrepPhoto::PreparedPhoto> prepared = batch->pipeline->Take(i);
        if (IsClosed()) {
            ModulePrepPhoto::PhotoPipeline::Release(std::move(batch->pipeline));
            return;
        }
        if (!prepared) break;
        if (prepared->ready) {
            const int before = batch->queue->Count();
            // FTP publishes no tags, comment, author or date.
            ModulePrepPhoto::SendPrepared(prepared->files, names[size_t(i)].name, {}, {}, {}, {});
            if (batch->queue->Count() > before) batch->lastUploads[size_t(i)] = lastQueued(*batch->queue);
            if (!batch->aborted && MyFTPSocket->IsIdle() && batch->queue->Count() > 0 && SessionReady())
                MyFTPSocket->Perform(batch->queue);
        }
        PGExec->SetValue(i + 1);
    }
    ModulePrepPhoto::PhotoPipeline::Release(std::move(batch->pipeline));

    batch->preparing = false;
    RestoreBatchCommands();
    SetMouseCursor(StandardPointer);
    PGExec->SetValue(0);
    if (batch->aborted) {
        // The abort ends the batch when it has gone through.
        if (MyFTPSocket->IsIdle()) EndBatch();
        ShowNotSent(*batch);
        return;
    }
    if (MyFTPSocket->IsBusy()) return; // the queue runs on; its end ends the batch

    if (batch->queue->Count() > 0 && CheckSessionReady()) {
        MyFTPSocket->Perform(batch->queue);
        return;
    }
    if (batch->queue->HasStarted() && SessionReady()) {
        // The last uploads ended while the last photos were prepared.
        MyFTPSocket_QueueCompleted(batch->queue);
        return;
    }
    PG_Progess = false;
    CloseProgress();
    FollowSelection();
    ShowNotSent(*batch);
}

void WXuFTP::ShowNotSent(const PhotoBatch& batch) {
    const QStringList notSent = batch.NotSent();
    if (!notSent.isEmpty()) fw::MsgBox(ModulePrepPhoto::NotSentMessage(notSent));
}

// "Annuler" during the batch also stops the photos still to be prepared.
void WXuFTP::StopPreparing() {
    if (!myBatch || !myBatch->preparing) return;
    myBatch->aborted = true;
    if (myBatch->pipeline) myBatch->pipeline->Cancel();
}

void WXuFTP::SendPhoto(const fw::FolderItemPtr& highResolution, const fw::FolderItemPtr& webPhoto,
                       const fw::FolderItemPtr& thumbnail, const QString& name, const QString& tagIds,
                       const QString& comment, const QString& author, const QString& date) {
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
    if (!myBatch || !myBatch->preparing) return;
    PhotoBatch& batch = *myBatch;
    batch.queue->UploadFile(webPhoto, myPath, webPhoto->Name(), TransferMode::ByExtension);
    // The sub-folders are made where the server stands, which every upload that changes
    // folder comes back to: the folder current when the photo is queued.
    if (thumbnail && thumbnail->Exists()) {
        const QString folder = MyFTPSocket->CurrentDirectory() + "/" + App().PPRedDossier;
        batch.Into(App().PPRedDossier, thumbnail, folder);
    }
    if (highResolutionTicked()) {
        const QString folder = MyFTPSocket->CurrentDirectory() + "/" + "pwg_high";
        batch.Into("pwg_high", highResolution, folder);
    }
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

void WXuFTP::EndBatch() {
    // While the photos are prepared the batch's own loop ends it.
    if (Preparing()) return;
    PG_Progess = false;
    FollowSelection();
}

void WXuFTP::ShowQueueFailures(const std::shared_ptr<FTPQueue>& queue) {
    if (!queue) return;
    QSet<const FTPResponse*> existed;
    std::shared_ptr<PhotoBatch> batch;
    if (myBatch && myBatch->queue == queue) {
        existed = myBatch->FoldersThatExisted();
        batch = std::move(myBatch);
    }
    // Each line names the remote item first, then the server's reply about it.
    QStringList texts;
    const std::vector<FTPResponsePtr>& replies = queue->Errors();
    const std::vector<QString>& items = queue->ErrorItems();
    for (size_t i = 0; i < replies.size(); ++i) {
        const FTPResponsePtr& reply = replies[i];
        if (!reply || existed.contains(reply.get())) continue;
        const QString item = i < items.size() ? items[i] : QString();
        texts << (item.isEmpty() ? reply->Text() : item + " : " + reply->Text());
    }
    if (!texts.isEmpty()) ShowError("Protocol Error", texts.join('\n'));
    if (batch) ShowNotSent(*batch);
}
