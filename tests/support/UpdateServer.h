#pragma once
// An update server on 127.0.0.1 for tests of windows that run the update check: it serves
// `body` as the update information file, and the check asks it, with the given idle
// time-out, while the object lives. NoNewVersion() is what a site manager opened in a
// test should meet.
#include "core/App.h"
#include "framework/base/Version.h"
#include "support/LocalHTTPServer.h"

struct UpdateServer {
    explicit UpdateServer(const QByteArray& body, int idleSeconds = 15) {
        server.reply = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + body;
        VemarixApp::SetUpdateServerForTesting("127.0.0.1", server.port(), idleSeconds);
    }
    // The program's own line name in the file.
    static QByteArray OwnName() { return "Mac" + fw::ShortVersion().toUtf8(); }
    // A file that lists the running version itself: no newer one.
    static QByteArray NoNewVersion() {
        return OwnName() + ";" + QByteArray::number(fw::MajorVersion() + fw::MinorVersion() / 10.0) +
               ";01/01/2026\r\n";
    }
    static QByteArray NewVersion() { return OwnName() + ";99;01/01/2030\r\n"; }
    LocalHTTPServer server;
};
