#include "ftp/FTPTimer.h"

#include "ftp/FTPSocket.h"

FTPTimer::FTPTimer(FTPSocket* socket) : mySocket(socket) {
    myTimer.setSingleShot(true);
    QObject::connect(&myTimer, &QTimer::timeout, [this] {
        if (mySocket) mySocket->TimesUp();
    });
}

void FTPTimer::Start(double seconds) {
    myTimer.stop();
    myTimer.start(int(seconds * 1000));
}

void FTPTimer::Stop() { myTimer.stop(); }
