#pragma once
// Stores one local file, or bytes held in memory, as one remote file, in text or binary
// mode: whole (STOR), or resumed (APPE; when the server refuses APPE, SIZE of the remote
// file, REST at that size and STOR from there). Around the transfer it changes into the
// remote folder when that is not the current one and back afterwards; when that change is
// refused it names the file by its whole remote path instead. Only 226 is success.
//
// A local file that cannot be read fails the action before anything is sent, with a
// reply made here that names the file.
#include "framework/base/FolderItem.h"
#include "ftp/FTPAction.h"
#include "ftp/TransferMode.h"

#include <QByteArray>

class UploadAction final : public FTPAction {
public:
    QString RemoteItem() const override { return myPath; }
    // `file` nil uploads `data`. By extension, the local file's name decides the mode, and
    // bytes from memory go binary.
    UploadAction(const QString& path, const fw::FolderItemPtr& file, const QByteArray& data,
                 TransferMode mode, bool resume);

    QString RemotePath() const { return myPath; }
    fw::FolderItemPtr LocalFile() const { return myFile; }
    bool ResumeTransfer() const { return myResume; }
    bool CustomMode() const { return IsCustomMode(myMode); }
    // The mode the file crosses in.
    bool IsText() const { return myText; }
    QByteArray RawData() const { return myData; }

    // FileComplete.
    void RaiseSuccess(const FTPEvents& events, const QString& currentDirectory) override;

protected:
    FTPStep Event_GotResponse(FTPStatus& status, const FTPResponsePtr& reply) override;
    FTPStep Event_SendCommand(FTPStatus& status) override;
    void Event_Initialize() override;

private:
    enum class State { EnteringFolder, Appending, AskingSize, Restarting, Storing, Returning };

    // The first transfer: APPE for a resume, else STOR.
    FTPStep send();
    FTPTransferPtr transfer(const QString& verb) const;
    // Ends the upload, failed with `failure` unless it is nil.
    FTPStep finish(FTPStatus& status, const FTPResponsePtr& failure);

    fw::FolderItemPtr myFile;
    QString myPath;
    bool myResume;
    TransferMode myMode;
    QString myName;
    QString myDirectory;
    QString myInitial;
    bool myText;
    QByteArray myData;
    qint64 myOffset = 0;
    // What the commands name: the bare name inside the file's folder, else the whole path.
    QString myTarget;
    State myState = State::Storing;
    FTPResponsePtr myFailure;
};
