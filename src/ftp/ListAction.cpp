/*
 * Runs a listing as a two-state machine. Event_SendCommand chooses the first command,
 * Event_GotResponse judges a reply by myState, and both reach LIST through list(). The finished
 * listing is kept as the Result, from which RaiseSuccess later takes it.
 */
#include "ftp/ListAction.h"

#include "ftp/FTPEvents.h"
#include "ftp/FTPListing.h"
#include "ftp/FTPModule.h"
#include "ftp/FTPResponse.h"
#include "ftp/FTPStatus.h"
#include "ftp/FTPTransfer.h"

ListAction::ListAction(const QString& path, bool allFiles)
    : myPath(path), myAll(allFiles), myName(FTPModule::NameFromPath(path)) {
    RaiseInitialize();
}

void ListAction::Event_Initialize() {
    SetTask(QStringLiteral("Listing..."));
    SetName(QStringLiteral("LIST"));
}

// A new transfer is in text mode with nothing local: the listing arrives in memory.
FTPStep ListAction::list() {
    // Set along with the command, because the next reply is read as the answer to whatever this
    // state names.
    myState = State::Listing;
    return FTPStep::Send(
        std::make_shared<FTPTransfer>(QStringLiteral("LIST"), myAll ? QStringLiteral("-a") : QString()),
        myName.isEmpty() ? QStringLiteral("Transferring List")
                         : QStringLiteral("Transferring ") + FTPModule::Quote(myName));
}

FTPStep ListAction::Event_SendCommand(FTPStatus& status) {
    // Remote paths compare exactly: on a case-sensitive server /Pub is not /pub.
    if (myPath.isEmpty() || myPath == status.CurrentDirectory()) return list();
    myState = State::ChangingFolder;
    return FTPStep::Send(std::make_shared<FTPCommand>(QStringLiteral("CWD"), myPath),
                         QStringLiteral("Changing Directories"));
}

FTPStep ListAction::Event_GotResponse(FTPStatus& status, const FTPResponsePtr& reply) {
    switch (myState) {
    case State::ChangingFolder:
        // Without the change of folder LIST would show the wrong one, so the action ends here.
        if (reply->Code() != 250) return FTPStep::Failed();
        return list();
    case State::Listing:
        if (reply->Code() != 226) return FTPStep::Failed();
        // The path comes from the status, not from myPath, which is empty when the current folder
        // was asked for.
        SetResult(std::make_shared<FTPListing>(status.CurrentDirectory(), reply->Data()));
        return FTPStep::Done();
    }
    return FTPStep::Failed(); // every state returns above
}

void ListAction::RaiseSuccess(const FTPEvents& events, const QString&) {
    // Nothing is reported when the Result holds no listing.
    const auto* listing = std::get_if<FTPListingPtr>(&Result());
    if (listing && events.ListReceived) events.ListReceived(*listing, myAll);
}
