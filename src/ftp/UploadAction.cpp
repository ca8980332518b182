#include "ftp/UploadAction.h"

#include "ftp/FTPEvents.h"
#include "ftp/FTPResponse.h"
#include "ftp/FTPStatus.h"
#include "ftp/FTPTransfer.h"
#include "ftp/LocalFiles.h"
#include "ftp/RemoteFile.h"

UploadAction::UploadAction(const QString& path, const fw::FolderItemPtr& file, const QByteArray& data,
                           TransferMode mode, bool resume)
    : myFile(file), myPath(path), myResume(resume), myMode(mode),
      myText(IsTextTransfer(mode, file ? file->Name() : QString())), myData(data) {
    RaiseInitialize();
}

void UploadAction::Event_Initialize() {
    SetName(QStringLiteral("UPLOAD"));
    SetTask(QStringLiteral("Uploading File..."));
}

FTPStep UploadAction::Event_SendCommand(FTPStatus& status) {
    if (myFile && !LocalFiles::CanRead(*myFile))
        return FTPStep::Failed(LocalFiles::Failure(QStringLiteral("Cannot read local file"), *myFile));
    const QString current = status.CurrentDirectory();
    const RemoteFile remote = RemoteFile::Of(myPath, current);
    myName = remote.name;
    myDirectory = remote.folder;
    myTarget = myName;
    if (!remote.elsewhere) return send();
    myInitial = current;
    myState = State::EnteringFolder;
    return ChangeIntoFolder(myDirectory);
}

FTPTransferPtr UploadAction::transfer(const QString& verb) const {
    auto command = std::make_shared<FTPTransfer>(verb, myTarget);
    command->SetIsText(myText);
    command->SetUpload(true);
    command->SetFile(myFile);
    command->SetData(myData);
    return command;
}

FTPStep UploadAction::send() {
    myState = myResume ? State::Appending : State::Storing;
    return FTPStep::Send(transfer(myResume ? QStringLiteral("APPE") : QStringLiteral("STOR")),
                         TransferringText(myFile ? myFile->Name() : myName));
}

FTPStep UploadAction::finish(FTPStatus& status, const FTPResponsePtr& failure) {
    myFailure = failure;
    myState = State::Returning;
    return ReturnThenEnd(myInitial, status, myFailure);
}

FTPStep UploadAction::Event_GotResponse(FTPStatus& status, const FTPResponsePtr& reply) {
    const int code = reply->Code();
    switch (myState) {
    case State::EnteringFolder:
        if (code != 250) {
            // Not fatal: the file is named by its whole path, and there is nothing to return from.
            myTarget = myPath;
            myInitial.clear();
        }
        return send();
    case State::Appending:
        if (code == 226) return finish(status, nullptr);
        // The server does not append: ask how much it holds and send the rest from there.
        myState = State::AskingSize;
        return FTPStep::Send(std::make_shared<FTPCommand>(QStringLiteral("SIZE"), myTarget));
    case State::AskingSize: {
        bool number = false;
        const qint64 size = reply->Message().trimmed().toLongLong(&number);
        if (code != 213 || !number || size < 0) return finish(status, reply);
        myOffset = size;
        myState = State::Restarting;
        return FTPStep::Send(std::make_shared<FTPCommand>(QStringLiteral("REST"), myOffset));
    }
    case State::Restarting: {
        if (code != 350) return finish(status, reply);
        myState = State::Storing;
        const FTPTransferPtr rest = transfer(QStringLiteral("STOR"));
        rest->SetOffset(myOffset);
        return FTPStep::Send(rest);
    }
    case State::Storing:
        return finish(status, code == 226 ? nullptr : reply);
    case State::Returning:
        return Verdict(myFailure);
    }
    return FTPStep::Failed(); // every state returns above
}

void UploadAction::RaiseSuccess(const FTPEvents& events, const QString&) {
    if (events.FileComplete)
        events.FileComplete(myPath, myFile, myData, CustomMode(), myText, true, myResume);
}
