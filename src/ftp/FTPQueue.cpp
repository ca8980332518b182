#include "ftp/FTPQueue.h"

#include "ftp/CompletionEvents.h"
#include "ftp/DeleteAction.h"
#include "ftp/DeleteDirectory.h"
#include "ftp/DirectoryAction.h"
#include "ftp/DownloadAction.h"
#include "ftp/DownloadDirectory.h"
#include "ftp/FTPCommand.h"
#include "ftp/FTPModule.h"
#include "ftp/FTPStatus.h"
#include "ftp/ListAction.h"
#include "ftp/MakeAction.h"
#include "ftp/ParentAction.h"
#include "ftp/PathAction.h"
#include "ftp/PermissionsAction.h"
#include "ftp/RawAction.h"
#include "ftp/RenameAction.h"
#include "ftp/UploadAction.h"
#include "ftp/UploadDirectory.h"

#include <algorithm>

FTPQueue::~FTPQueue() {
    myErrors.clear();
    myQueue.clear();
}

void FTPQueue::Event_Initialize() {
    SetName(QStringLiteral("QUEUE"));
}

void FTPQueue::Perform(const FTPActionPtr& action) {
    if (action) myQueue.push_back(action);
}

void FTPQueue::Perform(const FTPSequencePtr& sequence) {
    if (sequence) myQueue.push_back(sequence);
}

void FTPQueue::Clear() {
    myQueue.clear();
    myErrors.clear();
}

FTPActionPtr FTPQueue::Event_StartSequence(FTPStatus& status) {
    myDirectory = status.CurrentDirectory();
    return NextAction(status, nullptr);
}

bool FTPQueue::Event_ActionCompleted(FTPStatus& status, const FTPActionPtr& ended, FTPActionPtr& next) {
    myDirectory = status.CurrentDirectory();
    next = NextAction(status, ended);
    return next != nullptr;
}

FTPActionPtr FTPQueue::NextAction(FTPStatus& status, FTPActionPtr ended) {
    for (;;) {
        if (myQueue.empty() && ended) {
            // Nothing is waiting: the ended action's handlers may still append work.
            HandleAction(ended, false);
            ended.reset();
            myDropTaken = false;
        }
        if (myQueue.empty()) return nullptr;

        const FTPObjectPtr head = myQueue.front();
        FTPActionPtr next;
        FTPSequencePtr finished;
        bool inSequence = false;
        if (auto action = std::dynamic_pointer_cast<FTPAction>(head)) {
            myQueue.pop_front();
            next = action;
        } else if (auto sequence = std::dynamic_pointer_cast<FTPSequence>(head)) {
            if (!sequence->HasStarted()) {
                next = sequence->GetAction(status);
            } else {
                inSequence = ended != nullptr;
                FTPActionPtr given;
                if (sequence->ProcessAction(status, ended, given)) next = given;
            }
            if (!next) {
                // Its handlers may have changed the list meanwhile: take out this one only.
                auto at = std::find(myQueue.begin(), myQueue.end(), head);
                if (at != myQueue.end()) myQueue.erase(at);
                finished = sequence;
            }
        } else {
            myQueue.pop_front();
            continue;
        }

        if (ended) HandleAction(ended, inSequence);
        ended.reset();
        if (myDropTaken) {
            myDropTaken = false;
            next.reset();
        }
        if (finished) {
            HandleSequence(finished);
            myDropTaken = false; // nothing had been taken
        }
        if (next) return next;
    }
}

void FTPQueue::Raise(const std::function<void(const FTPEvents&)>& raise) const {
    raise(Own);
    raise(Events);
}

void FTPQueue::MarkFailed(const FTPResponsePtr& reply) {
    if (Failed()) return;
    SetFailed(true);
    SetResult(reply);
}

void FTPQueue::RecordFailure(const FTPResponsePtr& reply) {
    myErrors.push_back(reply);
    Raise([&](const FTPEvents& events) {
        if (events.ProtocolError) events.ProtocolError(reply);
    });
    MarkFailed(reply);
}

void FTPQueue::KeepFailure(const FTPResponsePtr& reply) {
    myErrors.push_back(reply);
    MarkFailed(reply);
}

void FTPQueue::ReturnTo(const QString& folder) {
    if (!folder.isEmpty() && folder != myDirectory) ChangeDirectory(folder);
}

void FTPQueue::StopWalk(const QString& folder) {
    if (myStopped) return;
    myStopped = true;
    myQueue.clear();
    DropTakenItem();
    ReturnTo(folder);
}

void FTPQueue::HandleAction(const FTPActionPtr& action, bool inSequence) {
    if (action->Failed()) {
        RecordFailure(action->LastResponse());
        return;
    }
    if (inSequence) return; // the nested sequence reports its own items
    const QString directory = myDirectory;
    Raise([&](const FTPEvents& events) { RaiseActionSuccess(events, action, directory); });
    Raise([&](const FTPEvents& events) {
        if (events.OperationCompleted) events.OperationCompleted(action);
    });
}

