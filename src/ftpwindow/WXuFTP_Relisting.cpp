// The FTP window keeps its list true to the server: every change of the remote tree
// that the socket reports lists the folder shown again. Files and folders dropped on the
// list are uploaded into that folder.
#include "ftp/FTPQueue.h"
#include "ftp/FTPSocket.h"
#include "ftpwindow/FTPPhotoBatch.h"
#include "ftpwindow/WXuFTP.h"

void WXuFTP::ListAgain() {
    MyFTPSocket->ListFiles(myPath, false);
}

void WXuFTP::MyFTPSocket_DirectoryCreated(const QString&) {
    ListAgain();
}

void WXuFTP::MyFTPSocket_RenameSuccess(const QString&, const QString&) {
    ListAgain();
}

void WXuFTP::MyFTPSocket_PermissionsChanged(const QString&, const QString&) {
    ListAgain();
}

void WXuFTP::MyFTPSocket_DeleteSuccess(const QString&, bool) {
    ListAgain();
}

// After a folder download the list stays as it is.
void WXuFTP::MyFTPSocket_DirectoryComplete(const QString&, const fw::FolderItemPtr&, bool, bool,
                                           bool upload) {
    if (upload) ListAgain();
}

void WXuFTP::MyFTPSocket_FileComplete(const QString&, const fw::FolderItemPtr&, const QByteArray&, bool, bool,
                                      bool upload, bool) {
    if (!upload) return;
    ListAgain();
}

void WXuFTP::MyFTPSocket_QueueCompleted(const std::shared_ptr<FTPQueue>& queue) {
    // The batch's queue ran dry while photos are still being prepared: it runs again with
    // the next ones.
    if (PreparingWith(queue)) return;
    ListAgain();
    ShowQueueFailures(queue);
    EndBatch();
}

// Each item goes into the folder shown, under its own name, whatever row lies under the
// pointer. One item is one upload; several are one queue, so that all of them go and
// the folder is listed once, at the end.
void WXuFTP::FileList_DropObject(const std::vector<fw::FolderItemPtr>& items) {
    std::vector<fw::FolderItemPtr> dropped;
    for (const fw::FolderItemPtr& item : items)
        if (item) dropped.push_back(item);
    if (dropped.empty()) return;
    if (dropped.size() == 1) {
        const fw::FolderItemPtr& f = dropped.front();
        if (f->Directory())
            MyFTPSocket->UploadFolder(f, myPath, f->Name(), TransferMode::ByExtension);
        else
            MyFTPSocket->UploadFile(f, myPath, f->Name(), TransferMode::ByExtension);
        return;
    }
    // A busy socket drops the queue: the one kept in Queue stays the last one handed over.
    if (!MyFTPSocket->IsIdle()) return;
    auto queue = FTPSequence::New<FTPQueue>();
    for (const fw::FolderItemPtr& f : dropped) {
        if (f->Directory())
            queue->UploadFolder(f, myPath, f->Name(), TransferMode::ByExtension);
        else
            queue->UploadFile(f, myPath, f->Name(), TransferMode::ByExtension);
    }
    Queue = queue;
    MyFTPSocket->Perform(queue);
}
