#pragma once
// Stores one local file, or bytes held in memory, as one remote file, in text or binary
// mode: whole (STOR), or resumed (APPE; when the server refuses APPE, SIZE of the remote
// file, REST at that size and STOR from there). Around the transfer it changes into the
// remote folder when that is not the current one and back afterwards; when that change is
// refused it names the file by its whole remote path instead. A 2xx (226, 250) ends the transfer as a
// success.
//
// The data goes to a temporary file beside the final one (PartName) and is renamed onto the
// final name (RNFR, RNTO) once the server has taken it all and, for a binary transfer, its
// SIZE is the local file's length. Whatever the server answers, and wherever the upload is
// cut, the final name holds its earlier version or the new one whole (or, only while the
// earlier version waits whole under AsideName, nothing), and the upload is done only once
// it holds the new one. The earlier version is never deleted before the new one holds its
// name; an aside copy a cut upload left is put back, or deleted where the final name holds
// a file, before anything else. A resume resumes the temporary file; otherwise a stale one
// is deleted first, so that a server that never overwrites stores under that very name.
//
// Each reply is classed in one place by its first digit (answer): a 2xx is done, the 3xx
// the step waits for goes on, a 4xx refuses for now (the step is tried once more, then the
// upload fails, the server as it stands), a 5xx for good. A reply that cannot answer the
// command (a 1xx to a command that opens no transfer, a 225, 226 or 426 to one that is not
// a transfer, a 2xx to RNFR or REST, a 3xx the step does not wait for, a final reply to a
// store of a non-empty file before its 125 or 150) belongs to another command: the upload
// fails out of step, and nothing is sent for it before the session is back in step.
//
// - RNTO refused for good, as by a server that renames nothing onto an existing file: the
//   earlier version is renamed aside, the temporary file renamed in, then the aside copy
//   deleted; a step that fails after the aside rename renames it back. The aside rename
//   refused too, the refusal was not about an existing file: that file goes to its final
//   name itself, the earlier version in place until then.
// - RNFR refused for good: that file goes to its final name itself; a 500, 502 or 504 (no
//   renames at all) sends the session's later uploads there too (RenamesRefused).
// - The store of the temporary file refused with 553, 501 or 550 before it began (its name
//   too long, a folder where no file can be made but an existing one overwritten): that
//   file goes to the final name itself. Any other refusal fails the upload.
// - A store cut once it was sent leaves no temporary file (a resume keeps it, to be resumed).
//
// A local file that cannot be read fails the action before anything is sent, with a
// reply made here that names the file.
#include "framework/base/FolderItem.h"
#include "ftp/FTPAction.h"
#include "ftp/TransferMode.h"

#include <QByteArray>
#include <memory>

class FolderLeftovers;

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
    // Where the earlier version of `name` waits while the temporary file takes its name, on
    // a server that renames nothing onto an existing file.
    static QString AsideName(const QString& name);

    // What a listing of the file's folder, made before this upload, shows: the aside copy
    // is looked for, and a stale temporary file deleted, only where it may be there. Without
    // one, both are asked after.
    void SetFolderLeftovers(const std::shared_ptr<FolderLeftovers>& leftovers) { myLeftovers = leftovers; }

    // FileComplete.
    void RaiseSuccess(const FTPEvents& events, const QString& currentDirectory) override;
    // Dropped in the state it reached, the command of that state not carried out: what the
    // state's row says the server holds (Leaves).
    std::vector<FTPCommandPtr> Leftovers() const override;
    // Every reply to its own commands is classed by the upload, a 1xx too.
    bool ClassesEveryReply() const override { return true; }

protected:
    FTPStep Event_GotResponse(FTPStatus& status, const FTPResponsePtr& reply) override;
    FTPStep Event_SendCommand(FTPStatus& status) override;
    void Event_Initialize() override;

