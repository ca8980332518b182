/*
 * Starts the server that a name stands for, then logs the socket in and waits for the outcome.
 * Each branch sets the peer and, where needed, the host, user or connection type that the shared
 * login at the end uses.
 */
#include "TestServer.h"

#include "ftp/FTPSocket.h"
#include "support/EventWait.h"

#include <QFile>

bool TestServer::logIn(const QString& name, const QString& root, const QString& work, FTPSocket& socket,
                       const SessionRecorder& record) {
    if (name == "pyftpdlib") {
        peer = FTPPeer::Pyftpdlib(root, work);
    } else if (name == "pyftpdlib-TLS") {
        TestAuthority authority;
        QFile ca(work + "/ca.pem");
        // The order matters: the certificates are made before the authority's file is opened, and
        // its content is registered before the login needs it.
        if (!authority.make(work, "localhost") || !ca.open(QIODevice::ReadOnly) ||
            !fw::TCPSocket::AddTestAuthority(ca.readAll()))
            return false;
        peer = FTPPeer::Pyftpdlib(root, work, authority.certPem, authority.keyPem);
        socket.ConnectionType = FTPSocket::ExplicitTLS;
        // The certificate is made for this name, so the socket has to connect by it and not by the
        // numeric address.
        host = "localhost";
    } else if (name == "pyftpdlib-no-rename-over") {
        PyftpdlibSettings settings;
        settings.refusesRenameOver = true;
        peer = FTPPeer::Pyftpdlib(root, work, settings);
    } else if (name == "vsftpd") {
        peer = FTPPeer::Vsftpd(root, work, true);
        user.clear();
    } else if (name == "pure-ftpd") {
        peer = FTPPeer::PureFtpd(root, work);
    } else if (name == "pure-ftpd-r") {
        PureFtpdSettings settings;
        settings.noOverwrite = true;
        peer = FTPPeer::PureFtpd(root, work, settings);
    }
    if (!peer) return false;
    // Taken before the login, since the recorder may already count completed operations.
    const int before = record.operationsCompleted;
    socket.Login(host, peer->port(), user, "secret");
    return waitFor([&] { return record.operationsCompleted > before || record.saw("TCPError"); }) &&
           socket.LoggedIn();
}
