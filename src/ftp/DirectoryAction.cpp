/*
 * Sends one CWD and succeeds on 250 alone. The path and its short name are fixed in the
 * constructor, before Initialize is raised.
 */
#include "ftp/DirectoryAction.h"

#include "ftp/ActionReply.h"
#include "ftp/FTPCommand.h"
#include "ftp/FTPEvents.h"
#include "ftp/FTPModule.h"

// The name is taken from myPath, not from the argument, so an empty path has already become "/".
// This relies on myPath being declared before myName, since members are initialised in that order.
DirectoryAction::DirectoryAction(const QString& path)
    : myPath(path.isEmpty() ? QStringLiteral("/") : path), myName(FTPModule::NameFromPath(myPath)) {
    RaiseInitialize();
}

void DirectoryAction::Event_Initialize() {
    SetTask(QStringLiteral("Changing Directories"));
    SetName(QStringLiteral("DIRECTORY"));
}

FTPStep DirectoryAction::Event_SendCommand(FTPStatus&) {
    // The path is sent whole; the short name only shapes the status text.
    return FTPStep::Send(std::make_shared<FTPCommand>(QStringLiteral("CWD"), myPath),
                         myName.isEmpty() ? QStringLiteral("Switching")
                                          : QStringLiteral("Switching to ") + FTPModule::Quote(myName));
}

FTPStep DirectoryAction::Event_GotResponse(FTPStatus&, const FTPResponsePtr& reply) {
    return EndOnReply(reply, {250});
}

// The folder as the server names it: the socket followed the CWD with its own PWD.
void DirectoryAction::RaiseSuccess(const FTPEvents& events, const QString& currentDirectory) {
    if (events.ChangedDirectory) events.ChangedDirectory(currentDirectory, false);
}
