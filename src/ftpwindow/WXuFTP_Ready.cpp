// Whether the FTP window may start a command now: a command handed to a socket that is
// not logged in, or busy with another one, would be dropped without a word.
#include "core/App.h"
#include "framework/base/Testing.h"
#include "ftp/FTPSocket.h"
#include "ftpwindow/WXuFTP.h"

bool WXuFTP::SessionReady() const {
    return MyFTPSocket->LoggedIn() && MyFTPSocket->IsIdle();
}

bool WXuFTP::CheckSessionReady() {
    if (SessionReady()) return true;
    fw::MsgBox(App().Dico("KErrFTPPasPret", "La connexion FTP n'est pas prête"));
    return false;
}
