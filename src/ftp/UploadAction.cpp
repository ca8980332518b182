#include "ftp/UploadAction.h"

#include "ftp/FTPEvents.h"
#include "ftp/FTPModule.h"
#include "ftp/FTPResponse.h"
#include "ftp/FTPStatus.h"
#include "ftp/FTPTransfer.h"
#include "ftp/FolderLeftovers.h"
#include "ftp/LocalFiles.h"
#include "ftp/RemoteFile.h"

#include <QFile>

#include <utility>

namespace {

constexpr bool rowsInStateOrder(const auto& rows) {
    int i = 0;
    for (const auto& row : rows)
        if (static_cast<int>(row.state) != i++) return false;
    return true;
}

// Refusals of a store that say the temporary file's name cannot be made there, where the
// final name may (too long, not allowed, a folder where only existing files are written).
bool nameRefused(int code) {
    return code == 553 || code == 501 || code == 550;
}

// The server knows no RNFR, or does not do it: no rename will ever be made.
bool renamesUnknown(int code) {
    return code == 500 || code == 502 || code == 504;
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

QString UploadAction::AsideName(const QString& name) {
    return name + QStringLiteral(".vemarix.old");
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
    if (!remote.elsewhere) return start();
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

qint64 UploadAction::length() const {
    return myFile ? QFile(myFile->NativePath()).size() : myData.size();
}

FTPStep UploadAction::start() {
    if (myInPlace) return send();
    const QString part = PartName(myName), aside = AsideName(myName);
    const bool asideThere = !myLeftovers || myLeftovers->MayHold(aside);
    myStale = !myLeftovers || myLeftovers->MayHold(part);
    // From here on this upload may leave either beside the final name.
    if (myLeftovers) {
        myLeftovers->Hold(part);
        myLeftovers->Hold(aside);
    }
    if (!asideThere) return afterAside();
    return next(State::FindingAside, QStringLiteral("RNFR"), AsideName(myTarget));
}

FTPStep UploadAction::afterAside() {
    if (myResume || !myStale) return send();
    return next(State::DroppingStale, QStringLiteral("DELE"), PartName(myTarget));
}

FTPStep UploadAction::send() {
    const bool append = myResume && !myFromStart;
    myState = append ? State::Appending : State::Storing;
    myTransfer = transfer(append ? QStringLiteral("APPE") : QStringLiteral("STOR"));
    return FTPStep::Send(myTransfer, TransferringText(myFile ? myFile->Name() : myName));
}

FTPStep UploadAction::received(FTPStatus& status) {
    // A text transfer changes the line ends: its size on the server says nothing.
    if (!myText) return next(State::Checking, QStringLiteral("SIZE"), stored());
    return myInPlace ? finish(status, nullptr) : renameIn();
}

FTPStep UploadAction::renameIn() {
    return next(State::RenamingFrom, QStringLiteral("RNFR"), PartName(myTarget));
}

FTPStep UploadAction::restore(const FTPResponsePtr& failure) {
    myFailure = failure;
    return next(State::RestoringFrom, QStringLiteral("RNFR"), AsideName(myTarget));
}

FTPStep UploadAction::outOfStep(const FTPResponsePtr& reply) {
    myFailure = std::make_shared<FTPResponse>(
        reply->Code(), reply->Message() +
                           QStringLiteral(" (a reply out of step: nothing more was sent for ") +
                           FTPModule::Quote(myPath) + QLatin1Char(')'));
    return FTPStep::OutOfStep(myFailure);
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
    myAside = false;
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

// Every reply is classed here, against the command of the state it came in.
UploadAction::Answer UploadAction::answer(int code) const {
    const int kind = code / 100;
    if (myState == State::Appending || myState == State::Storing) {
        // Before its 125 or 150 nothing was sent: a transfer's end then is an earlier one's,
        // but for an empty file, whose transfer may end at once.
        const bool ends = kind == 2 || code == 426;
        if (ends && !myTransfer->Begun() && length() > 0) return Answer::OutOfStep;
        if (kind == 2) return Answer::Done;
        if (kind == 1 || kind == 3) return Answer::OutOfStep;
    } else {
        if (kind == 1 || code == 225 || code == 226 || code == 426) return Answer::OutOfStep;
        const bool awaits350 = myState == State::FindingAside || myState == State::RenamingFrom ||
                               myState == State::AsideFrom || myState == State::RenamingFromAgain ||
                               myState == State::RestoringFrom || myState == State::Restarting;
        if (kind == 3) return awaits350 ? Answer::GoesOn : Answer::OutOfStep;
        if (kind == 2) return awaits350 ? Answer::OutOfStep : Answer::Done;
    }
    if (kind == 4) return Answer::ForNow;
    if (kind == 5) return Answer::ForGood;
    return Answer::OutOfStep;
}

FTPStep UploadAction::Event_GotResponse(FTPStatus& status, const FTPResponsePtr& reply) {
    const int code = reply->Code();
    const QString part = PartName(myTarget), aside = AsideName(myTarget);
    const Answer answered = answer(code);
    // The CWD back ends the upload whatever it says.
    if (myState == State::Returning) return Verdict(myFailure);
    if (answered == Answer::OutOfStep) return outOfStep(reply);
    const bool done = answered == Answer::Done || answered == Answer::GoesOn;
    const bool forNow = answered == Answer::ForNow;
    switch (myState) {
    case State::EnteringFolder:
        if (code != 250) {
            // Not fatal: the file is named by its whole path, and there is nothing to return from.
            myTarget = myPath;
            myInitial.clear();
        }
        return start();
    case State::FindingAside:
        // None there (550), or none that can be renamed.
        if (!done) return afterAside();
        return command(State::PuttingBack, QStringLiteral("RNTO"), myTarget);
    case State::PuttingBack:
        if (done) return afterAside();
        // Refused, perhaps onto the file the final name holds: only its time says it holds
        // one (MDTM, which, unlike SIZE, no server refuses in text mode).
        return next(State::FindingFinal, QStringLiteral("MDTM"), myTarget);
    case State::FindingFinal:
        if (code != 213) return afterAside();
        return next(State::DroppingSuperseded, QStringLiteral("DELE"), aside);
    case State::DroppingSuperseded:
        return afterAside();
    case State::DroppingStale:
        // Deleted, or none there (550): the store makes the temporary file anew.
        return send();
    case State::Appending:
        if (done) return received(status);
        // The server does not append: ask how much it holds and send the rest from there.
        return command(State::AskingSize, QStringLiteral("SIZE"), stored());
    case State::AskingSize: {
        bool number = false;
        const qint64 size = reply->Message().trimmed().toLongLong(&number);
        // Only from a size the local file has: a larger temporary file is another one.
        if (code != 213 || !number || size < 0 || size > length()) return finish(status, reply);
        myOffset = size;
        myState = State::Restarting;
        return FTPStep::Send(std::make_shared<FTPCommand>(QStringLiteral("REST"), myOffset));
    }
    case State::Restarting:
        if (!done) return finish(status, reply);
        myState = State::Storing;
        myTransfer = transfer(QStringLiteral("STOR"));
        myTransfer->SetOffset(myOffset);
        return FTPStep::Send(myTransfer);
    case State::Storing:
        if (done) return received(status);
        if (myInPlace || myResume) return finish(status, reply);
        if (!myTransfer->Begun()) {
            // Refused before it began because the temporary file cannot be made there (a
            // name too long, a folder where no file can be made but an existing one
            // overwritten): this file goes to its final name, as the server takes it.
            // Any other refusal (no room, not logged in) holds for the final name too.
            if (!nameRefused(code)) return finish(status, reply);
            myInPlace = myFromStart = true;
            return send();
        }
        // What the cut store wrote goes.
        myFailure = reply;
        return command(State::DroppingPart, QStringLiteral("DELE"), part);
    case State::Checking: {
        bool number = false;
        const qint64 size = reply->Message().trimmed().toLongLong(&number);
        // SIZE refused: nothing to check against.
        if (!done || code != 213 || !number || size == length()) {
            if (myInPlace) return finish(status, nullptr);
            return renameIn();
        }
        const auto failure = std::make_shared<FTPResponse>(
            0, QStringLiteral("The server holds %1 bytes of %2 sent to ").arg(size).arg(length()) +
                   FTPModule::Quote(Absolute(stored())));
        if (myInPlace) return finish(status, failure);
        myFailure = failure;
        return command(State::DroppingPart, QStringLiteral("DELE"), part);
    }
    case State::RenamingFrom:
        // A rename is tried again from its RNFR: the two are one step.
        if (done) return command(State::RenamingTo, QStringLiteral("RNTO"), myTarget);
        if (forNow) return again(status, State::RenamingFrom, QStringLiteral("RNFR"), part, keptAside(reply));
        if (renamesUnknown(code)) status.SetRenamesRefused(true);
        return storeInPlace();
    case State::RenamingTo:
        if (done) return finish(status, nullptr);
        if (forNow) return again(status, State::RenamingFrom, QStringLiteral("RNFR"), part, keptAside(reply));
        // Refused onto an existing file, perhaps: that one goes aside, never away.
        return next(State::AsideFrom, QStringLiteral("RNFR"), myTarget);
    case State::AsideFrom:
        if (done) return command(State::AsideTo, QStringLiteral("RNTO"), aside);
        if (forNow)
            return again(status, State::AsideFrom, QStringLiteral("RNFR"), myTarget, keptAside(reply));
        // No earlier version to set aside, or renames refused for this file: it goes to its
        // final name itself.
        return storeInPlace();
    case State::AsideTo:
        if (done) {
            myAside = true;
            return next(State::RenamingFromAgain, QStringLiteral("RNFR"), part);
        }
        if (forNow)
            return again(status, State::AsideFrom, QStringLiteral("RNFR"), myTarget, keptAside(reply));
        return storeInPlace();
    case State::RenamingFromAgain:
        if (done) return command(State::RenamingToAgain, QStringLiteral("RNTO"), myTarget);
        if (forNow && !myRetried)
            return again(status, State::RenamingFromAgain, QStringLiteral("RNFR"), part, keptAside(reply));
        return restore(keptAside(reply));
    case State::RenamingToAgain:
        if (done) return next(State::DeletingAside, QStringLiteral("DELE"), aside);
        if (forNow && !myRetried)
            return again(status, State::RenamingFromAgain, QStringLiteral("RNFR"), part, keptAside(reply));
        return restore(keptAside(reply));
    case State::DeletingAside:
        if (forNow && !std::exchange(myRetried, true))
            return command(State::DeletingAside, QStringLiteral("DELE"), aside);
        // The new version holds the name: an aside copy left is taken away by the next upload.
        myAside = false;
        return finish(status, nullptr);
    case State::RestoringFrom:
        if (done) return command(State::RestoringTo, QStringLiteral("RNTO"), myTarget);
        if (forNow && !std::exchange(myRetried, true))
            return command(State::RestoringFrom, QStringLiteral("RNFR"), aside);
        return finish(status, myFailure);
    case State::RestoringTo:
        if (done) myAside = false;
        if (forNow && !std::exchange(myRetried, true))
            return command(State::RestoringFrom, QStringLiteral("RNFR"), aside);
        return finish(status, myFailure);
    case State::DroppingPart:
        if (myFailure) return finish(status, myFailure);
        return send();
    case State::Returning:
        break;
    }
    return Verdict(myFailure);
}

std::vector<FTPCommandPtr> UploadAction::Leftovers() const {
    const auto make = [](const char* verb, const QString& path) {
        return std::make_shared<FTPCommand>(QString::fromLatin1(verb), path);
    };
    const QString part = Absolute(PartName(myName)), aside = Absolute(AsideName(myName));
    switch (RowOf(myState).leaves) {
    case Leaves::Nothing:
        return {};
    case Leaves::Transferred:
        // In place, what was written stays as it stands. The temporary file counts as written
        // once its store may have been sent: it is never the only copy of anything.
        if (myInPlace) return {};
        [[fallthrough]];
    case Leaves::Part:
        return {make("DELE", part)};
    case Leaves::Aside:
        // Where the earlier version cannot come back, the new one stays beside it.
        return {make("RNFR", aside), make("RNTO", Absolute(myName)), make("DELE", part)};
    case Leaves::Superseded:
        return {make("DELE", aside)};
    }
    return {};
}

void UploadAction::RaiseSuccess(const FTPEvents& events, const QString&) {
    if (events.FileComplete)
        events.FileComplete(myPath, myFile, myData, CustomMode(), myText, true, myResume);
}
