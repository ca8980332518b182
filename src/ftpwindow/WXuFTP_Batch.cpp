// The photo batch: every selected photo of the main window is prepared into its three
// files, whose uploads the photo sender queues on the batch's own queue; the queue goes
// to the socket only once every photo is prepared. After a queue has run, the failures it
// recorded are shown together; however a batch ends, its last message names the photos
// that were not sent.
#include "core/App.h"
#include "framework/Implicit.h"
#include "framework/base/EventLoop.h"
#include "framework/base/Testing.h"
#include "framework/base/Text.h"
#include "ftp/FTPQueue.h"
#include "ftp/FTPResponse.h"
#include "ftp/FTPSocket.h"
#include "ftpwindow/FTPPhotoBatch.h"
#include "ftpwindow/WXuFTP.h"
#include "mainwindow/MyFile_LBNodeArray.h"
#include "preparation/ModulePrepPhoto_Traite.h"

#include <QSet>
#include <QTimer>

namespace {

// The main window's "Transfert Photo HD", read by name as each photo is queued.
bool highResolutionTicked() {
    auto main = fw::ImplicitInstance("Wimage");
    auto* box = main ? main->control<fw::CheckBox>("CheckHighResol") : nullptr;
    return box && box->Value();
}

} // namespace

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
    auto batch = std::make_shared<FTPPhotoBatch>();
    myBatch = batch;
    Queue = batch->queue;
    PGExec->SetValue(1);
    PG_Progess = true;
    PGExec->SetMaximum(n);
    SetMouseCursor(WaitCursor);
    batch->transferEnabled = BtnTransfertPict->Enabled();
    batch->createEnabled = BtnCreerFolder->Enabled();
    batch->caption = BtnTransfertPict->Caption();
    DisableBatchCommands();

    for (int i = 1; i <= photos->Count(); ++i) {
        if (photos->CellSelected(i)) {
            const MyFile_LBNodePtr node = photos->GetNode(i);
            batch->Begin(node->NodeFolder ? node->NodeFolder->Name() : fw::Trim(node->NewName));
            BtnTransfertPict->SetCaption(App().Dico("KMsgTransfert", "Transfert ") + " " +
                                         QString::number(PGExec->Value()) + " / " + QString::number(n) + " " +
                                         App().Dico("KMsgPhotos", " Photo") + "s");
            BtnTransfertPict->Refresh();
            // FTP publishes no tags, comment, author or date.
            ModulePrepPhoto::Do_TraiteFichier(node->NodeFolder, node->NewName, {}, {}, {}, {});
            PGExec->SetValue(PGExec->Value() + 1);
        }
        fw::yieldToEventLoop();
        if (IsClosed() || myBatch != batch) return;
    }

    batch->preparing = false;
    RestoreBatchCommands();
    SetMouseCursor(StandardPointer);
    PGExec->SetValue(0);
    StartUploads();
}

void WXuFTP::StartUploads() {
    if (!myBatch || myBatch->preparing || myBatch->handed) return;
    if (myBatch->queue->Count() > 0 && SessionReady()) {
        myBatch->handed = true;
        MyFTPSocket->Perform(myBatch->queue);
        return;
    }
    // Nothing was prepared, or the connection went while the photos were: the account
    // says so. Else the socket first finishes what the user started meanwhile, and its
    // end (EndBatch) hands the queue over.
    if (myBatch->queue->Count() == 0 || !MyFTPSocket->LoggedIn()) EndBatch();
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
    // Every folder is the one the list shows: wherever an interrupted command left the
    // connection, nothing lands elsewhere.
    myBatch->Queue(webPhoto, thumbnail, highResolutionTicked() ? highResolution : nullptr, myPath,
                   App().PPRedDossier);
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

bool WXuFTP::BatchRunning() const {
    return myBatch != nullptr;
}

void WXuFTP::EndBatch() {
    // While the photos are prepared the batch's own loop ends it.
    if (Preparing()) return;
    if (myBatch && !myBatch->handed && myBatch->queue->Count() > 0 && MyFTPSocket->LoggedIn()) {
        // Prepared, and waiting for the socket to finish what the user started meanwhile.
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
    // Shown once the socket's event that ended the batch is over.
    if (const QString message = batch->ClosingMessage(); !message.isEmpty())
        QTimer::singleShot(0, [message] { fw::MsgBox(message); });
    if (myLeaving && !IsClosed()) {
        std::weak_ptr<WXuFTP> window = Self();
        QTimer::singleShot(0, [window] {
            if (auto w = window.lock()) w->Close();
        });
    }
}

void WXuFTP::ShowQueueFailures(const std::shared_ptr<FTPQueue>& queue) {
    if (!queue) return;
    QSet<const FTPResponse*> existed;
    if (myBatch && myBatch->queue == queue) existed = myBatch->FoldersThatExisted();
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
