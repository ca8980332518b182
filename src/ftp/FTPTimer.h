#pragma once
// The time-out of an FTP session: a one-shot timer that tells its socket when the time
// ran out. Every start counts the whole time-out anew.
#include "framework/base/Timer.h"

class FTPSocket;

class FTPTimer {
public:
    explicit FTPTimer(FTPSocket* socket);
    void Start(double seconds);
    void Stop();
    bool Running() const { return myTimer.Running(); }

private:
    fw::Timer myTimer;
    FTPSocket* mySocket; // not owned: the socket owns this timer
};
