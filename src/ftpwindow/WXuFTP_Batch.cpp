// The photo batch: every selected photo of the main window is prepared into its three
// files, whose uploads the photo sender queues on the batch's own queue; the queue goes
// to the socket only once every photo is prepared. After a queue has run, the failures it
// recorded are shown together.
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
    PGExec->SetValue(1);
    PG_Progess = true;
    PGExec->SetMaximum(n);
    SetMouseCursor(WaitCursor);
    batch->transferEnabled = BtnTransfertPict->Enabled();
    batch->createEnabled = BtnCreerFolder->Enabled();
    DisableBatchCommands();

    for (int i = 1; i <= photos->Count(); ++i) {
        if (photos->CellSelected(i)) {
            const MyFile_LBNodePtr node = photos->GetNode(i);
            BtnTransfertPict->SetCaption(App().Dico("KMsgTransfert", "Transfert ") + " " +
                                         QString::number(PGExec->Value()) + " / " + QString::number(n) + " " +
                                         App().Dico("KMsgPhotos", " Photo") + "s");
            BtnTransfertPict->Refresh();
            // FTP publishes no tags, comment, author or date.
            ModulePrepPhoto::Do_TraiteFichier(node->NodeFolder, node->NewName, {}, {}, {}, {});
            PGExec->SetValue(PGExec->Value() + 1);
        }
        fw::yieldToEventLoop();
        if (IsClosed()) return;
    }

    batch->preparing = false;
    RestoreBatchCommands();
    if (batch->queue->Count() == 0) {
        // Every photo failed and said so: there is nothing to send.
        PG_Progess = false;
    } else if (CheckSessionReady()) {
        MyFTPSocket->Perform(batch->queue);
    } else {
        PG_Progess = false; // the connection went while the photos were prepared
    }
    SetMouseCursor(StandardPointer);
    PGExec->SetValue(0);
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

void WXuFTP::EndBatch() {
    // While the photos are prepared the batch's own loop ends it.
    if (Preparing()) return;
    PG_Progess = false;
    FollowSelection();
}

void WXuFTP::ShowQueueFailures(const std::shared_ptr<FTPQueue>& queue) {
    if (!queue) return;
    QSet<const FTPResponse*> existed;
    if (myBatch && myBatch->queue == queue) {
        existed = myBatch->FoldersThatExisted();
        myBatch.reset();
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
}
