// The FTP window's login: secured first, plain only for a server that refuses AUTH, and
// the errors that end a session.
#include "core/App.h"
#include "framework/base/TCPSocket.h"
#include "ftp/FTPResponse.h"
#include "ftp/FTPSocket.h"
#include "ftpwindow/WXuFTP.h"

namespace {
QString AddressError() {
    return App().Dico("KErrAdrFTP", "Erreur d'adresse FTP");
}
} // namespace

void WXuFTP::Do_Start(const QString& host, int port, const QString& user, const QString& password) {
    SetTitle(host + "/");
    MyFTPSocket->SetEncoding(fw::Encoding::UTF8);
    myHost = host;
    myPort = port;
    myUser = user;
    myPassword = password;
    mySecureLogin = true;
    MyFTPSocket->ConnectionType = FTPSocket::ExplicitTLS;
    Login();
}

void WXuFTP::Login() {
    myLoginFailure.reset();
    myLoggedIn = false;
    myLoginSteps = 0;
    MyFTPSocket->Login(myHost, myPort, myUser, myPassword);
}

void WXuFTP::MyFTPSocket_LoggedIn() {
    myLoggedIn = true;
    MyFTPSocket->ListFiles(true);
    BtnCreerFolder->SetEnabled(true);
}

// The error sheet, or the plain login, waits for the socket's last event of the failed
// login, OperationCompleted, so that a new login does not start inside the old one.
void WXuFTP::MyFTPSocket_LoginFailed(const FTPResponsePtr& reply) {
    Do_CloseProgress();
    myLoginFailure = reply;
}

void WXuFTP::LoginEnded() {
    const FTPResponsePtr reply = myLoginFailure;
    myLoginFailure.reset();
    // The login reports opening the connection, then each command it sends: a refusal
    // after its second report answers AUTH, its first command.
    const bool authRefused =
        mySecureLogin && myLoginSteps == 2 && reply && reply->Code() >= 500 && reply->Code() <= 599;
    if (authRefused) {
        // A server without TLS: the same login in plain.
        mySecureLogin = false;
        MyFTPSocket->ConnectionType = FTPSocket::PlainConnection;
        Login();
        return;
    }
    ShowError(AddressError(), reply ? reply->Text() : QString());
}

void WXuFTP::MyFTPSocket_TCPError(int code) {
    CloseProgress();
    // The server's certificate did not verify for the host: the login stops there, with
    // no plain login in its place.
    if (mySecureLogin && !myLoggedIn && code == fw::TCPSocket::SecureHandshakeFailed) {
        ShowError(AddressError(),
                  App().Dico("KErrCertFTP", "Le certificat du serveur n'a pas pu être vérifié"));
        return;
    }
    ShowError("Connection Lost", "A TCP Error " + QString::number(code) + " was encountered.");
}
