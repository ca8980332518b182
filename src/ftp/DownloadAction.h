#pragma once
// Fetches one remote file into a local file or into memory, in text or binary mode, from
// the start or resumed at a byte offset (REST). Around the transfer it changes into the
// file's remote folder when that is not the current one, and back afterwards, whether the
// download succeeded or not. Only a 226 at the end of RETR is success.
//
// A download from the start never destroys the user's file before the data is complete:
// the data goes into a temporary file beside the target, which replaces the target only
// after the 226, and is removed when the download fails or is dropped. A resumed download
// appends to the local file itself. A local file that cannot be written fails the action
// before anything is sent, with a reply made here that names the file.
#include "framework/base/FolderItem.h"
#include "ftp/FTPAction.h"
#include "ftp/TransferMode.h"

#include <QByteArray>

class DownloadAction final : public FTPAction {
public:
    QString RemoteItem() const override { return myPath; }
    // `file` nil downloads into memory (Data). By extension, the remote name decides the mode.
    DownloadAction(const QString& path, const fw::FolderItemPtr& file, TransferMode mode, bool resume,
                   qint64 offset);
    ~DownloadAction() override;

    fw::FolderItemPtr File() const { return myFile; }
    QString Path() const { return myPath; }
    bool Resumed() const { return myResume; }
    bool CustomMode() const { return IsCustomMode(myMode); }
    // The mode the file crosses in.
    bool IsText() const { return myText; }
    // The bytes received into memory (attached to the final reply), also after a failure.
    QByteArray Data() const { return myData; }
    qint64 Offset() const { return myOffset; }

    // A download that the socket fails (no data connection, a local file that cannot be
    // written) leaves no partial data behind either.
    void FailWith(const FTPResponsePtr& reply) override;
    // FileComplete.
    void RaiseSuccess(const FTPEvents& events, const QString& currentDirectory) override;

protected:
    void Event_Initialize() override;
    FTPStep Event_SendCommand(FTPStatus& status) override;
    FTPStep Event_GotResponse(FTPStatus& status, const FTPResponsePtr& reply) override;

private:
    enum class State { EnteringFolder, SettingType, Restarting, Retrieving, Returning };

    FTPStep afterFolder();
    FTPStep retrieve();
    // Ends the download, failed with `failure` unless it is nil.
    FTPStep finish(FTPStatus& status, const FTPResponsePtr& failure);
    FTPResponsePtr prepareLocalFile();
    bool keepLocalFile();
    void abandonLocalFile();

    QString myPath;
    fw::FolderItemPtr myFile;
    bool myResume;
    TransferMode myMode;
    QString myName;
    QString myDirectory;
    QString myInitial;
    bool myText;
    QByteArray myData;
    qint64 myOffset;
    State myState = State::Retrieving;
    FTPResponsePtr myFailure;
    // The transfer handed to the socket, and the temporary file it fills (fresh downloads).
    FTPTransferPtr myTransfer;
    fw::FolderItemPtr myPartial;
};
