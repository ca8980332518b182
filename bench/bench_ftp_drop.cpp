// A folder of 600 files of 100 KB to 5 MB dropped on the FTP window's list, as a user drops
// it from the file manager, uploaded to a pyftpdlib server on 127.0.0.1 that the benchmark
// starts: the wall time from the drop to the end of the folder's upload, and the longest
// time the interface thread's event loop went without a turn. Beside it, the anchor: one
// curl connection uploading the same files to the same server. Each run is a fresh process;
// the two alternate over the rounds, and every round checks that each file arrived whole.
// Prints the medians, the goals and the load of the machine.
#include "LoopPauses.h"
#include "MainWindowChild.h"
#include "TimedProcess.h"
#include "framework/base/Testing.h"
#include "ftp/FTPSocket.h"
#include "ftpwindow/WXuFTP.h"
#include "peers/FTPPeer.h"
#include "support/EventWait.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kRounds = 5;
constexpr int kFiles = 600;
constexpr qint64 kSmallest = 100 * 1024, kLargest = 5 * 1024 * 1024;
constexpr int kTimeLimitMs = 300000;

// The size of file `i` (from 1): spread evenly from the smallest to the largest.
qint64 fileSize(int i) {
    return kSmallest + (kLargest - kSmallest) * (i - 1) / (kFiles - 1);
}

// The folder's files, their content from a fixed generator: the same bytes in every run.
bool makeFolder(const QString& folder) {
    if (!QDir().mkpath(folder)) return false;
    quint64 state = 0x9E3779B97F4A7C15ull;
    QByteArray bytes(kLargest + 8, Qt::Uninitialized);
    for (int i = 1; i <= kFiles; ++i) {
        const qint64 size = fileSize(i);
        for (qint64 at = 0; at < size; at += 8) {
            state ^= state << 13, state ^= state >> 7, state ^= state << 17;
            std::memcpy(bytes.data() + at, &state, 8);
        }
        QFile file(folder + "/" + benchPhotoName(i));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes.constData(), size) != size) return false;
    }
    return true;
}

// Whether every file of `sent` arrived in `arrived` with the same bytes; names the first
// one that did not.
bool arrivedWhole(const QString& sent, const QString& arrived) {
    for (int i = 1; i <= kFiles; ++i) {
        QFile a(sent + "/" + benchPhotoName(i)), b(arrived + "/" + benchPhotoName(i));
        if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size() ||
            a.readAll() != b.readAll()) {
            std::fprintf(stderr, "%s did not arrive whole\n", qPrintable(b.fileName()));
            return false;
        }
    }
    return true;
}

// Drops the folder on the list's viewport as the file manager does: the drag enters, then
// the drop.
void dropOn(QTreeView* list, const QString& folder) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(folder)});
    QWidget* area = list->viewport();
    const QPoint at(10, 10);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &drop);
}