void FTPQueue::HandleSequence(const FTPSequencePtr& sequence) {
    FTPResponsePtr failure;
    if (FolderQueueFailed(sequence, failure)) {
        RecordFailure(failure);
    } else {
        Raise([&](const FTPEvents& events) { RaiseSequenceSuccess(events, sequence); });
    }
    Raise([&](const FTPEvents& events) {
        if (events.OperationCompleted) events.OperationCompleted(sequence);
    });
}

// Operations that append one item each.

void FTPQueue::DownloadFile(const QString& path, const fw::FolderItemPtr& file, bool custom, bool text) {
    Perform(std::make_shared<DownloadAction>(path, file, custom, text, false, 0));
}

void FTPQueue::ResumeDownload(const QString& path, const fw::FolderItemPtr& file, bool custom, bool text) {
    Perform(std::make_shared<DownloadAction>(path, file, custom, text, true, file ? file->Length() : 0));
}

void FTPQueue::ResumeDownload(const QString& path, qint64 offset, bool custom, bool text) {
    Perform(std::make_shared<DownloadAction>(path, nullptr, custom, text, true, offset));
}

void FTPQueue::ListFiles(const QString& path, bool allFiles) {
    Perform(std::make_shared<ListAction>(path, allFiles));
}

void FTPQueue::ListFiles(bool allFiles) {
    ListFiles(QString(), allFiles);
}

void FTPQueue::Delete(const QString& path, bool folder) {
    if (folder) {
        Perform(FTPSequence::New<DeleteDirectory>(path));
    } else {
        Perform(std::make_shared<DeleteAction>(path, false));
    }
}

void FTPQueue::DownloadDirectory(const QString& path, const fw::FolderItemPtr& folder, bool custom,
                                 bool text) {
    Perform(FTPSequence::New<::DownloadDirectory>(path, folder, custom, text));
}

void FTPQueue::ChangeDirectory(const QString& path) {
    Perform(std::make_shared<DirectoryAction>(path));
}

void FTPQueue::ChangeToParent() {
    Perform(std::make_shared<ParentAction>());
}

void FTPQueue::CreateDirectory(const QString& path) {
    Perform(std::make_shared<MakeAction>(path));
}

void FTPQueue::GetDirectory() {
    Perform(std::make_shared<PathAction>());
}

void FTPQueue::Rename(const QString& oldPath, const QString& newPath) {
    Perform(std::make_shared<RenameAction>(oldPath, newPath));
}

void FTPQueue::ChangePermissions(const QString& path, const QString& mode) {
    Perform(std::make_shared<PermissionsAction>(path, mode));
}

void FTPQueue::UploadFile(const fw::FolderItemPtr& file, const QString& path, bool custom, bool text) {
    Perform(std::make_shared<UploadAction>(path, file, QByteArray(), custom, text, false));
}

void FTPQueue::UploadFile(const fw::FolderItemPtr& file, const QString& folder, const QString& name,
                          bool custom, bool text) {
    UploadFile(file, FTPModule::RelativeToAbsolute(folder, name), custom, text);
}

void FTPQueue::UploadFile(const QByteArray& data, const QString& path, bool custom, bool text) {
    Perform(std::make_shared<UploadAction>(path, nullptr, data, custom, text, false));
}

void FTPQueue::UploadFile(const QByteArray& data, const QString& folder, const QString& name, bool custom,
                          bool text) {
    UploadFile(data, FTPModule::RelativeToAbsolute(folder, name), custom, text);
}

void FTPQueue::ResumeUpload(const fw::FolderItemPtr& file, const QString& path, bool custom, bool text) {
    Perform(std::make_shared<UploadAction>(path, file, QByteArray(), custom, text, true));
}

void FTPQueue::ResumeUpload(const fw::FolderItemPtr& file, const QString& folder, const QString& name,
                            bool custom, bool text) {
    ResumeUpload(file, FTPModule::RelativeToAbsolute(folder, name), custom, text);
}

void FTPQueue::ResumeUpload(const QByteArray& data, const QString& path, bool custom, bool text) {
    Perform(std::make_shared<UploadAction>(path, nullptr, data, custom, text, true));
}

void FTPQueue::ResumeUpload(const QByteArray& data, const QString& folder, const QString& name, bool custom,
                            bool text) {
    ResumeUpload(data, FTPModule::RelativeToAbsolute(folder, name), custom, text);
}

void FTPQueue::UploadFolder(const fw::FolderItemPtr& folder, const QString& path, bool custom, bool text) {
    Perform(FTPSequence::New<UploadDirectory>(path, folder, custom, text));
}

void FTPQueue::UploadFolder(const fw::FolderItemPtr& folder, const QString& remoteFolder, const QString& name,
                            bool custom, bool text) {
    UploadFolder(folder, FTPModule::RelativeToAbsolute(remoteFolder, name), custom, text);
}

void FTPQueue::SendCommand(const FTPCommandPtr& command, const QString& task, const QString& status) {
    if (command) Perform(std::make_shared<RawAction>(command, task, status));
}

void FTPQueue::SendCommand(const QString& line, const QString& task, const QString& status) {
    if (line.trimmed().isEmpty()) return;
    auto command = std::make_shared<FTPCommand>();
    command->Parse(line);
    SendCommand(command, task, status);
}
