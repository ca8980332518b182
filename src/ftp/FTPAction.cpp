/*
 * Calls the hooks of a concrete action and passes each step they return through Record, which
 * keeps the command sent or the failure.
 */
#include "ftp/FTPAction.h"

void FTPAction::RaiseInitialize() {
    if (myInitialized) return;
    // Set before the hook runs, so a nested call returns at once.
    myInitialized = true;
    Event_Initialize();
}

FTPStep FTPAction::Record(FTPStep step) {
    if (step.kind == FTPStep::Kind::Send) myCommand = step.command;
    if (step.kind == FTPStep::Kind::Failed || step.kind == FTPStep::Kind::OutOfStep) {
        myFailed = true;
        // A failed step without a reply leaves the one stored by ProcessResponse.
        if (step.failure) myResponse = step.failure;
    }
    return step;
}

FTPStep FTPAction::GetCommand(FTPStatus& status) {
    RaiseInitialize();
    return Record(Event_SendCommand(status));
}

FTPStep FTPAction::ProcessResponse(FTPStatus& status, const FTPResponsePtr& reply) {
    RaiseInitialize();
    if (!myFailed) myResponse = reply;
    return Record(Event_GotResponse(status, reply));
}

void FTPAction::FailWith(const FTPResponsePtr& reply) {
    myFailed = true;
    myResponse = reply;
}
