#include "ftp/DownloadAction.h"

#include "ftp/FTPResponse.h"
#include "ftp/FTPStatus.h"
#include "ftp/FTPTransfer.h"
#include "ftp/LocalFiles.h"
#include "ftp/RemoteFile.h"

#include <QFile>
#include <QTemporaryFile>
#include <filesystem>

DownloadAction::DownloadAction(const QString& path, const fw::FolderItemPtr& file, bool custom, bool text,
                               bool resume, qint64 offset)
    : myPath(path), myFile(file), myResume(resume), myCustom(custom),
      myText(custom ? text : FTPModule::IsTextFile(path)), myOffset(offset) {
    RaiseInitialize();
}

DownloadAction::~DownloadAction() {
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
        QFile target(myFile->NativePath());
        if (!target.open(QIODevice::Append))
            return LocalFiles::Failure(QStringLiteral("Cannot write local file"), *myFile);
        return nullptr;
    }
    const fw::FolderItemPtr folder = myFile->Parent();
    if (!folder || myFile->Directory())
        return LocalFiles::Failure(QStringLiteral("Cannot write local file"), *myFile);
    QTemporaryFile partial(folder->NativePath() + QStringLiteral("/.") + myFile->Name() +
                           QStringLiteral(".XXXXXX.part"));
    partial.setAutoRemove(false);
    if (!partial.open()) return LocalFiles::Failure(QStringLiteral("Cannot write local file"), *myFile);
    myPartial = fw::FolderItem::FromPath(partial.fileName());
    return nullptr;
}

// The complete data replaces the target in one step.
bool DownloadAction::keepLocalFile() {
    if (!myPartial) return true;
    std::error_code error;
    std::filesystem::rename(myPartial->Path(), myFile->Path(), error);
    if (error) return false;
    myPartial.reset();
    return true;
}

// Nothing more reaches the disk for this download, and its temporary file goes.
void DownloadAction::abandonLocalFile() {
    if (!myPartial) return;
    if (myTransfer && myTransfer->File() == myPartial) myTransfer->SetFile(nullptr);
    std::error_code error;
    std::filesystem::remove(myPartial->Path(), error);
    myPartial.reset();
}

void DownloadAction::FailWith(const FTPResponsePtr& reply) {
    FTPAction::FailWith(reply);
    abandonLocalFile();
}

FTPCommandPtr DownloadAction::Event_SendCommand(FTPStatus& status, QString& statusText) {
    if (FTPResponsePtr refused = prepareLocalFile()) {
        FailWith(refused);
        return nullptr;
    }
    const QString current = status.CurrentDirectory();
    const RemoteFile remote = RemoteFile::Of(myPath, current);
    myName = remote.name;
    myDirectory = remote.folder;
    if (!remote.elsewhere) return afterFolder(statusText);
    myInitial = current;
    return ChangeIntoFolder(*this, myDirectory, statusText);
}

// A resume first sets the transfer's type itself: servers refuse REST in ASCII mode, the
// type of a new session, and REST must not be followed by a TYPE of the socket's own.
FTPCommandPtr DownloadAction::afterFolder(QString& statusText) {
    if (!myResume) return retrieve(statusText);
    SetState(QStringLiteral("TYPE"));
    statusText = QStringLiteral("Resuming Transfer");
    return std::make_shared<FTPCommand>(QStringLiteral("TYPE"),
                                        myText ? QStringLiteral("A") : QStringLiteral("I"));
}

FTPCommandPtr DownloadAction::restart(QString& statusText) {
    SetState(QStringLiteral("REST"));
    statusText = QStringLiteral("Resuming Transfer");
    return std::make_shared<FTPCommand>(QStringLiteral("REST"), myOffset);
}

FTPCommandPtr DownloadAction::retrieve(QString& statusText) {
    SetState(QStringLiteral("RETR"));
    statusText = TransferringText(myName);
    myTransfer = std::make_shared<FTPTransfer>(QStringLiteral("RETR"), myName);
    myTransfer->SetIsText(myText);
    // Progress counts from the resume offset.
    if (myResume) myTransfer->SetOffset(myOffset);
    if (myFile) myTransfer->SetFile(myPartial ? myPartial : myFile);
    return myTransfer;
}

bool DownloadAction::Event_GotResponse(FTPStatus& status, const FTPCommandPtr&, const FTPResponsePtr& reply,
                                       FTPCommandPtr& next, QString& statusText) {
    const QString state = State();
    const int code = reply->Code();
    if (state == QLatin1String("CWD")) {
        if (code == 250) {
            next = afterFolder(statusText);
            return true;
        }
        SetFailed(true);
        abandonLocalFile();
        return false;
    }
    if (state == QLatin1String("TYPE")) {
        if (code == 200) {
            next = restart(statusText);
            return true;
        }
        SetFailed(true);
        abandonLocalFile();
        return ReturnToFolder(*this, myInitial, status, next);
    }
    if (state == QLatin1String("REST")) {
        if (code == 350) {
            next = retrieve(statusText);
            return true;
        }
        SetFailed(true);
        abandonLocalFile();
        return ReturnToFolder(*this, myInitial, status, next);
    }
    if (state == QLatin1String("RETR")) {
        myData = reply->RawData();
        if (code != 226) {
            SetFailed(true);
            abandonLocalFile();
        } else if (!keepLocalFile()) {
            FailWith(LocalFiles::Failure(QStringLiteral("Cannot write local file"), *myFile));
        }
        return ReturnToFolder(*this, myInitial, status, next);
    }
    return false; // the reply to the CWD back ends the action, whatever it says
}
