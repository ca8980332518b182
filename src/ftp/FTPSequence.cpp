/*
 * Wraps the three hooks that a concrete sequence overrides, adding run-once initialising and a
 * record of the last action handed out.
 */
#include "ftp/FTPSequence.h"

void FTPSequence::RaiseInitialize() {
    if (myInitialized) return;
    // Set before the hook, so a nested call returns.
    myInitialized = true;
    Event_Initialize();
}

FTPActionPtr FTPSequence::GetAction(FTPStatus& status) {
    RaiseInitialize();
    myStarted = true;
    myAction = Event_StartSequence(status);
    return myAction;
}

bool FTPSequence::ProcessAction(FTPStatus& status, const FTPActionPtr& ended, FTPActionPtr& next) {
    RaiseInitialize();
    FTPActionPtr nextAction;
    const bool goOn = Event_ActionCompleted(status, ended, nextAction);
    if (goOn) {
        next = nextAction;
        myAction = nextAction;
    }
    return goOn;
}
