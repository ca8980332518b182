/*
 * Creates a folder with a single MKD, so no state is needed: the one reply either fails the action
 * or supplies the path that RaiseSuccess reports.
 */
#include "ftp/MakeAction.h"

#include "ftp/FTPCommand.h"
#include "ftp/FTPEvents.h"
#include "ftp/FTPModule.h"
#include "ftp/FTPResponse.h"
#include "ftp/FTPStatus.h"

MakeAction::MakeAction(const QString& path) : myDirectory(path) {
    RaiseInitialize();
}

void MakeAction::Event_Initialize() {
    SetTask(QStringLiteral("Creating New Directory..."));
    SetName(QStringLiteral("MAKE"));
}

FTPStep MakeAction::Event_SendCommand(FTPStatus&) {
    return FTPStep::Send(std::make_shared<FTPCommand>(QStringLiteral("MKD"), myDirectory),
                         QStringLiteral("Creating ") + FTPModule::Quote(myDirectory));
}

FTPStep MakeAction::Event_GotResponse(FTPStatus& status, const FTPResponsePtr& reply) {
    // Other positive codes, such as 250, count as failure too: the path is read from the 257 text.
    if (reply->Code() != 257) return FTPStep::Failed();
    const QString named = FTPModule::DirectoryFromResponse(reply->Message());
    SetResult(FTPModule::RelativeToAbsolute(status.CurrentDirectory(), named));
    return FTPStep::Done();
}

void MakeAction::RaiseSuccess(const FTPEvents& events, const QString&) {
    const auto* created = std::get_if<QString>(&Result());
    // The event is raised even if the Result holds no path, then with an empty string.
    if (events.DirectoryCreated) events.DirectoryCreated(created ? *created : QString());
}
