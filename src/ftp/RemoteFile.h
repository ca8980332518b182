#pragma once
// Where the remote file of a download or upload lies, seen from the current folder: its
// name, its folder, and whether the action has to change into that folder first. Both
// transfer actions change into the file's folder around the transfer and back afterwards,
// and keep their verdict while the change back is answered.
#include "ftp/FTPCommand.h"
#include "ftp/FTPModule.h"
#include "ftp/FTPStatus.h"
#include "ftp/FTPStep.h"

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
inline FTPStep ChangeIntoFolder(const QString& folder) {
    return FTPStep::Send(std::make_shared<FTPCommand>(QStringLiteral("CWD"), folder),
                         QStringLiteral("Changing Directories"));
}

// How a transfer ends: failed with the reply that failed it, or done when there is none.
inline FTPStep Verdict(const FTPResponsePtr& failure) {
    return failure ? FTPStep::Failed(failure) : FTPStep::Done();
}

// The end of a transfer: the CWD back to the folder it left (`initial`), when it left one
// and the connection is not there; its reply, whatever it says, then ends the action with
// the Verdict. Without a way back, the Verdict at once.
inline FTPStep ReturnThenEnd(const QString& initial, FTPStatus& status, const FTPResponsePtr& failure) {
    FTPCommandPtr back;
    if (FTPModule::ChangeDirectories(initial, status.CurrentDirectory(), back)) return FTPStep::Send(back);
    return Verdict(failure);
}
