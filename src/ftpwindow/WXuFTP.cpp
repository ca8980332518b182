// The FTP window itself: its layout, its opening and closing, its menu command, and the
// progress and error sheets it shows over itself.
#include "ftpwindow/WXuFTP.h"

#include "core/App.h"
#include "core/ErrorWin.h"
#include "core/FileTypeSets.h"
#include "dialogs/WNewVersion.h"
#include "ftp/FTPQueue.h"
#include "ftp/FTPResponse.h"
#include "ftp/FTPSocket.h"
#include "ftpwindow/ProgressWin.h"

namespace {
// The site that OpenFor hands to the window it opens; the chosen site when unset.
const FTPSite* gSiteToOpen = nullptr;
} // namespace

WXuFTP::WXuFTP() : MyFTPSocket(std::make_unique<FTPSocket>()) {}

WXuFTP::~WXuFTP() {
    // The socket may still report while it goes: nothing reaches the window by then.
    MyFTPSocket->Events = FTPEvents{};
}

std::shared_ptr<WXuFTP> WXuFTP::OpenFor(const FTPSite& site) {
    if (auto open = Existing()) {
        if (open->BatchRunning()) {
            if (!(open->mySite == site)) open->LeaveSite();
            return open;
        }
        if (open->mySite == site && !open->SessionLost()) return open;
        open->Close();
    }
    gSiteToOpen = &site;
    auto window = fw::Implicit<WXuFTP>::Instance();
    gSiteToOpen = nullptr;
    return window;
}

std::shared_ptr<WXuFTP> WXuFTP::Instance() {
    return OpenFor(FTPSite::Chosen());
}

bool WXuFTP::SessionLost() const {
    return !myLoginRunning && !MyFTPSocket->LoggedIn();
}

void WXuFTP::Layout() {
    Describe({.size = {674, 471}, .maximizeButton = false, .resizeable = false});
}

void WXuFTP::CreateControls() {
    UpButton = add<fw::BevelButton>(
        {.name = "UpButton", .at = {350, 13, 138, 22}, .text = "Up One Level", .size = 11});
    RootButton = add<fw::BevelButton>(
        {.name = "RootButton", .at = {500, 13, 154, 22}, .text = "Root Directory", .size = 11});
    FileList = add<fw::ListBox>({.name = "FileList", .at = {20, 46, 636, 312}, .size = 12});
    FileList->SetColumnCount(5);
    FileList->SetColumnWidths("180, 80,150,100,100");
    FileList->SetHasHeading(true);
    FileList->SetInitialValue("Filename\tSize\tModified\tType\tAutorisations");
    FileList->SetMultipleSelection(true);
    FileList->SetColumnsResizable(true);
    FileList->SetDefaultRowHeight(16);
    FileList->SetScrollBarVertical(true);
    FileList->SetScrollBarHorizontal(true);
    BtnDelDir = add<fw::PushButton>(
        {.name = "BtnDelDir", .at = {20, 370, 80, 24}, .text = "Effacer", .enabled = false});
    BtnRenDir = add<fw::PushButton>(
        {.name = "BtnRenDir", .at = {118, 370, 106, 24}, .text = "Renommer", .enabled = false});
    BtnCreerFolder = add<fw::PushButton>(
        {.name = "BtnCreerFolder", .at = {237, 370, 117, 24}, .text = "Créer Dossier", .enabled = false});
    BtnCopierSurBureau = add<fw::PushButton>({.name = "BtnCopierSurBureau",
                                              .at = {365, 370, 147, 24},
                                              .text = "Copier sur Bureau",
                                              .help = "Recopie les fichiers sur votre bureau."});
    BtnAutorisation = add<fw::PushButton>(
        {.name = "BtnAutorisation", .at = {524, 370, 130, 24}, .text = "Autorisation", .enabled = false});
    PGExec = add<fw::ProgressBar>({.name = "PGExec", .at = {20, 406, 634, 12}});
    BtnRetour =
        add<fw::PushButton>({.name = "BtnRetour", .at = {237, 432, 101, 25}, .text = "Sortir", .size = 12});
    BtnTransfertPict = add<fw::PushButton>(
        {.name = "BtnTransfertPict", .at = {359, 432, 200, 25}, .text = "Transférer Photos", .size = 12});

    UpButton->Action = [this] { UpButton_Action(); };
    RootButton->Action = [this] { RootButton_Action(); };
    FileList->Open = [this] { FileList_Open(); };
    FileList->DropObject = [this](const std::vector<fw::FolderItemPtr>& items) {
        FileList_DropObject(items);
    };
    FileList->KeyDown = [this](const QString& key) { return FileList_KeyDown(key); };
    FileList->DoubleClick = [this] { FileList_DoubleClick(); };
    FileList->CellBackgroundPaint = [this](fw::Graphics& g, int row, int column) {
        return FileList_CellBackgroundPaint(g, row, column);
    };
    FileList->Change = [this] { FileList_Change(); };
    BindCommandButtons();
    BtnRetour->Action = [this] { BtnRetour_Action(); };
    BtnTransfertPict->Action = [this] { BtnTransfertPict_Action(); };
    BindSocketEvents();
}

