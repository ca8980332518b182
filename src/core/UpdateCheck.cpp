// The update check: fetches the update information file and compares the version
// listed on the program's own line with the program's version.
#include "core/App.h"
#include "framework/base/HTTPSocket.h"
#include "framework/base/Text.h"

#ifndef VEMARIX_UPDATE_HOST
#define VEMARIX_UPDATE_HOST "localhost"
#endif

namespace {
QString& updateHost() {
    static QString host = QStringLiteral(VEMARIX_UPDATE_HOST);
    return host;
}
int& updatePort() {
    static int port = 80;
    return port;
}
int& updateIdleSeconds() {
    static int seconds = 15;
    return seconds;
}
std::function<bool(QString&)>& updateCheckStandIn() {
    static std::function<bool(QString&)> check;
    return check;
}
} // namespace

void VemarixApp::SetUpdateCheckForTesting(std::function<bool(QString& reply)> check) {
    updateCheckStandIn() = std::move(check);
}

void VemarixApp::SetUpdateServerForTesting(const QString& host, int port, int idleSeconds) {
    updateHost() = host;
    updatePort() = port;
    updateIdleSeconds() = idleSeconds;
}

bool VemarixApp::MTestNewVersion(QString& reply) {
    if (updateCheckStandIn()) return updateCheckStandIn()(reply);
    const QString key = "Mac" + ShortVersion();
    const double own = MajorVersion() + MinorVersion() / 10.0;

    fw::HTTPSocket http;
    http.Yield = true; // the windows stay live while it waits
    http.Port = updatePort();
    // The reply is capped by the socket (64 KiB): the file is a few lines.
    QString answer = QString::fromUtf8(
        http.Get(updateHost() + "/LumaTrend/Telecharg/vemarixversion.txt", updateIdleSeconds()));
    http.Close();

    answer.replace("\r\n", "\r").replace('\n', '\r');
    if (answer.isEmpty()) return false;
    for (const QString& line : answer.split('\r')) {
        reply = answer;
        if (fw::Equals(fw::NthField(line, ";", 1), key)) return fw::Val(fw::NthField(line, ";", 2)) > own;
    }
    return false;
}