private:
    enum class State {
        EnteringFolder,
        // An aside copy a cut upload left: back onto the final name where that is empty,
        // else, the final name holding a file, deleted as superseded.
        FindingAside,
        PuttingBack,
        FindingFinal,
        DroppingSuperseded,
        // A stale temporary file goes before the store.
        DroppingStale,
        Appending,
        AskingSize,
        Restarting,
        Storing,
        // The size of the file stored, against the local file's.
        Checking,
        // The temporary file onto the final name.
        RenamingFrom,
        RenamingTo,
        // Refused onto an existing file: the earlier version aside, the temporary file onto
        // the final name again, then the aside copy deleted.
        AsideFrom,
        AsideTo,
        RenamingFromAgain,
        RenamingToAgain,
        DeletingAside,
        // A step after the aside rename failed: the earlier version back.
        RestoringFrom,
        RestoringTo,
        // The temporary file goes: the store failed, or renames are refused and the upload
        // goes to the final name itself.
        DroppingPart,
        Returning
    };
    // How a reply answers the command of the state it came in.
    enum class Answer { Done, GoesOn, ForNow, ForGood, OutOfStep };
    // What the server holds of the upload in a state, before the state's command is carried
    // out: what an upload dropped there leaves to take away.
    enum class Leaves {
        Nothing,
        // What its transfer wrote (once the server began it, unless it resumes): the temporary
        // file, cut or whole, taken away; in place, the final file itself, left as it stands.
        Transferred,
        // The temporary file, whole or cut, the earlier version in place: it goes.
        Part,
        // The earlier version aside, the final name empty or holding the new one: it comes
        // back, and the temporary file goes.
        Aside,
        // The new version in place, the earlier one aside: it goes.
        Superseded
    };
    struct Row {
        State state;
        Leaves leaves;
    };
    static constexpr Row kRows[] = {
        {State::EnteringFolder, Leaves::Nothing},
        {State::FindingAside, Leaves::Nothing},
        {State::PuttingBack, Leaves::Nothing},
        {State::FindingFinal, Leaves::Nothing},
        {State::DroppingSuperseded, Leaves::Nothing},
        {State::DroppingStale, Leaves::Nothing},
        {State::Appending, Leaves::Transferred},
        {State::AskingSize, Leaves::Transferred},
        {State::Restarting, Leaves::Transferred},
        {State::Storing, Leaves::Transferred},
        {State::Checking, Leaves::Transferred},
        {State::RenamingFrom, Leaves::Part},
        {State::RenamingTo, Leaves::Part},
        {State::AsideFrom, Leaves::Part},
        {State::AsideTo, Leaves::Part},
        {State::RenamingFromAgain, Leaves::Aside},
        {State::RenamingToAgain, Leaves::Aside},
        {State::DeletingAside, Leaves::Superseded},
        {State::RestoringFrom, Leaves::Aside},
        {State::RestoringTo, Leaves::Aside},
        {State::DroppingPart, Leaves::Part},
        {State::Returning, Leaves::Nothing},
    };
    static constexpr const Row& RowOf(State state) { return kRows[static_cast<int>(state)]; }

    Answer answer(int code) const;
    // The bytes the upload sends in all.
    qint64 length() const;
    // Before the first transfer, an aside copy left by a cut upload is dealt with (not in
    // place, where nothing is renamed), then the stale temporary file goes (not for a
    // resume, which resumes it); each only where the folder may hold it.
    FTPStep start();
    FTPStep afterAside();
    // The first transfer: APPE for a resume of what is there, else STOR; to the temporary
    // file unless the upload goes to the final name itself.
    FTPStep send();
    // The server holds all the data: its size checked (binary), then renamed in.
    FTPStep received(FTPStatus& status);
    FTPStep renameIn();
    // A step after the aside rename failed with `failure`: the earlier version comes back,
    // then the upload fails.
    FTPStep restore(const FTPResponsePtr& failure);
    FTPTransferPtr transfer(const QString& verb) const;
    FTPStep command(State state, const QString& verb, const QString& parameter);
    // A step that succeeded: the next one, with its own try again.
    FTPStep next(State state, const QString& verb, const QString& parameter);
    // A refusal for now: the step made again from `state` once, else the upload fails with
    // `failure`.
    FTPStep again(FTPStatus& status, State state, const QString& verb, const QString& parameter,
                  const FTPResponsePtr& failure);
    // Renames are refused for this file: the temporary file goes, then the whole file goes to
    // the final name.
    FTPStep storeInPlace();
    FTPStep outOfStep(const FTPResponsePtr& reply);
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
    // The earlier version was renamed aside.
    bool myAside = false;
    std::shared_ptr<FolderLeftovers> myLeftovers;
    // The folder may hold a stale temporary file.
    bool myStale = true;
    FTPResponsePtr myFailure;
};