void WXuFTP::BindSocketEvents() {
    FTPEvents& e = MyFTPSocket->Events;
    e.LoginFailed = [this](const FTPResponsePtr& reply) { MyFTPSocket_LoginFailed(reply); };
    e.AbortSuccess = [this] { MyFTPSocket_AbortSuccess(); };
    e.LoggedIn = [this] { MyFTPSocket_LoggedIn(); };
    e.ListReceived = [this](const FTPListingPtr& listing, bool all) {
        MyFTPSocket_ListReceived(listing, all);
    };
    e.ProtocolError = [this](const FTPResponsePtr& reply) { MyFTPSocket_ProtocolError(reply); };
    e.TCPError = [this](int code) { MyFTPSocket_TCPError(code); };
    e.TransferProgress = [this](double done, double total, double last) {
        MyFTPSocket_TransferProgress(done, total, last);
    };
    e.TimedOut = [this](const FTPCommandPtr& command, const FTPResponsePtr& reply) {
        MyFTPSocket_TimedOut(command, reply);
    };
    e.ProgressChange = [this](const QString& task, const QString& status) {
        MyFTPSocket_ProgressChange(task, status);
    };
    e.OperationCompleted = [this](const FTPObjectPtr& finished) { MyFTPSocket_OperationCompleted(finished); };
    e.DirectoryComplete = [this](const QString& remote, const fw::FolderItemPtr& local, bool custom,
                                 bool text, bool upload) {
        MyFTPSocket_DirectoryComplete(remote, local, custom, text, upload);
    };
    e.FileComplete = [this](const QString& path, const fw::FolderItemPtr& file, const QByteArray& data,
                            bool custom, bool text, bool upload, bool resumed) {
        MyFTPSocket_FileComplete(path, file, data, custom, text, upload, resumed);
    };
    e.DeleteSuccess = [this](const QString& path, bool folder) { MyFTPSocket_DeleteSuccess(path, folder); };
    e.DirectoryCreated = [this](const QString& path) { MyFTPSocket_DirectoryCreated(path); };
    e.PermissionsChanged = [this](const QString& path, const QString& mode) {
        MyFTPSocket_PermissionsChanged(path, mode);
    };
    e.RenameSuccess = [this](const QString& from, const QString& to) { MyFTPSocket_RenameSuccess(from, to); };
    e.QueueCompleted = [this](const std::shared_ptr<FTPQueue>& queue) { MyFTPSocket_QueueCompleted(queue); };
}

void WXuFTP::AddMenuHandlers() {
    AddMenuHandler("MnNewVersion", [this] {
        _MnVersion_Action();
        return true;
    });
}

void WXuFTP::_MnVersion_Action() {
    auto notice = WNewVersion::Instance();
    notice->Show();
    notice->MOuvrir();
}

void WXuFTP::Event_Open() {
    App().ChangeLangage(*this);
    AcceptFileDrop(Tous::All());
    mySite = gSiteToOpen ? *gSiteToOpen : FTPSite::Chosen();
    int port = 21;
    if (!mySite.PortNumber(port)) {
        SetTitle(mySite.host + "/");
        ShowError(App().Dico("KErrAdrFTP", "Erreur d'adresse FTP"),
                  App().Dico("KErrPortFTP", "Port invalide"));
        return;
    }
    Do_Start(mySite.host, port, mySite.login, mySite.password);
}

// Whatever runs stops here: the session is aborted and closed, and the socket reports
// nothing more to a window that is gone.
void WXuFTP::Event_Close() {
    // The user closed the window on the batch: it ends here, and its loop stops without
    // waiting for the photos still prepared.
    StopBatch();
    myBatch.reset();
    myPacing.Drop();
    if (myProgress) {
        myProgress->Close();
        myProgress.reset();
    }
    FTPEvents& e = MyFTPSocket->Events;
    e = FTPEvents{};
    if (MyFTPSocket->IsBusy()) MyFTPSocket->Abort();
    if (MyFTPSocket->IsConnected())
        MyFTPSocket->Disconnect();
    else
        MyFTPSocket->Close();
}

