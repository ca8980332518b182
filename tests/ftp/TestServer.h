#pragma once
// The real servers the upload and abort tests run against, by name, each serving a folder
// and logged into by an FTP socket: "pyftpdlib", "pyftpdlib-TLS" (explicit TLS, with a
// certificate of a test authority for localhost), "pyftpdlib-no-rename-over" (refuses RNTO
// onto an existing file, as some servers do), "vsftpd" (anonymous, allowed to write) and
// "pure-ftpd", and "pure-ftpd-r" (never overwrites: a store onto an existing name is saved
// under another). vsftpd refuses a root it could write to, and pure-ftpd's sessions run as
// nobody: the folders written to must let that user in.
#include "SessionRecorder.h"
#include "ftp/FTPSocket.h"
#include "peers/FTPPeer.h"
#include "support/TempRoot.h"

#include <QString>
#include <memory>

struct TestServer {
    std::unique_ptr<FTPPeer> peer;
    // What the login gave the socket.
    QString host = "127.0.0.1";
    QString user = "user";

    // Starts `name` serving `root`, its logs and set-up in `work`, and logs `socket` in
    // (waiting for the login's end on `record`). False when either failed.
    bool logIn(const QString& name, const QString& root, const QString& work, FTPSocket& socket,
               const SessionRecorder& record);
};

// What a test against these servers holds: the folder a server serves (root), where its
// logs and set-up go (work), the local files (local), and the socket with its recorder.
struct ServerSession {
    TempRoot temp;
    QString root = temp.path() + "/site";
    QString work = temp.path() + "/work";
    QString local = temp.path() + "/local";
    FTPSocket socket;
    SessionRecorder record{socket};
};
