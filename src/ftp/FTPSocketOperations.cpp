// The operations that start work on the server, each one action handed to Perform.
#include "ftp/DeleteAction.h"
#include "ftp/DirectoryAction.h"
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

void FTPSocket::Delete(const QString& path, bool folder) { Perform(std::make_shared<DeleteAction>(path, folder)); }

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