void WXuFTP::BtnRetour_Action() {
    Close();
}

// ---- the progress sheet

void WXuFTP::ShowProgress() {
    if (myProgress) {
        // A sheet hidden after an earlier command comes back on the window.
        if (!myProgress->Visible()) myProgress->Set(*this);
        return;
    }
    myProgress = fw::Window::Create<ProgressWin>();
    myProgress->Set(*this);
}

void WXuFTP::CloseProgress() {
    myPacing.Drop();
    if (myProgress) myProgress->Hide();
    if (!BatchRunning()) PGExec->SetValue(0);
}

void WXuFTP::Do_CloseProgress() {
    CloseProgress();
}

void WXuFTP::MyFTPSocket_ProgressChange(const QString& task, const QString& status) {
    if (!myLoggedIn) ++myLoginSteps;
    if (!myProgress) ShowProgress();
    myProgress->Update(task, status);
}

void WXuFTP::MyFTPSocket_TransferProgress(double done, double total, double last) {
    myPacing.Report(done, total, last);
}

void WXuFTP::DrawTransfer(double done, double total, double last) {
    if (!myProgress) ShowProgress();
    myProgress->Transfer(done, total, last);
    // While a batch runs the bar counts its photos on the server.
    if (!BatchRunning()) ShowTransferBytes(done, total);
}

// A fixed scale: byte counts beyond a 32-bit bar still show, and a transfer whose size is
// not known (or that outgrew it) shows an empty bar rather than a full one.
void WXuFTP::ShowTransferBytes(double done, double total) {
    constexpr int kScale = 1000;
    PGExec->SetMaximum(kScale);
    PGExec->SetValue(total > 0 && done <= total ? int(done / total * kScale) : 0);
    PGExec->Refresh();
}

void WXuFTP::MyFTPSocket_OperationCompleted(const FTPObjectPtr&) {
    if (myLoginFailure) {
        LoginEnded();
        return;
    }
    // Between two photos of a batch the sheet stays, with its "Annuler".
    if (!MyFTPSocket->IsIdle() || Preparing()) return;
    CloseProgress();
    EndBatch();
}

// An aborted command may have left the connection in another folder (the one of a
// transfer cut short) without the socket knowing, and a stopped batch has changed the
// folder: the folder shown is entered and listed again before anything else is sent.
void WXuFTP::MyFTPSocket_AbortSuccess() {
    CloseProgress();
    EndBatch(); // the buttons follow the selection again; a stopped batch has ended already
    const bool cut = myAbortCut;
    myAbortCut = false;
    if (cut && SessionReady() && !myPath.isEmpty()) ListAgain();
}

void WXuFTP::AbortTransfer() {
    const bool batch = BatchRunning();
    StopBatch();
    if (!MyFTPSocket->LoggedIn()) {
        myLoginRunning = false;
        CloseProgress();
        MyFTPSocket->Disconnect();
    } else {
        // A stopped batch may have sent files while nothing ran: the folder is listed too.
        myAbortCut = MyFTPSocket->IsBusy() || batch;
        MyFTPSocket->Abort();
    }
    // Nothing more of the batch goes to the server: it ends here, with its account, whatever
    // the server still owes for the command cut short (a folder being made, a transfer's
    // last reply), which the socket drops when it comes. A batch still preparing its photos
    // ends as its loop stops, at once.
    if (batch) EndBatch();
}

// ---- error sheets

void WXuFTP::ShowError(const QString& title, const QString& message) {
    fw::Window::Create<ErrorWin>()->Set(*this, title, message);
}

void WXuFTP::MyFTPSocket_ProtocolError(const FTPResponsePtr& reply) {
    myPacing.Drop();
    if (myProgress) {
        myProgress->Close();
        myProgress.reset();
    }
    if (MyFTPSocket->IsIdle()) {
        if (!BatchRunning()) PGExec->SetValue(0);
        EndBatch();
    }
    ShowError("Protocol Error", reply->Text());
}

void WXuFTP::MyFTPSocket_TimedOut(const FTPCommandPtr&, const FTPResponsePtr&) {
    myLoginRunning = false;
    CloseProgress();
    EndBatch();
    ShowError("Connection closed",
              "The server exceeded the " + QString::number(MyFTPSocket->Timeout()) + " second timeout.");
}
