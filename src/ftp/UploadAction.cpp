#include "ftp/UploadAction.h"

#include "ftp/FTPResponse.h"
#include "ftp/FTPStatus.h"
#include "ftp/FTPTransfer.h"
#include "ftp/LocalFiles.h"
#include "ftp/RemoteFile.h"

namespace {
bool textMode(const fw::FolderItemPtr& file, bool custom, bool text) {
    if (custom) return text;
    return file && FTPModule::IsTextFile(file->Name());
}
} // namespace

UploadAction::UploadAction(const QString& path, const fw::FolderItemPtr& file, const QByteArray& data,
                           bool custom, bool text, bool resume)
    : myFile(file), myPath(path), myResume(resume), myCustom(custom), myText(textMode(file, custom, text)),
      myData(data) {
    RaiseInitialize();
}

void UploadAction::Event_Initialize() {
    SetName(QStringLiteral("UPLOAD"));
    SetTask(QStringLiteral("Uploading File..."));
}

FTPCommandPtr UploadAction::Event_SendCommand(FTPStatus& status, QString& statusText) {
    if (myFile && !LocalFiles::CanRead(*myFile)) {
        FailWith(LocalFiles::Failure(QStringLiteral("Cannot read local file"), *myFile));
        return nullptr;
    }
    const QString current = status.CurrentDirectory();
    const RemoteFile remote = RemoteFile::Of(myPath, current);
    myName = remote.name;
    myDirectory = remote.folder;
    myTarget = myName;
    if (!remote.elsewhere)
        return transfer(myResume ? QStringLiteral("APPE") : QStringLiteral("STOR"), statusText);
    myInitial = current;
    return ChangeIntoFolder(*this, myDirectory, statusText);
}

FTPCommandPtr UploadAction::transfer(const QString& verb, QString& statusText) {
    SetState(verb);
    statusText = TransferringText(myFile ? myFile->Name() : myName);
    auto command = std::make_shared<FTPTransfer>(verb, myTarget);
    command->SetIsText(myText);
    command->SetUpload(true);
    command->SetFile(myFile);
    command->SetData(myData);
    return command;
}

bool UploadAction::Event_GotResponse(FTPStatus& status, const FTPCommandPtr&, const FTPResponsePtr& reply,
                                     FTPCommandPtr& next, QString& statusText) {
    const QString state = State();
    const int code = reply->Code();
    if (state == QLatin1String("CWD")) {
        if (code != 250) {
            // Not fatal: the file is named by its whole path, and there is nothing to return from.
            myTarget = myPath;
            myInitial.clear();
        }
        next = transfer(myResume ? QStringLiteral("APPE") : QStringLiteral("STOR"), statusText);
        return true;
    }
    if (state == QLatin1String("APPE")) {
        if (code == 226) return ReturnToFolder(*this, myInitial, status, next);
        // The server does not append: ask how much it holds and send the rest from there.
        SetState(QStringLiteral("SIZE"));
        next = std::make_shared<FTPCommand>(QStringLiteral("SIZE"), myTarget);
        return true;
    }
    if (state == QLatin1String("SIZE")) {
        bool number = false;
        const qint64 size = reply->Message().trimmed().toLongLong(&number);
        if (code != 213 || !number || size < 0) {
            SetFailed(true);
            return ReturnToFolder(*this, myInitial, status, next);
        }
        myOffset = size;
        SetState(QStringLiteral("REST"));
        next = std::make_shared<FTPCommand>(QStringLiteral("REST"), myOffset);
        return true;
    }
    if (state == QLatin1String("REST")) {
        if (code != 350) {
            SetFailed(true);
            return ReturnToFolder(*this, myInitial, status, next);
        }
        auto command = std::static_pointer_cast<FTPTransfer>(transfer(QStringLiteral("STOR"), statusText));
        command->SetOffset(myOffset);
        statusText.clear();
        next = command;
        return true;
    }
    if (state == QLatin1String("STOR")) {
        SetFailed(code != 226);
        return ReturnToFolder(*this, myInitial, status, next);
    }
    return false; // the reply to the CWD back ends the action, whatever it says
}
