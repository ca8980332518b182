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
int& updateSeconds() {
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

void VemarixApp::SetUpdateServerForTesting(const QString& host, int port, int seconds) {
    updateHost() = host;
    updatePort() = port;
    updateSeconds() = seconds;
}

bool VemarixApp::MTestNewVersion(QString& reply, bool* answered) {
    if (answered) *answered = false;
    if (updateCheckStandIn()) {
        const bool newer = updateCheckStandIn()(reply);
        if (answered) *answered = !reply.isEmpty();
        return newer;
    }
    const QString key = "Mac" + ShortVersion();
    const double own = MajorVersion() + MinorVersion() / 10.0;

    fw::HTTPSocket http;
    http.Yield = true; // the windows stay live while it waits
    http.Port = updatePort();
    // A deadline, not only an idle time-out: a server trickling a byte now and then
    // would restart an idle time-out for ever.
    http.TotalTimeoutSeconds = updateSeconds();
    // The reply is capped by the socket (64 KiB): the file is a few lines.
    QString answer = QString::fromUtf8(
        http.Get(updateHost() + "/LumaTrend/Telecharg/vemarixversion.txt", updateSeconds()));
    http.Close();
    // Half a file, an error page or nothing says nothing about the versions.
    if (http.ErrorCode() != 0 || http.HTTPStatusCode() != 200) return false;

    answer.replace("\r\n", "\r").replace('\n', '\r');
    if (answer.isEmpty()) return false;
    if (answered) *answered = true;
    for (const QString& line : answer.split('\r')) {
        reply = answer;
        if (fw::Equals(fw::NthField(line, ";", 1), key)) return fw::Val(fw::NthField(line, ";", 2)) > own;
    }
    return false;
}
