#pragma once
// Stores one local file, or bytes held in memory, as one remote file, in text or binary
// mode: whole (STOR), or resumed (APPE; when the server refuses APPE, SIZE of the remote
// file, REST at that size and STOR from there). Around the transfer it changes into the
// remote folder when that is not the current one and back afterwards; when that change is
// refused it names the file by its whole remote path instead. Only 226 is success.
//
// The data goes to a temporary file beside the final one, the final name followed by
// ".part", and is renamed onto the final name (RNFR, RNTO) once the server has taken it
// all: a transfer that does not end never leaves a cut file under the final name, nor takes
// away what was there. A resume resumes the temporary file. Where the server refuses to
// rename onto an existing file, that file is deleted and the rename made again; where it
// refuses renames altogether (RNFR refused), the temporary file goes, the upload goes to the
// final name itself, and so do the session's later uploads. A store refused or cut by the
// server leaves no temporary file behind (a resume keeps it, to be resumed).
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
    // Dropped where it stands: the temporary file goes, or, once the file it replaces has
    // been deleted, takes its place.
    std::vector<FTPCommandPtr> Leftovers() const override;

protected:
    FTPStep Event_GotResponse(FTPStatus& status, const FTPResponsePtr& reply) override;
    FTPStep Event_SendCommand(FTPStatus& status) override;
    void Event_Initialize() override;

private:
    enum class State {
        EnteringFolder,
        Appending,
        AskingSize,
        Restarting,
        Storing,
        // The temporary file onto the final name; after that name's file was deleted, again.
        RenamingFrom,
        RenamingTo,
        DeletingFinal,
        RenamingFromAgain,
        RenamingToAgain,
        // The temporary file goes: the store failed, or the rename did and the upload goes
        // to the final name itself.
        DroppingPart,
        Returning
    };

    // The name of the temporary file an upload to `name` fills.
    static QString PartName(const QString& name);
    // The first transfer: APPE for a resume, else STOR; to the temporary file unless the
    // upload goes to the final name itself.
    FTPStep send();
    FTPTransferPtr transfer(const QString& verb) const;
    FTPStep command(State state, const QString& verb, const QString& parameter);
    // The rename failed: the temporary file goes, then the upload goes to the final name.
    FTPStep storeInPlace();
    // Ends the upload, failed with `failure` unless it is nil.
    FTPStep finish(FTPStatus& status, const FTPResponsePtr& failure);
    // The file's folder, whatever folder the connection is in.
    QString Absolute(const QString& name) const;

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
    // The data goes to the final name itself.
    bool myInPlace = false;
    State myState = State::Storing;
    FTPResponsePtr myFailure;
};
