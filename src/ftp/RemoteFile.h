#pragma once
// Where the remote file of a download or upload lies, seen from the current folder: its
// name, its folder, and whether the action has to change into that folder first. Both
// transfer actions change into the file's folder around the transfer and back afterwards.
#include "ftp/FTPAction.h"
#include "ftp/FTPCommand.h"
#include "ftp/FTPModule.h"
#include "ftp/FTPStatus.h"

#include <QString>

struct RemoteFile {
    QString name;   // the last part of the path: what RETR, STOR and APPE name
    QString folder; // the folder that holds it, absolute when the path was
    bool elsewhere; // the folder is not the current one

    static RemoteFile Of(const QString& path, const QString& current) {
        const QString folder = FTPModule::ParentDirectory(path, current);
        return {FTPModule::NameFromPath(path), folder, !FTPModule::MatchDirectory(folder, current)};
    }
};

inline QString TransferringText(const QString& name) {
    return QStringLiteral("Transferring ") + FTPModule::Quote(name);
}

// The first command of a transfer whose file lies elsewhere: CWD into its folder.
inline FTPCommandPtr ChangeIntoFolder(FTPAction& action, const QString& folder, QString& statusText) {
    action.SetState(QStringLiteral("CWD"));
    statusText = QStringLiteral("Changing Directories");
    return std::make_shared<FTPCommand>(QStringLiteral("CWD"), folder);
}

// The end of a transfer: the CWD back to the folder the action left, when it left one and
// the connection is not there; its reply, whatever it says, then ends the action.
inline bool ReturnToFolder(FTPAction& action, const QString& initial, FTPStatus& status,
                           FTPCommandPtr& next) {
    action.SetState(QStringLiteral("INIT"));
    return FTPModule::ChangeDirectories(initial, status.CurrentDirectory(), next);
}
