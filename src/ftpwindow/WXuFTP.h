#pragma once
// The FTP window: it logs in to an FTP site as it opens, shows the remote folder in its
// file list, moves through the remote tree, uploads what is dropped on the list, keeps
// the list true to the server after every change, and shows the progress of its FTP
// socket in a sheet and each failure in an error sheet. It sends the photos selected in
// the main window, each prepared into its web photo, thumbnail and high-resolution copy.
// Every remote operation is one call on its socket; the outcomes come back as the
// socket's events, handled by the methods MyFTPSocket_ + the event's name.
//
// The login first secures the control connection (AUTH TLS, the server's certificate
// verified for the host); only a server that refuses AUTH gets a plain login.
#include "core/SiteBound.h"
#include "dialogs/ProgressPacing.h"
#include "framework/Controls.h"
#include "framework/Implicit.h"
#include "framework/base/TCPSocket.h"
#include "ftp/FTPForward.h"
#include "ftpwindow/FTPSite.h"
#include "preparation/ModulePrepPhoto_Windows.h"

#include <memory>

class FTPSocket;
class FTPQueue;
class FTPPhotoBatch;
class ProgressWin;

class WXuFTP : public fw::Window,
               public fw::Implicit<WXuFTP>,
               public ModulePrepPhoto::PhotoSender,
               public SiteBound {
public:
    WXuFTP();
    ~WXuFTP() override;

    // The window for `site`: the open window when its session with that site lives, or a
    // new one that logs in to it. An open window of another site, or whose session was
    // lost, closes first, as its close box closes it (abort, QUIT): photos never go to a
    // site that is no longer chosen. A window whose batch runs stays until the batch ends,
    // and closes then when its site is no longer the one asked for.
    static std::shared_ptr<WXuFTP> OpenFor(const FTPSite& site);
    // The window for the program's chosen site (this hides Implicit's, so that every way
    // of reaching the window by name goes through OpenFor).
    static std::shared_ptr<WXuFTP> Instance();

    // ---- controls
    fw::BevelButton* UpButton = nullptr;
    fw::BevelButton* RootButton = nullptr;
    fw::ListBox* FileList = nullptr;
    fw::PushButton* BtnDelDir = nullptr;
    fw::PushButton* BtnRenDir = nullptr;
    fw::PushButton* BtnCreerFolder = nullptr;
    fw::PushButton* BtnCopierSurBureau = nullptr;
    fw::PushButton* BtnAutorisation = nullptr;
    fw::ProgressBar* PGExec = nullptr;
    fw::PushButton* BtnRetour = nullptr;
    fw::PushButton* BtnTransfertPict = nullptr;
    // The window's FTP client; it lives as long as the window.
    std::unique_ptr<FTPSocket> MyFTPSocket;

    // True while a photo batch runs, from its start to its end, whichever way it ends.
    bool PG_Progess = false;
    // The queue last handed to the socket (the photo batch, a drop of several items).
    std::shared_ptr<FTPQueue> Queue;

    // ---- the socket's events
    void MyFTPSocket_LoginFailed(const FTPResponsePtr& reply);
    void MyFTPSocket_AbortSuccess();
    void MyFTPSocket_LoggedIn();
    void MyFTPSocket_ListReceived(const FTPListingPtr& listing, bool allFiles);
    void MyFTPSocket_ProtocolError(const FTPResponsePtr& reply);
    void MyFTPSocket_TCPError(int code);
    void MyFTPSocket_TransferProgress(double done, double total, double last);
    void MyFTPSocket_TimedOut(const FTPCommandPtr& command, const FTPResponsePtr& reply);
    void MyFTPSocket_ProgressChange(const QString& task, const QString& status);
    void MyFTPSocket_OperationCompleted(const FTPObjectPtr& finished);
    void MyFTPSocket_DirectoryComplete(const QString& remote, const fw::FolderItemPtr& local, bool custom,
                                       bool text, bool upload);
    void MyFTPSocket_FileComplete(const QString& path, const fw::FolderItemPtr& file, const QByteArray& data,
                                  bool custom, bool text, bool upload, bool resumed);
    void MyFTPSocket_DeleteSuccess(const QString& path, bool folder);
    void MyFTPSocket_DirectoryCreated(const QString& path);
    void MyFTPSocket_PermissionsChanged(const QString& path, const QString& mode);
    void MyFTPSocket_RenameSuccess(const QString& from, const QString& to);
    void MyFTPSocket_QueueCompleted(const std::shared_ptr<FTPQueue>& queue);

    // ---- the commands on remote items
    void BtnDelDir_Action();
    void BtnRenDir_Action();
    void BtnCreerFolder_Action();
    void BtnCopierSurBureau_Action();
    void BtnAutorisation_Action();

    // ---- the list and the navigation
    void FileList_Open();
    void FileList_DropObject(const std::vector<fw::FolderItemPtr>& items);
    bool FileList_KeyDown(const QString& key);
    void FileList_DoubleClick();
    bool FileList_CellBackgroundPaint(fw::Graphics& g, int row, int column);
    void FileList_Change();
    void RootButton_Action();
    void UpButton_Action();
    void BtnRetour_Action();

    // ---- the window
    void Event_Open() override;
    void Event_Close() override;
    void _MnVersion_Action();
    // Sets the socket up and starts the login.
    void Do_Start(const QString& host, int port, const QString& user, const QString& password);
    // From the progress sheet's abort button.
    void AbortTransfer();
    // True when the session is logged in and idle, so a command handed to it now runs.
    bool SessionReady() const;
    // SessionReady, or else tells the user that the connection is not ready.
    bool CheckSessionReady();

    // ---- the photo batch
    void BtnTransfertPict_Action();
    // Has every selected photo of the photo list prepared, each prepared photo's uploads
    // queued by SendImage, then hands the batch's queue to the socket.
    void MTraiterToutLePaquet();
    // The photo sender: queues the uploads of one prepared photo on the batch that is
    // preparing photos, as that batch was asked as it began; the five texts are not used
    // by FTP.
    void SendImage(const fw::FolderItemPtr& highResolution, const fw::FolderItemPtr& webPhoto,
                   const fw::FolderItemPtr& thumbnail, const QString& name, const QString& tagIds,
                   const QString& comment, const QString& author, const QString& date);
    void SendPhoto(const fw::FolderItemPtr& highResolution, const fw::FolderItemPtr& webPhoto,
                   const fw::FolderItemPtr& thumbnail, const QString& name, const QString& tagIds,
                   const QString& comment, const QString& author, const QString& date,
                   const fw::FileSum& highResolutionSum) override;

    // A batch runs: its photos are prepared or its uploads run.
    bool BatchRunning() const;
    // The session ended (lost, timed out, refused) and no login is under way.
    bool SessionLost() const;

    // The folder of the last listing; empty before the first one.
    QString Path() const { return myPath; }
    // An item of the folder shown, by its full path: every command names its items so,
    // wherever an interrupted command left the connection.
    QString Remote(const QString& name) const;
    QString RowPath(int row) const;
    ProgressWin* ProgressSheet() const { return myProgress.get(); }

protected:
    void Layout() override;
    void CreateControls() override;
    void AddMenuHandlers() override;
    // Another site chosen meanwhile closes the window once its batch has ended.
    bool WorkingForSite() const override { return BatchRunning(); }

private:
    void BindSocketEvents();
    void BindCommandButtons();
    // The window, for the sheets that act on it.
    std::shared_ptr<WXuFTP> Self();
    void ShowProgress();
    void CloseProgress();
    void Do_CloseProgress();
    void ShowError(const QString& title, const QString& message);
    void TakeAction(const FTPListItemPtr& entry);
    // Lists the folder shown again, after a change of the remote tree.
    void ListAgain();
    // The login that ended failed: a server refusing AUTH gets a plain login, any
    // other failure shows the address error.
    void LoginEnded();
    // Starts the login to the window's site, over TLS or plain as set.
    void Login();
    // Shows a certificate that did not verify and asks whether to trust it for the
    // server; yes stores it and logs in again, no ends the login.
    void AskTrust(const fw::CertificateInfo& certificate);
    // The failures a completed queue recorded, in one error sheet.
    void ShowQueueFailures(const std::shared_ptr<FTPQueue>& queue);
    // The batch and item command buttons, off while the batch prepares its photos.
    void DisableBatchCommands();
    void RestoreBatchCommands();
    // Every way a batch ends (its queue completed, aborted, the connection lost or timed
    // out) comes here: the flag goes, the bar empties, the buttons follow the selection.
    void EndBatch();
    // The batch's account, once: the transfer button's caption back, the last message
    // naming the photos not sent, and the window closed when its site was left meanwhile.
    void FinishBatch();
    // Once every photo is prepared: hands the batch's queue to the socket when the socket
    // is free for it, or ends the batch when nothing is left to send.
    void StartUploads();
    // Hands the batch's queue to the socket when it holds uploads and the socket is free.
    void HandQueue();
    // Stops the batch: the photos still to be prepared are not, nothing more goes.
    void StopBatch();
    // A batch is preparing its photos: the commands wait.
    bool Preparing() const;
    // The transfer button and the bar count the batch's photos on the server, of `n`.
    void ShowPhotosSent(int n);
    // A batch whose queue is this one still prepares photos.
    bool PreparingWith(const std::shared_ptr<FTPQueue>& queue) const;
    // The item buttons as the selection gives them: on while a row is selected; "Copier
    // sur Bureau" also before the selection first changed, as the window opens.
    void FollowSelection();
    // PGExec shows the bytes of the transfer under way (outside a batch, whose photos it counts).
    void ShowTransferBytes(double done, double total);

    std::shared_ptr<ProgressWin> myProgress;
    // The transfer figures, drawn on the sheet and the bar at a pace a person can read.
    ProgressPacing myPacing{
        [this](double done, double total, double last) { DrawTransfer(done, total, last); }};
    void DrawTransfer(double done, double total, double last);
    bool mySelectionChanged = false;
    // The photo batch under way, from its start until its account is given.
    std::shared_ptr<FTPPhotoBatch> myBatch;
    // The abort under way cut an operation short, or stopped a batch.
    bool myAbortCut = false;
    // A login is under way: the session is neither lost nor logged in yet.
    bool myLoginRunning = false;
    QString myPath;
    FTPSite mySite;
    // The login under way: over TLS first, then plain; the failed login's reply until
    // the socket's last event of it.
    bool mySecureLogin = false;
    bool myLoggedIn = false;
    int myLoginSteps = 0; // progress reports of the login under way
    FTPResponsePtr myLoginFailure;
    QString myHost, myUser, myPassword;
    int myPort = 21;
};