// The child's side: opens the window on the server's root, drops the folder on its list
// and prints "<wall ms> <longest pause ms>".
int runDrop(int argc, char** argv, const char* folder, const char* dataHome, const char* port) {
    redirectUserFolders(dataHome);
    QApplication app(argc, argv);
    fw::testing::SetMessageHandler(
        [](const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); });
    App().DicoLang = std::make_shared<fw::Dictionary>();
    auto w = WXuFTP::OpenFor({"127.0.0.1", "user", "secret", QString::fromLatin1(port), ""});
    if (!waitFor([&] { return !w->Path().isEmpty() && w->MyFTPSocket->IsIdle(); })) {
        std::fprintf(stderr, "the window did not list the server's folder\n");
        return 1;
    }

    double started = -1, finished = -1;
    bool failed = false;
    LoopPauses pauses;
    // Quitting closes the window, which lets go of the socket's handlers: never from inside one.
    const auto stop = [&](bool failure) {
        failed |= failure;
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    };
    FTPEvents& events = w->MyFTPSocket->Events;
    const auto complete = events.DirectoryComplete;
    events.DirectoryComplete = [&, complete](const QString& remote, const fw::FolderItemPtr& local,
                                             bool custom, bool text, bool upload) {
        finished = pauses.Now();
        stop(false);
        if (complete) complete(remote, local, custom, text, upload);
    };
    const auto refused = events.ProtocolError;
    events.ProtocolError = [&, refused](const FTPResponsePtr& reply) {
        stop(true);
        if (refused) refused(reply);
    };
    const auto cut = events.TCPError;
    events.TCPError = [&, cut](int code) {
        stop(true);
        if (cut) cut(code);
    };
    QTimer::singleShot(kTimeLimitMs, [&] { stop(true); });
    QTimer::singleShot(0, [&] {
        pauses.Start();
        started = pauses.Now();
        dropOn(static_cast<QTreeView*>(w->FileList->widget()), QString::fromLocal8Bit(folder));
    });
    app.exec();
    w->Close();
    if (failed || finished < 0) {
        std::fprintf(stderr, "the upload of the folder failed\n");
        return 1;
    }
    std::printf("%.1f %.1f\n", finished - started, pauses.Longest());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--drop") == 0)
        return runDrop(argc, argv, argv[2], argv[3], argv[4]);

    QCoreApplication app(argc, argv);
    QTemporaryDir temp;
    const QString folder = temp.path() + "/drop", site = temp.path() + "/site", work = temp.path() + "/work";
    QDir().mkpath(work);
    if (!makeFolder(folder)) {
        std::fprintf(stderr, "the files could not be made\n");
        return 1;
    }
    QDir().mkpath(site);
    const auto server = FTPPeer::Pyftpdlib(site, work);
    if (!server) {
        std::fprintf(stderr, "the FTP server did not start\n");
        return 1;
    }
    const QString port = QString::number(server->port());

    // The anchor: curl sending the files over one connection into the same remote folder.
    QFile config(temp.path() + "/curl.conf");
    if (!config.open(QIODevice::WriteOnly)) return 1;
    for (int i = 1; i <= kFiles; ++i)
        config.write(QString("url = \"ftp://user:secret@127.0.0.1:%1/drop/%2\"\nupload-file = \"%3/%2\"\n")
                         .arg(port, benchPhotoName(i), folder)
                         .toUtf8());
    config.close();

    const QStringList mine = {"--drop", folder, temp.path() + "/data", port};
    std::vector<double> wall, pause, anchor;
    const auto clearSite = [&] {
        QDir(site).removeRecursively();
        QDir().mkpath(site);
    };
    const auto runMine = [&](bool keep) {
        clearSite();
        QByteArray out;
        if (runTimed("/proc/self/exe", mine, &out) < 0) return false;
        double w = 0, p = 0;
        if (std::sscanf(out.constData(), "%lf %lf", &w, &p) != 2 || !arrivedWhole(folder, site + "/drop"))
            return false;
        if (keep) wall.push_back(w), pause.push_back(p);
        return true;
    };
    const auto runAnchor = [&](bool keep) {
        clearSite();
        const double sent = runTimed(
            "curl", {"-s", "-S", "--ftp-create-dirs", "-K", temp.path() + "/curl.conf", "-o", "/dev/null"});
        if (sent < 0 || !arrivedWhole(folder, site + "/drop")) return false;
        if (keep) anchor.push_back(sent);
        return true;
    };
    std::printf("files: %d of %lld to %lld bytes; %d rounds, each run a fresh process\nload before: %s\n",
                kFiles, kSmallest, kLargest, kRounds, qPrintable(machineLoad()));
    std::fflush(stdout);
    if (!alternateRounds(kRounds, runMine, runAnchor)) return 1;
    const double w = median(wall), p = median(pause), a = median(anchor);
    std::printf("\n%-52s %10.0f ms\n", "FTP window, drop of the folder to its end", w);
    std::printf("%-52s %10.0f ms\n", "one curl connection, the same files", a);
    std::printf("%-52s %10.0f ms\n", "longest pause of the event loop", p);
    std::printf("load after: %s\n", qPrintable(machineLoad()));
    std::printf("\ndrop / curl: %.2f (at most 1.5)\n", w / a);
    std::printf("longest pause: %.0f ms (at most 100)\n", p);
    return 0;
}
