#pragma once
// Stores one local file, or bytes held in memory, as one remote file, in text or binary
// mode: whole (STOR), or resumed (APPE; when the server refuses APPE, SIZE of the remote
// file, REST at that size and STOR from there). Around the transfer it changes into the
// remote folder when that is not the current one and back afterwards; when that change is
// refused it names the file by its whole remote path instead. Only 226 is success.
//
// The data goes to a temporary file beside the final one (PartName) and is renamed onto the
// final name (RNFR, RNTO) once the server has taken it all. Whatever the server answers, and
// wherever the upload is cut, the final name holds its earlier version or the new one whole
// (or nothing, where there was nothing), and the upload is done only once it holds the new
// one. A resume resumes the temporary file.
//
// - A 4xx is a refusal for now (RFC 959): the step is tried once more, then the upload fails
//   with the server as it stands (never deleting a whole copy), the whole temporary file
//   named in the failure, for the next transfer of that file to replace.
// - RNTO refused for good, as by a server that renames nothing onto an existing file: that
//   file is deleted and the rename made again. Once it is deleted, the temporary file is
//   never deleted: where the rename still fails, the upload fails naming it.
// - RNFR refused for good: the server renames nothing. The temporary file goes and the upload
//   goes to the final name itself, as do the session's later uploads.
// - The store of the temporary file refused for good before it began (its name too long, a
//   folder where no file can be made but an existing one overwritten): that file's upload
//   goes to the final name itself.
// - A store cut once it began leaves no temporary file (a resume keeps it, to be resumed);
//   one refused for now fails the upload.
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

    // The name of the temporary file an upload to `name` fills: one the user's own files
    // are unlikely to bear.
    static QString PartName(const QString& name);

    // FileComplete.
    void RaiseSuccess(const FTPEvents& events, const QString& currentDirectory) override;
    // Dropped in the state it reached, the command of that state not carried out: what the
    // state's row says the server holds (Leaves).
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
        // The temporary file goes: the store failed, or renames are refused and the upload
        // goes to the final name itself.
        DroppingPart,
        Returning
    };
    // What the server holds of the upload in a state, before the state's command is carried
    // out: what an upload dropped there leaves to take away.
    enum class Leaves {
        Nothing,
        // What its transfer wrote (once the server began it, unless it resumes): the temporary
        // file, cut or whole, taken away; in place, the final file itself, left as it stands.
        Transferred,
        // The temporary file, whole or cut, the earlier version in place: it goes.
        Part,
        // The temporary file, whole, the earlier version deleted: it takes its place.
        PartAlone
    };
    struct Row {
        State state;
        Leaves leaves;
    };
    static constexpr Row kRows[] = {
        {State::EnteringFolder, Leaves::Nothing},
        {State::Appending, Leaves::Transferred},
        {State::AskingSize, Leaves::Transferred},
        {State::Restarting, Leaves::Transferred},
        {State::Storing, Leaves::Transferred},
        {State::RenamingFrom, Leaves::Part},
        {State::RenamingTo, Leaves::Part},
        {State::DeletingFinal, Leaves::Part},
        {State::RenamingFromAgain, Leaves::PartAlone},
        {State::RenamingToAgain, Leaves::PartAlone},
        {State::DroppingPart, Leaves::Part},
        {State::Returning, Leaves::Nothing},
    };
    static constexpr const Row& RowOf(State state) { return kRows[static_cast<int>(state)]; }

    // The first transfer: APPE for a resume of what is there, else STOR; to the temporary
    // file unless the upload goes to the final name itself.
    FTPStep send();
    FTPTransferPtr transfer(const QString& verb) const;
    FTPStep command(State state, const QString& verb, const QString& parameter);
    // A step that succeeded: the next one, with its own try again.
    FTPStep next(State state, const QString& verb, const QString& parameter);
    // A refusal for now: the step made again from `state` once, else the upload fails with
    // `failure`.
    FTPStep again(FTPStatus& status, State state, const QString& verb, const QString& parameter,
                  const FTPResponsePtr& failure);
    // Renames are refused: the temporary file goes, then the whole file goes to the final name.
    FTPStep storeInPlace();
    // Ends the upload, failed with `failure` unless it is nil.
    FTPStep finish(FTPStatus& status, const FTPResponsePtr& failure);
    // `reply`, saying where the whole temporary file is kept.
    FTPResponsePtr keptAside(const FTPResponsePtr& reply) const;
    // The file's folder, whatever folder the connection is in.
    QString Absolute(const QString& name) const;
    // What the transfer fills: the temporary file, or the final one.
    QString stored() const;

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
    // The data goes to the final name itself; and from its first byte, whatever was asked
    // (the temporary file a resume would have resumed is gone).
    bool myInPlace = false;
    bool myFromStart = false;
    State myState = State::Storing;
    // The transfer under way, or the last one.
    FTPTransferPtr myTransfer;
    // The step under way has been tried again after a refusal for now.
    bool myRetried = false;
    FTPResponsePtr myFailure;
};
