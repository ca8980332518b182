/*
 * Runs a download as a state machine: a CWD when the file lies in another folder, TYPE and REST
 * when resuming, then RETR, then the way back to the starting folder. Event_SendCommand prepares
 * the local side before any command goes out, and Event_GotResponse picks the next step from
 * myState. While myPartial is set, a temporary file exists that must still be renamed onto the
 * target or removed.
 */
#include "ftp/DownloadAction.h"

#include "ftp/FTPEvents.h"
#include "ftp/FTPResponse.h"
#include "ftp/FTPStatus.h"
#include "ftp/FTPTransfer.h"
#include "ftp/LocalFiles.h"
#include "ftp/RemoteFile.h"

#include <QFile>
#include <QTemporaryFile>
#include <filesystem>

DownloadAction::DownloadAction(const QString& path, const fw::FolderItemPtr& file, TransferMode mode,
                               bool resume, qint64 offset)
    : myPath(path), myFile(file), myResume(resume), myMode(mode), myText(IsTextTransfer(mode, path)),
      myOffset(offset) {
    RaiseInitialize();
}

DownloadAction::~DownloadAction() {
    // An action dropped in mid-transfer still removes its temporary file. After a successful
    // rename myPartial is null and nothing happens.
    abandonLocalFile();
}

void DownloadAction::Event_Initialize() {
    SetTask(QStringLiteral("Downloading File..."));
    SetName(QStringLiteral("DOWNLOAD"));
}

// A fresh download fills a temporary file in the target's folder (so that the final
// rename stays on one file system); a resumed one needs the target open for appending.
FTPResponsePtr DownloadAction::prepareLocalFile() {
    if (!myFile) return nullptr;
    if (myResume) {
        // This only tests that the target can be written: appending keeps the bytes already there,
        // and the file closes again at the end of the block.
        QFile target(myFile->NativePath());
        if (!target.open(QIODevice::Append))
            return LocalFiles::Failure(QStringLiteral("Cannot write local file"), *myFile);
        return nullptr;
    }
    const fw::FolderItemPtr folder = myFile->Parent();
    // A folder standing under the target's name is refused now, since the final rename could not
    // replace it with a file.
    if (!folder || myFile->Directory())
        return LocalFiles::Failure(QStringLiteral("Cannot write local file"), *myFile);
    QTemporaryFile partial(folder->NativePath() + QStringLiteral("/.") + myFile->Name() +
                           QStringLiteral(".XXXXXX.part"));
    // Otherwise the file would be deleted when `partial` goes out of scope. Only its path is kept,
    // for the transfer to fill.
    partial.setAutoRemove(false);
    if (!partial.open()) return LocalFiles::Failure(QStringLiteral("Cannot write local file"), *myFile);
    myPartial = fw::FolderItem::FromPath(partial.fileName());
    return nullptr;
}

// The complete data replaces the target in one step.
bool DownloadAction::keepLocalFile() {
    // A download into memory or a resumed one has no temporary file, so there is nothing to move.
    if (!myPartial) return true;
    LocalFiles::GiveFinalMode(*myPartial, *myFile);
    std::error_code error;
    std::filesystem::rename(myPartial->Path(), myFile->Path(), error);
    // myPartial stays set here, so the caller's finish() with a failure removes the file.
    if (error) return false;
    myPartial.reset();
    return true;
}

// Nothing more reaches the disk for this download, and its temporary file goes.
void DownloadAction::abandonLocalFile() {
    if (!myPartial) return;
    // The transfer shares this file item, so it must let go of it before the file is removed.
    if (myTransfer && myTransfer->File() == myPartial) myTransfer->SetFile(nullptr);
    std::error_code error;
    std::filesystem::remove(myPartial->Path(), error);
    myPartial.reset();
}

void DownloadAction::FailWith(const FTPResponsePtr& reply) {
    // A failure decided by the socket does not pass through finish(), so the local clean-up is
    // done here as well.
    FTPAction::FailWith(reply);
    abandonLocalFile();
}

FTPStep DownloadAction::Event_SendCommand(FTPStatus& status) {
    if (FTPResponsePtr refused = prepareLocalFile()) {
        abandonLocalFile();
        return FTPStep::Failed(refused);
    }
    const QString current = status.CurrentDirectory();
    const RemoteFile remote = RemoteFile::Of(myPath, current);
    myName = remote.name;
    myDirectory = remote.folder;
    // Without a change of folder myInitial stays empty, and finish() later hands it on that way.
    if (!remote.elsewhere) return afterFolder();
    myInitial = current;
    myState = State::EnteringFolder;
    return ChangeIntoFolder(myDirectory);
}

// A resume first sets the transfer's type itself: servers refuse REST in ASCII mode, the
// type of a new session, and REST must not be followed by a TYPE of the socket's own.
FTPStep DownloadAction::afterFolder() {
    if (!myResume) return retrieve();
    myState = State::SettingType;
    return FTPStep::Send(std::make_shared<FTPCommand>(QStringLiteral("TYPE"),
                                                      myText ? QStringLiteral("A") : QStringLiteral("I")),
                         QStringLiteral("Resuming Transfer"));
}

FTPStep DownloadAction::retrieve() {
    myState = State::Retrieving;
    myTransfer = std::make_shared<FTPTransfer>(QStringLiteral("RETR"), myName);
    myTransfer->SetIsText(myText);
    // Progress counts from the resume offset.
    if (myResume) myTransfer->SetOffset(myOffset);
    // On a resume myPartial is null and the transfer gets the target itself.
    if (myFile) myTransfer->SetFile(myPartial ? myPartial : myFile);
    return FTPStep::Send(myTransfer, TransferringText(myName));
}

FTPStep DownloadAction::finish(FTPStatus& status, const FTPResponsePtr& failure) {
    if (failure) abandonLocalFile();
    // Kept in a member because the reply to the change back arrives later; the verdict then rests
    // on this failure.
    myFailure = failure;
    myState = State::Returning;
    return ReturnThenEnd(myInitial, status, myFailure);
}

FTPStep DownloadAction::Event_GotResponse(FTPStatus& status, const FTPResponsePtr& reply) {
    const int code = reply->Code();
    switch (myState) {
    case State::EnteringFolder:
        // The folder was not entered, so there is nothing to return from and the action ends
        // without finish(). The step carries no reply of its own, which leaves this one as
        // LastResponse().
        if (code != 250) {
            abandonLocalFile();
            return FTPStep::Failed();
        }
        return afterFolder();
    case State::SettingType:
        if (code != 200) return finish(status, reply);
        myState = State::Restarting;
        return FTPStep::Send(std::make_shared<FTPCommand>(QStringLiteral("REST"), myOffset),
                             QStringLiteral("Resuming Transfer"));
    case State::Restarting:
        if (code != 350) return finish(status, reply);
        return retrieve();
    case State::Retrieving:
        // Taken before the code is checked, so the bytes of a broken transfer are kept too.
        myData = reply->RawData();
        if (code != 226) return finish(status, reply);
        // The server has sent everything, yet a failed rename still makes the download fail, with
        // a local reply in place of the 226. The change back is made all the same.
        if (!keepLocalFile())
            return finish(status, LocalFiles::Failure(QStringLiteral("Cannot write local file"), *myFile));
        return finish(status, nullptr);
    case State::Returning:
        return Verdict(myFailure);
    }
    return FTPStep::Failed(); // every state returns above
}

void DownloadAction::RaiseSuccess(const FTPEvents& events, const QString&) {
    if (events.FileComplete)
        events.FileComplete(myPath, myFile, myData, CustomMode(), myText, false, myResume);
}
