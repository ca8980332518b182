// The FTP window's commands on remote items: delete after a confirmation, rename, create
// a folder, copy to the Desktop, and the permissions sheet. Each reads the list's rows,
// asks in a sheet where it needs an answer or a name, and hands the work to the socket,
// as one operation or one queue; the socket's events do the rest.
#include "ftp/FTPQueue.h"
#include "ftp/FTPSocket.h"
#include "ftp/LocalFiles.h"
#include "ftpwindow/FileListRows.h"
#include "ftpwindow/FreeName.h"
#include "ftpwindow/WAutor.h"
#include "ftpwindow/WCreatDossier.h"
#include "ftpwindow/WRenommerFichier.h"
#include "ftpwindow/WValider.h"
#include "ftpwindow/WXuFTP.h"

#include <QSet>

void WXuFTP::BindCommandButtons() {
    BtnDelDir->Action = [this] { BtnDelDir_Action(); };
    BtnRenDir->Action = [this] { BtnRenDir_Action(); };
    BtnCreerFolder->Action = [this] { BtnCreerFolder_Action(); };
    BtnCopierSurBureau->Action = [this] { BtnCopierSurBureau_Action(); };
    BtnAutorisation->Action = [this] { BtnAutorisation_Action(); };
}

std::shared_ptr<WXuFTP> WXuFTP::Self() {
    return std::static_pointer_cast<WXuFTP>(shared_from_this());
}

// The session is checked before the question and again after it: the sheet lets the
// socket's events run, and a queue handed to a socket that is not ready would be dropped
// without a word.
void WXuFTP::BtnDelDir_Action() {
    if (FileList->ListIndex() < 0 || !CheckSessionReady()) return;
    auto confirm = fw::Window::Create<WValider>();
    confirm->ShowModalWithin(*this);
    const bool confirmed = confirm->PRetour;
    confirm->Close();
    if (!confirmed) return;
    // The rows as they stand now: a listing that arrived meanwhile cleared the selection.
    const std::vector<int> rows = FileListRows::Selected(*FileList);
    if (rows.empty() || !CheckSessionReady()) return;
    auto queue = FTPSequence::New<FTPQueue>();
    for (int row : rows)
        queue->Delete(RowPath(row), FileListRows::IsFolder(*FileList, row));
    Queue = queue;
    MyFTPSocket->Perform(queue);
}

// With several rows selected, the first one.
void WXuFTP::BtnRenDir_Action() {
    const int row = FileList->ListIndex();
    if (row < 0) return;
    auto sheet = fw::Window::Create<WRenommerFichier>();
    sheet->PWXuFTP = Self();
    sheet->pOldNom = FileListRows::Name(*FileList, row);
    sheet->ChNomDossier->SetText(sheet->pOldNom);
    sheet->ShowModalWithin(*this);
}

void WXuFTP::BtnCreerFolder_Action() {
    auto sheet = fw::Window::Create<WCreatDossier>();
    sheet->PWXuFTP = Self();
    sheet->ShowModalWithin(*this);
}

// Each selected row lands on the Desktop under its own name, or under a free name
// ("name (2).ext") when the Desktop holds that name already: nothing there is replaced.
void WXuFTP::BtnCopierSurBureau_Action() {
    const std::vector<int> rows = FileListRows::Selected(*FileList);
    if (rows.empty() || !CheckSessionReady()) return;
    const fw::FolderItemPtr desktop = fw::SpecialFolder::Desktop();
    if (!desktop->Exists()) desktop->CreateAsFolder();
    QSet<QString> reserved;
    auto queue = FTPSequence::New<FTPQueue>();
    for (int row : rows) {
        const QString name = FileListRows::Name(*FileList, row);
        // A name from the server that is not one plain path component stays on the server.
        if (!LocalFiles::IsSafeName(name)) continue;
        const bool folder = FileListRows::IsFolder(*FileList, row);
        const fw::FolderItemPtr target = FreeChild(*desktop, name, folder, reserved);
        if (folder)
            queue->DownloadDirectory(Remote(name), target, TransferMode::ByExtension);
        else
            queue->DownloadFile(Remote(name), target, TransferMode::ByExtension);
    }
    if (queue->Count() == 0) return;
    Queue = queue;
    MyFTPSocket->Perform(queue);
}

// The permissions text goes as listed: the sheet tells a small "s" or "t" from a capital.
void WXuFTP::BtnAutorisation_Action() {
    const int row = FileList->ListIndex();
    if (row < 0) return;
    auto sheet = fw::Window::Create<WAutor>();
    sheet->PWXuFTP = Self();
    sheet->mTransformAutorisation(FileListRows::Permissions(*FileList, row));
    sheet->ShowModalWithin(*this);
}
