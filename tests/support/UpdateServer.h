#pragma once
// An update server on 127.0.0.1 for tests of windows that run the update check: it serves
// `body` as the update information file, and the check asks it, ending within the given
// seconds, while the object lives. NoNewVersion() is what a site manager opened in a
// test should meet.
#include "core/App.h"
#include "framework/base/Version.h"
#include "support/LocalHTTPServer.h"

struct UpdateServer {
    explicit UpdateServer(const QByteArray& body, int seconds = 15) {
        server.reply = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + body;
        VemarixApp::SetUpdateServerForTesting("127.0.0.1", server.port(), seconds);
    }
    // The file sent `bytes` at a time every `everyMs` milliseconds.
    void Trickle(int bytes, int everyMs) {
        server.chunk = bytes;
        server.intervalMs = everyMs;
    }
    // Points the check at a port where nothing listens, until the next server.
    static void Unreachable() {
        quint16 closed;
        {
            LocalHTTPServer gone;
            closed = gone.port();
        }
        VemarixApp::SetUpdateServerForTesting("127.0.0.1", closed);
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
