// The operations that start work on the server, each one action handed to Perform.
#include "ftp/DeleteAction.h"
#include "ftp/DeleteDirectory.h"
#include "ftp/DirectoryAction.h"
#include "ftp/DownloadAction.h"
#include "ftp/DownloadDirectory.h"
#include "ftp/FTPCommand.h"
#include "ftp/FTPModule.h"
#include "ftp/FTPSocket.h"
#include "ftp/ListAction.h"
#include "ftp/MakeAction.h"
#include "ftp/ParentAction.h"
#include "ftp/PathAction.h"
#include "ftp/PermissionsAction.h"
#include "ftp/RawAction.h"
#include "ftp/RenameAction.h"
#include "ftp/UploadAction.h"
#include "ftp/UploadDirectory.h"

void FTPSocket::ListFiles(const QString& path, bool allFiles) { Perform(std::make_shared<ListAction>(path, allFiles)); }

void FTPSocket::ListFiles(bool allFiles) { ListFiles(QString(), allFiles); }

void FTPSocket::ChangeDirectory(const QString& path) {
    if (CanPerform() && FTPModule::MatchDirectory(path, CurrentDirectory())) {
        if (Events.ChangedDirectory) Events.ChangedDirectory(path, false);
        return;
    }
    Perform(std::make_shared<DirectoryAction>(path));
}

void FTPSocket::GetDirectory() { Perform(std::make_shared<PathAction>()); }

void FTPSocket::ChangeToParent() { Perform(std::make_shared<ParentAction>()); }

void FTPSocket::CreateDirectory(const QString& path) { Perform(std::make_shared<MakeAction>(path)); }

void FTPSocket::Rename(const QString& oldPath, const QString& newPath) {
    Perform(std::make_shared<RenameAction>(oldPath, newPath));
}

void FTPSocket::ChangePermissions(const QString& path, const QString& mode) {
    Perform(std::make_shared<PermissionsAction>(path, mode));
}

void FTPSocket::Delete(const QString& path, bool folder) {
    if (folder) {
        Perform(FTPSequence::New<::DeleteDirectory>(path));
    } else {
        Perform(std::make_shared<DeleteAction>(path, false));
    }
}

// The actions check nothing local until they run, so a call that Perform ignores leaves
// the user's files as they were.
void FTPSocket::DownloadFile(const QString& path, const fw::FolderItemPtr& file, bool custom, bool text) {
    Perform(std::make_shared<DownloadAction>(path, file, custom, text, false, 0));
}

void FTPSocket::ResumeDownload(const QString& path, const fw::FolderItemPtr& file, bool custom, bool text) {
    Perform(std::make_shared<DownloadAction>(path, file, custom, text, true, file ? file->Length() : 0));
}

void FTPSocket::ResumeDownload(const QString& path, qint64 offset, bool custom, bool text) {
    Perform(std::make_shared<DownloadAction>(path, nullptr, custom, text, true, offset));
}

void FTPSocket::DownloadDirectory(const QString& path, const fw::FolderItemPtr& folder, bool custom, bool text) {
    Perform(FTPSequence::New<::DownloadDirectory>(path, folder, custom, text));
}

void FTPSocket::UploadFile(const fw::FolderItemPtr& file, const QString& path, bool custom, bool text) {
    Perform(std::make_shared<UploadAction>(path, file, QByteArray(), custom, text, false));
}

void FTPSocket::UploadFile(const fw::FolderItemPtr& file, const QString& folder, const QString& name, bool custom,
                           bool text) {
    UploadFile(file, FTPModule::RelativeToAbsolute(folder, name), custom, text);
}

void FTPSocket::UploadFile(const QByteArray& data, const QString& path, bool custom, bool text) {
    Perform(std::make_shared<UploadAction>(path, nullptr, data, custom, text, false));
}

void FTPSocket::UploadFile(const QByteArray& data, const QString& folder, const QString& name, bool custom, bool text) {
    UploadFile(data, FTPModule::RelativeToAbsolute(folder, name), custom, text);
}

void FTPSocket::ResumeUpload(const fw::FolderItemPtr& file, const QString& path, bool custom, bool text) {
    Perform(std::make_shared<UploadAction>(path, file, QByteArray(), custom, text, true));
}

void FTPSocket::ResumeUpload(const fw::FolderItemPtr& file, const QString& folder, const QString& name, bool custom,
                             bool text) {
    ResumeUpload(file, FTPModule::RelativeToAbsolute(folder, name), custom, text);
}

void FTPSocket::ResumeUpload(const QByteArray& data, const QString& path, bool custom, bool text) {
    Perform(std::make_shared<UploadAction>(path, nullptr, data, custom, text, true));
}

void FTPSocket::ResumeUpload(const QByteArray& data, const QString& folder, const QString& name, bool custom,
                             bool text) {
    ResumeUpload(data, FTPModule::RelativeToAbsolute(folder, name), custom, text);
}

void FTPSocket::UploadFolder(const fw::FolderItemPtr& folder, const QString& path, bool custom, bool text) {
    Perform(FTPSequence::New<UploadDirectory>(path, folder, custom, text));
}

void FTPSocket::UploadFolder(const fw::FolderItemPtr& folder, const QString& remoteFolder, const QString& name,
                             bool custom, bool text) {
    UploadFolder(folder, FTPModule::RelativeToAbsolute(remoteFolder, name), custom, text);
}

void FTPSocket::SendCommand(const FTPCommandPtr& command, const QString& task, const QString& status) {
    if (!command) return;
    Perform(std::make_shared<RawAction>(command, task, status));
}

void FTPSocket::SendCommand(const QString& line, const QString& task, const QString& status) {
    if (line.trimmed().isEmpty()) return;
    auto command = std::make_shared<FTPCommand>();
    command->Parse(line);
    SendCommand(command, task, status);
}
