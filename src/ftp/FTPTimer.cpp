/*
 * Passes the expiry of a single-shot timer on to the socket as TimesUp().
 */
#include "ftp/FTPTimer.h"

#include "ftp/FTPSocket.h"

FTPTimer::FTPTimer(FTPSocket* socket) : mySocket(socket) {
    myTimer.Action = [this] {
        if (mySocket) mySocket->TimesUp();
    };
}

void FTPTimer::Start(double seconds) {
    myTimer.SetMode(fw::Timer::ModeOff);
    // Whole milliseconds: 2.5 seconds become 2500.
    myTimer.SetPeriod(int(seconds * 1000));
    myTimer.SetMode(fw::Timer::ModeSingle);
}

void FTPTimer::Stop() { myTimer.SetMode(fw::Timer::ModeOff); }
