// The FTP window's login: secured first, plain only for a server that refuses AUTH, and
// the errors that end a session. A certificate that does not verify (a small host's own,
// self-signed) is shown to the user, who may trust it for that server; the next logins
// to the server then accept exactly that certificate, and refuse any other.
#include "core/App.h"
#include "framework/Dialogs.h"
#include "framework/base/TCPSocket.h"
#include "framework/base/Testing.h"
#include "ftp/FTPResponse.h"
#include "ftp/FTPSocket.h"
#include "ftpwindow/TrustedCertificates.h"
#include "ftpwindow/WXuFTP.h"

#include <QTimer>

namespace {
QString AddressError() {
    return App().Dico("KErrAdrFTP", "Erreur d'adresse FTP");
}

QString CertificateNotVerified() {
    return App().Dico("KErrCertFTP", "Le certificat du serveur n'a pas pu être vérifié");
}

// The details of a refused certificate, one per line.
QString CertificateDetails(const QString& server, const fw::CertificateInfo& c) {
    const VemarixApp& a = App();
    return QStringList{a.Dico("KCertServeurFTP", "Serveur : ") + server,
                       a.Dico("KCertEmpreinteFTP", "Empreinte SHA-256 : ") + c.Fingerprint,
                       a.Dico("KCertSujetFTP", "Sujet : ") + c.Subject,
                       a.Dico("KCertEmetteurFTP", "Émetteur : ") + c.Issuer,
                       a.Dico("KCertValideDuFTP", "Valide du ") + c.ValidFrom +
                           a.Dico("KCertValideAuFTP", " au ") + c.ValidUntil}
        .join('\n');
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
    MyFTPSocket->TrustCertificate(TrustedCertificates::Stored(host, port));
    Login();
}

void WXuFTP::Login() {
    myLoginFailure.reset();
    myLoggedIn = false;
    myLoginRunning = true;
    myLoginSteps = 0;
    MyFTPSocket->Login(myHost, myPort, myUser, myPassword);
}

void WXuFTP::MyFTPSocket_LoggedIn() {
    myLoggedIn = true;
    myLoginRunning = false;
    MyFTPSocket->ListFiles(true);
    BtnCreerFolder->SetEnabled(true);
}

// The error sheet, or the plain login, waits for the socket's last event of the failed
// login, OperationCompleted, so that a new login does not start inside the old one.
void WXuFTP::MyFTPSocket_LoginFailed(const FTPResponsePtr& reply) {
    Do_CloseProgress();
    myLoginRunning = false;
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
    myLoginRunning = false;
    CloseProgress();
    EndBatch();
    // The server's certificate did not verify for the host: the login stops there, with
    // no plain login in its place and nothing of the user's sent.
    if (mySecureLogin && !myLoggedIn && code == fw::TCPSocket::SecureHandshakeFailed) {
        const fw::CertificateInfo refused = MyFTPSocket->RefusedCertificate();
        if (refused.IsEmpty()) {
            ShowError(AddressError(), CertificateNotVerified());
        } else if (!TrustedCertificates::Stored(myHost, myPort).isEmpty()) {
            // Another certificate than the one trusted: no question, the login is refused.
            ShowError(AddressError(),
                      App().Dico("KErrCertChangeFTP",
                                 "Le certificat de ce serveur a changé depuis que vous lui avez fait "
                                 "confiance : la connexion est refusée.") +
                          "\n" + CertificateDetails(myHost + ":" + QString::number(myPort), refused));
        } else {
            // Asked once the socket has finished with the failed connection, so that the
            // login that may follow does not start inside the old one.
            std::weak_ptr<WXuFTP> window = Self();
            QTimer::singleShot(0, [window, refused] {
                if (auto w = window.lock(); w && !w->IsClosed()) w->AskTrust(refused);
            });
        }
        return;
    }
    ShowError("Connection Lost", "A TCP Error " + QString::number(code) + " was encountered.");
}

void WXuFTP::AskTrust(const fw::CertificateInfo& certificate) {
    const QString server = myHost + ":" + QString::number(myPort);
    fw::MessageDialog d;
    d.Icon = fw::MessageDialog::CautionIcon;
    d.Title = CertificateNotVerified();
    d.Message = App().Dico("KCertQuestionFTP",
                           "Le certificat de ce serveur n'a pas pu être vérifié. Voulez vous lui faire "
                           "confiance pour ce serveur ?");
    d.Explanation = CertificateDetails(server, certificate);
    d.ActionButton.Caption = App().Dico("KYes", "Oui");
    d.CancelButton.Visible = true;
    d.CancelButton.Caption = App().Dico("KCancel", "Annuler");
    d.CancelButton.Default = true;
    if (d.ShowModalWithin(*this) != &d.ActionButton) {
        ShowError(AddressError(), CertificateNotVerified());
        return;
    }
    if (IsClosed()) return;
    // Trusted for this session even when it could not be written down; the user hears of it.
    if (!TrustedCertificates::Store(myHost, myPort, certificate.Fingerprint))
        fw::MsgBox(App().Dico("KErrCertSauveFTP", "Le certificat n'a pas pu être enregistré"));
    MyFTPSocket->TrustCertificate(certificate.Fingerprint);
    Login();
}
