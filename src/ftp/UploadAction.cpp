#include "ftp/UploadAction.h"

#include "ftp/FTPEvents.h"
#include "ftp/FTPModule.h"
#include "ftp/FTPResponse.h"
#include "ftp/FTPStatus.h"
#include "ftp/FTPTransfer.h"
#include "ftp/LocalFiles.h"
#include "ftp/RemoteFile.h"

#include <utility>

namespace {

constexpr bool rowsInStateOrder(const auto& rows) {
    int i = 0;
    for (const auto& row : rows)
        if (static_cast<int>(row.state) != i++) return false;
    return true;
}

// RFC 959: a 4xx refuses for now, a 5xx for good.
bool forNow(int code) {
    return code >= 400 && code < 500;
}

} // namespace

UploadAction::UploadAction(const QString& path, const fw::FolderItemPtr& file, const QByteArray& data,
                           TransferMode mode, bool resume)
    : myFile(file), myPath(path), myResume(resume), myMode(mode),
      myText(IsTextTransfer(mode, file ? file->Name() : QString())), myData(data) {
    static_assert(rowsInStateOrder(kRows), "one row for each state, in the order of the states");
    RaiseInitialize();
}

QString UploadAction::PartName(const QString& name) {
    return name + QStringLiteral(".vemarix.part");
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

QString UploadAction::stored() const {
    return myInPlace ? myTarget : PartName(myTarget);
}

FTPTransferPtr UploadAction::transfer(const QString& verb) const {
    auto command = std::make_shared<FTPTransfer>(verb, stored());
    command->SetIsText(myText);
    command->SetUpload(true);
    command->SetFile(myFile);
    command->SetData(myData);
    return command;
}

FTPStep UploadAction::send() {
    const bool append = myResume && !myFromStart;
    myState = append ? State::Appending : State::Storing;
    myTransfer = transfer(append ? QStringLiteral("APPE") : QStringLiteral("STOR"));
    return FTPStep::Send(myTransfer, TransferringText(myFile ? myFile->Name() : myName));
}

FTPStep UploadAction::command(State state, const QString& verb, const QString& parameter) {
    myState = state;
    return FTPStep::Send(std::make_shared<FTPCommand>(verb, parameter));
}

FTPStep UploadAction::next(State state, const QString& verb, const QString& parameter) {
    myRetried = false;
    return command(state, verb, parameter);
}

FTPStep UploadAction::again(FTPStatus& status, State state, const QString& verb, const QString& parameter,
                            const FTPResponsePtr& failure) {
    if (std::exchange(myRetried, true)) return finish(status, failure);
    return command(state, verb, parameter);
}

FTPStep UploadAction::storeInPlace() {
    myInPlace = myFromStart = true;
    myFailure.reset();
    return next(State::DroppingPart, QStringLiteral("DELE"), PartName(myTarget));
}

FTPStep UploadAction::finish(FTPStatus& status, const FTPResponsePtr& failure) {
    myFailure = failure;
    myState = State::Returning;
    return ReturnThenEnd(myInitial, status, myFailure);
}

FTPResponsePtr UploadAction::keptAside(const FTPResponsePtr& reply) const {
    return std::make_shared<FTPResponse>(reply->Code(),
                                         reply->Message() + QStringLiteral(" (the file sent is kept as ") +
                                             FTPModule::Quote(Absolute(PartName(myName))) + QLatin1Char(')'));
}

QString UploadAction::Absolute(const QString& name) const {
    return FTPModule::RelativeToAbsolute(myDirectory, name);
}

FTPStep UploadAction::Event_GotResponse(FTPStatus& status, const FTPResponsePtr& reply) {
    const int code = reply->Code();
    const QString part = PartName(myTarget);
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
        return command(State::AskingSize, QStringLiteral("SIZE"), stored());
    case State::AskingSize: {
        bool number = false;
        const qint64 size = reply->Message().trimmed().toLongLong(&number);
        if (code != 213 || !number || size < 0) return finish(status, reply);
        myOffset = size;
        myState = State::Restarting;
        return FTPStep::Send(std::make_shared<FTPCommand>(QStringLiteral("REST"), myOffset));
    }
    case State::Restarting:
        if (code != 350) return finish(status, reply);
        myState = State::Storing;
        myTransfer = transfer(QStringLiteral("STOR"));
        myTransfer->SetOffset(myOffset);
        return FTPStep::Send(myTransfer);
    case State::Storing:
        if (code == 226) break;
        if (myInPlace || myResume) return finish(status, reply);
        if (!myTransfer->Begun()) {
            // Refused for good before it began, the temporary file cannot be made (a name too
            // long, a folder where no file can be made but an existing one overwritten): this
            // file goes to its final name, as the server takes it. Otherwise nothing was written.
            if (code < 500) return finish(status, reply);
            myInPlace = myFromStart = true;
            return send();
        }
        // What the cut store wrote goes.
        myFailure = reply;
        return command(State::DroppingPart, QStringLiteral("DELE"), part);
    case State::RenamingFrom:
        // A rename is tried again from its RNFR: the two are one step.
        if (code == 350) return command(State::RenamingTo, QStringLiteral("RNTO"), myTarget);
        if (forNow(code))
            return again(status, State::RenamingFrom, QStringLiteral("RNFR"), part, keptAside(reply));
        status.SetRenamesRefused(true);
        return storeInPlace();
    case State::RenamingTo:
        if (code == 250) return finish(status, nullptr);
        if (forNow(code))
            return again(status, State::RenamingFrom, QStringLiteral("RNFR"), part, keptAside(reply));
        // Refused onto an existing file, perhaps: that one goes, and the rename is made again.
        myFailure = reply;
        return next(State::DeletingFinal, QStringLiteral("DELE"), myTarget);
    case State::DeletingFinal:
        if (code == 250) return next(State::RenamingFromAgain, QStringLiteral("RNFR"), part);
        if (forNow(code))
            return again(status, State::DeletingFinal, QStringLiteral("DELE"), myTarget, keptAside(reply));
        // The earlier version stays, and the rename cannot be made: the temporary file goes,
        // and the upload fails with the rename's refusal.
        return command(State::DroppingPart, QStringLiteral("DELE"), part);
    case State::RenamingFromAgain:
        if (code == 350) return command(State::RenamingToAgain, QStringLiteral("RNTO"), myTarget);
        if (forNow(code))
            return again(status, State::RenamingFromAgain, QStringLiteral("RNFR"), part, keptAside(reply));
        return finish(status, keptAside(reply));
    case State::RenamingToAgain:
        if (code == 250) return finish(status, nullptr);
        if (forNow(code))
            return again(status, State::RenamingFromAgain, QStringLiteral("RNFR"), part, keptAside(reply));
        return finish(status, keptAside(reply));
    case State::DroppingPart:
        if (myFailure) return finish(status, myFailure);
        return send();
    case State::Returning:
        return Verdict(myFailure);
    }
    // The server holds all the data.
    if (myInPlace) return finish(status, nullptr);
    return next(State::RenamingFrom, QStringLiteral("RNFR"), part);
}

std::vector<FTPCommandPtr> UploadAction::Leftovers() const {
    const auto make = [](const char* verb, const QString& path) {
        return std::make_shared<FTPCommand>(QString::fromLatin1(verb), path);
    };
    const QString part = Absolute(PartName(myName));
    switch (RowOf(myState).leaves) {
    case Leaves::Nothing:
        return {};
    case Leaves::Transferred:
        if (myInPlace) return {};
        // Before the server began a store, it wrote nothing: a temporary file there is another
        // transfer's, perhaps the only whole copy. The one a resume resumes is its own.
        if (!myResume && !(myTransfer && myTransfer->Begun())) return {};
        [[fallthrough]];
    case Leaves::Part:
        return {make("DELE", part)};
    case Leaves::PartAlone:
        return {make("RNFR", part), make("RNTO", Absolute(myName))};
    }
    return {};
}

void UploadAction::RaiseSuccess(const FTPEvents& events, const QString&) {
    if (events.FileComplete)
        events.FileComplete(myPath, myFile, myData, CustomMode(), myText, true, myResume);
}
