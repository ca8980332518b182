// The socket's own form of ChangeDirectory: the other operations are shared with the
// queue (FTPOperations).
#include "ftp/DirectoryAction.h"
#include "ftp/FTPModule.h"
#include "ftp/FTPSocket.h"

void FTPSocket::ChangeDirectory(const QString& path) {
    if (CanPerform() && FTPModule::MatchDirectory(path, CurrentDirectory())) {
        if (Events.ChangedDirectory) Events.ChangedDirectory(path, false);
        return;
    }
    Perform(std::make_shared<DirectoryAction>(path));
}
