#include "ftp/UploadAction.h"

#include "ftp/FTPEvents.h"
#include "ftp/FTPModule.h"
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

QString UploadAction::PartName(const QString& name) {
    return name + QStringLiteral(".part");
}

void UploadAction::Event_Initialize() {
    SetName(QStringLiteral("UPLOAD"));
    SetTask(QStringLiteral("Uploading File..."));
}

FTPStep UploadAction::Event_SendCommand(FTPStatus& status) {
    if (myFile && !LocalFiles::CanRead(*myFile))
        return FTPStep::Failed(LocalFiles::Failure(QStringLiteral("Cannot read local file"), *myFile));
    myInPlace = status.RenamesRefused();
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
    auto command = std::make_shared<FTPTransfer>(verb, myInPlace ? myTarget : PartName(myTarget));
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

FTPStep UploadAction::command(State state, const QString& verb, const QString& parameter) {
    myState = state;
    return FTPStep::Send(std::make_shared<FTPCommand>(verb, parameter));
}

FTPStep UploadAction::storeInPlace() {
    myInPlace = true;
    return command(State::DroppingPart, QStringLiteral("DELE"), PartName(myTarget));
}

FTPStep UploadAction::finish(FTPStatus& status, const FTPResponsePtr& failure) {
    myFailure = failure;
    myState = State::Returning;
    return ReturnThenEnd(myInitial, status, myFailure);
}

QString UploadAction::Absolute(const QString& name) const {
    return FTPModule::RelativeToAbsolute(myDirectory, name);
}

FTPStep UploadAction::Event_GotResponse(FTPStatus& status, const FTPResponsePtr& reply) {
    const int code = reply->Code();
    const QString stored = myInPlace ? myTarget : PartName(myTarget);
    switch (myState) {
    case State::EnteringFolder:
        if (code != 250) {
            // Not fatal: the file is named by its whole path, and there is nothing to return from.
            myTarget = myPath;
            myInitial.clear();
        }
        return send();
    case State::Appending:
        if (code == 226) break;
        // The server does not append: ask how much it holds and send the rest from there.
        return command(State::AskingSize, QStringLiteral("SIZE"), stored);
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
        if (code == 226) break;
        // What a refused or cut store left goes; a resume keeps it to be resumed.
        if (myInPlace || myResume) return finish(status, reply);
        myFailure = reply;
        return command(State::DroppingPart, QStringLiteral("DELE"), stored);
    case State::RenamingFrom:
        if (code == 350) return command(State::RenamingTo, QStringLiteral("RNTO"), myTarget);
        status.SetRenamesRefused(true);
        return storeInPlace();
    case State::RenamingTo:
        if (code == 250) return finish(status, nullptr);
        // Refused onto an existing file, perhaps: that one goes, and the rename is made again.
        return command(State::DeletingFinal, QStringLiteral("DELE"), myTarget);
    case State::DeletingFinal:
        if (code != 250) return storeInPlace();
        return command(State::RenamingFromAgain, QStringLiteral("RNFR"), PartName(myTarget));
    case State::RenamingFromAgain:
        if (code != 350) return storeInPlace();
        return command(State::RenamingToAgain, QStringLiteral("RNTO"), myTarget);
    case State::RenamingToAgain:
        if (code != 250) return storeInPlace();
        return finish(status, nullptr);
    case State::DroppingPart:
        if (myFailure) return finish(status, myFailure);
        return send();
    case State::Returning:
        return Verdict(myFailure);
    }
    // The server holds all the data.
    if (myInPlace) return finish(status, nullptr);
    return command(State::RenamingFrom, QStringLiteral("RNFR"), stored);
}

std::vector<FTPCommandPtr> UploadAction::Leftovers() const {
    const auto make = [](const char* verb, const QString& path) {
        return std::make_shared<FTPCommand>(QString::fromLatin1(verb), path);
    };
    switch (myState) {
    case State::Appending:
    case State::AskingSize:
    case State::Restarting:
    case State::Storing:
        if (myInPlace) return {};
        [[fallthrough]];
    case State::RenamingFrom:
    case State::RenamingTo:
    case State::DroppingPart:
        return {make("DELE", Absolute(PartName(myName)))};
    case State::DeletingFinal:
    case State::RenamingFromAgain:
    case State::RenamingToAgain:
        // The file the rename replaces may be gone already: the new one takes its place.
        return {make("RNFR", Absolute(PartName(myName))), make("RNTO", Absolute(myName))};
    case State::EnteringFolder:
    case State::Returning:
        break;
    }
    return {};
}

void UploadAction::RaiseSuccess(const FTPEvents& events, const QString&) {
    if (events.FileComplete)
        events.FileComplete(myPath, myFile, myData, CustomMode(), myText, true, myResume);
}
