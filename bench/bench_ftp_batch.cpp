// The FTP window's photo batch: 200 photos of 12 megapixels with their high-resolution
// copies, from "Transférer Photos" to the batch's end, to a pyftpdlib server on 127.0.0.1
// that the benchmark starts; the wall time and the longest time the interface thread's
// event loop went without a turn. Beside it, the anchor: GraphicsMagick making the same
// web photos and thumbnails 8 at a time, then one curl connection uploading the three files
// of every photo. The upload phase alone is timed by the server, for every file from the
// command that opened its data connection to its reply to the upload, summed: the
// program's against curl's. Each run is a fresh process; the two alternate over the
// rounds. Prints the medians, the goals and the load of the machine.
//
// Then over a distant link: 20 photos (60 files) through a proxy that holds every byte of
// the control and data connections 25 ms each way (tests/peers/ftp_delay_proxy.py), beside
// curl sending the very files the batch sent over one connection: what each file's round
// trips cost. An argument runs only the case whose name holds it ("loopback", "link").
#include "BatchChild.h"
#include "BenchPhoto.h"
#include "TimedProcess.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kRounds = 5;
constexpr int kPhotos = 200;
constexpr int kLinkPhotos = 20;
constexpr int kLinkRoundTripMs = 50;

// The child's side: prints "<wall ms> <longest pause ms>".
int runBatch(int argc, char** argv, const char* folder, const char* dataHome, const char* port, int photos) {
    redirectUserFolders(dataHome);
    QApplication app(argc, argv);
    auto w = openWithPhotos(QString::fromLocal8Bit(folder), photos, port);
    w->ChTail->SetText("800");
    const BatchTimes times = runFtpBatch(app, *w);
    if (times.wall < 0) return 1;
    std::printf("%.1f %.1f\n", times.wall, times.longestPause);
    return 0;
}

// The server's transfer times written since the file was emptied, summed, in ms; the count
// of files in `files`.
double serverTime(const QString& timing, int* files) {
    QFile f(timing);
    double sum = 0;
    *files = 0;
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.isEmpty()) sum += line.toDouble() * 1000, ++*files;
    return sum;
}

// Starts a server of tests/peers and returns the port it listens on, empty when it did not.
QString startPeer(QProcess& process, const QString& script, const QStringList& args) {
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start("/usr/bin/python3", QStringList{QString(VEMARIX_SOURCE_DIR) + "/tests/peers/" + script} + args);
    QByteArray ready;
    while (!ready.contains('\n') && process.waitForReadyRead(20000))
        ready += process.readAllStandardOutput();
    if (!ready.startsWith("READY ")) {
        std::fprintf(stderr, "%s did not start\n", qPrintable(script));
        return {};
    }
    return QString::fromLatin1(ready.mid(6).trimmed());
}

// `count` copies of one photo of 4000 x 3000 in `folder`.
bool makePhotos(const QString& folder, int count) {
    QDir().mkpath(folder);
    if (!makePhoto(folder + "/" + benchPhotoName(1), 4000, 3000)) {
        std::fprintf(stderr, "the photo could not be made\n");
        return false;
    }
    for (int i = 2; i <= count; ++i)
        QFile::copy(folder + "/" + benchPhotoName(1), folder + "/" + benchPhotoName(i));
    return true;
}

// The files below `folder`, by their paths relative to it.
QStringList filesBelow(const QString& folder) {
    QStringList files;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files << QDir(folder).relativeFilePath(it.next());
    return files;
}

void emptyFolder(const QString& folder) {
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
}

// The FTP window's batch against curl over a link of 50 ms round trips.
int linkCase() {
    QTemporaryDir temp;
    const QString folder = temp.path() + "/photos", site = temp.path() + "/site", sent = temp.path() + "/sent";
    QDir().mkpath(site);
    if (!makePhotos(folder, kLinkPhotos)) return 1;
    QProcess server, proxy;
    const QString serverPort = startPeer(server, "ftp_pyftpdlib.py", {"--root", site, "--log", temp.path() + "/server.log"});
    if (serverPort.isEmpty()) return 1;
    const QString port = startPeer(proxy, "ftp_delay_proxy.py",
                                   {"--port", serverPort, "--rtt-ms", QString::number(kLinkRoundTripMs)});
    if (port.isEmpty()) return 1;

    // curl sends what the batch sent, each file to the same name, in the order of the names.
    const QString config = temp.path() + "/curl.conf";
    const auto writeConfig = [&] {
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) return false;
        QStringList files = filesBelow(sent);
        files.sort();
        for (const QString& f : files)
            file.write(QString("url = \"ftp://user:secret@127.0.0.1:%1/%2\"\nupload-file = \"%3/%2\"\n")
                           .arg(port, f, sent)
                           .toUtf8());
        return true;
    };
    const auto siteHoldsAll = [&] {
        const qsizetype files = filesBelow(site).size();
        if (files != 3 * kLinkPhotos) std::fprintf(stderr, "the site holds %d files\n", int(files));
        return files == 3 * kLinkPhotos;
    };
    std::vector<double> mine, curl;
    const QStringList batch = {"--batch", folder, temp.path() + "/data", port, QString::number(kLinkPhotos)};
    const auto runMine = [&](bool keep) {
        emptyFolder(site);
        QByteArray out;
        double wall = 0, pause = 0;
        if (runTimed("/proc/self/exe", batch, &out) < 0 || std::sscanf(out.constData(), "%lf %lf", &wall, &pause) != 2 ||
            !siteHoldsAll())
            return false;
        if (!QFile::exists(config)) {
            for (const QString& f : filesBelow(site)) {
                QDir().mkpath(QFileInfo(sent + "/" + f).path());
                QFile::copy(site + "/" + f, sent + "/" + f);
            }
            if (!writeConfig()) return false;
        }
        if (keep) mine.push_back(wall);
        return true;
    };
    const auto runCurl = [&](bool keep) {
        emptyFolder(site);
        const double ms = runTimed("curl", {"-s", "-S", "--disable-epsv", "--ftp-create-dirs", "-K", config, "-o",
                                            "/dev/null"});
        if (ms < 0 || !siteHoldsAll()) return false;
        if (keep) curl.push_back(ms);
        return true;
    };
    std::printf("\nover a link of %d ms round trips: %d photos of 4000 x 3000 with their high-resolution copies "
                "(%d files); %d rounds, each run a fresh process\nload before: %s\n",
                kLinkRoundTripMs, kLinkPhotos, 3 * kLinkPhotos, kRounds, qPrintable(machineLoad()));
    const bool ran = alternateRounds(kRounds, runMine, runCurl);
    for (QProcess* process : {&proxy, &server}) {
        process->kill();
        process->waitForFinished();
    }
    if (!ran) return 1;
    const double m = median(mine), c = median(curl);
    std::printf("%-52s %10.0f ms\n", "FTP window, Transférer Photos to the batch's end", m);
    std::printf("%-52s %10.0f ms\n", "curl, the same files on one connection", c);
    std::printf("%-52s %10.0f ms (%.1f round trips)\n", "more than curl, a file", (m - c) / (3 * kLinkPhotos),
                (m - c) / (3 * kLinkPhotos) / kLinkRoundTripMs);
    std::printf("load after: %s\n", qPrintable(machineLoad()));
    return 0;
}

// The FTP window's batch against GraphicsMagick and curl on loopback.
int loopbackCase() {
    QTemporaryDir temp;
    const QString folder = temp.path() + "/photos", site = temp.path() + "/site";
    for (const QString& f : {site, temp.path() + "/gm/thumbnail", temp.path() + "/gm/pwg_high"})
        QDir().mkpath(f);
    if (!makePhotos(folder, kPhotos)) return 1;

    // The server, with its per-file transfer times.
    const QString timing = temp.path() + "/timing.txt";
    QProcess server;
    const QString port = startPeer(server, "ftp_pyftpdlib.py",
                                   {"--root", site, "--log", temp.path() + "/server.log", "--timing", timing});
    if (port.isEmpty()) return 1;

    // The anchor: web photo and thumbnail by gm, 8 photos at a time, one thread each (its
    // OpenMP would otherwise start a thread per core in every one of the 8), then curl
    // sending the three files of every photo over one connection.
    const QString gm =
        QString(
            "cd '%1' && ls *.jpg | OMP_NUM_THREADS=1 xargs -P8 -I{} sh -c \"gm convert -size 1600x1600 {} "
            "-resize 800x800 -quality 85 '%2/gm/{}' && gm convert '%2/gm/{}' -resize 128x128 "
            "-quality 85 '%2/gm/thumbnail/TN-{}'\"")
            .arg(folder, temp.path());
    QFile config(temp.path() + "/curl.conf");
    if (!config.open(QIODevice::WriteOnly)) return 1;
    const QString url = "ftp://user:secret@127.0.0.1:" + port + "/curl/";
    for (int i = 1; i <= kPhotos; ++i) {
        const QString n = benchPhotoName(i);
        config.write(
            QString("url = \"%1%2\"\nupload-file = \"%3/gm/%2\"\n").arg(url, n, temp.path()).toUtf8());
        config.write(QString("url = \"%1thumbnail/TN-%2\"\nupload-file = \"%3/gm/thumbnail/TN-%2\"\n")
                         .arg(url, n, temp.path())
                         .toUtf8());
        config.write(
            QString("url = \"%1pwg_high/ORG_%2\"\nupload-file = \"%3/%2\"\n").arg(url, n, folder).toUtf8());
    }
    config.close();

    const QStringList mine = {"--batch", folder, temp.path() + "/data", port, QString::number(kPhotos)};
    std::vector<double> wall, pause, anchor, mineServer, curlServer;
    const auto clearSite = [&] {
        emptyFolder(site);
        // Emptied, not removed: the server keeps the file open and appends to it.
        QFile::resize(timing, 0);
    };
    const auto runMine = [&](bool keep) {
        clearSite();
        QByteArray out;
        if (runTimed("/proc/self/exe", mine, &out) < 0) return false;
        double w = 0, p = 0;
        if (std::sscanf(out.constData(), "%lf %lf", &w, &p) != 2) return false;
        int files = 0;
        const double server = serverTime(timing, &files);
        if (files != 3 * kPhotos) {
            std::fprintf(stderr, "the batch sent %d files\n", files);
            return false;
        }
        if (keep) wall.push_back(w), pause.push_back(p), mineServer.push_back(server);
        return true;
    };
    const auto runAnchor = [&](bool keep) {
        clearSite();
        const double made = runTimed("sh", {"-c", gm});
        const double sent = runTimed(
            "curl", {"-s", "-S", "--ftp-create-dirs", "-K", temp.path() + "/curl.conf", "-o", "/dev/null"});
        int files = 0;
        const double server = serverTime(timing, &files);
        if (made < 0 || sent < 0 || files != 3 * kPhotos) return false;
        if (keep) anchor.push_back(made + sent), curlServer.push_back(server);
        return true;
    };
    std::printf("photos: %d of 4000 x 3000 with their high-resolution copies; %d rounds, each run a fresh "
                "process\nload before: %s\n",
                kPhotos, kRounds, qPrintable(machineLoad()));
    if (!alternateRounds(kRounds, runMine, runAnchor)) return 1;
    server.kill();
    server.waitForFinished();
    const double w = median(wall), p = median(pause), a = median(anchor);
    const double ms = median(mineServer), cs = median(curlServer);
    std::printf("\n%-52s %10.0f ms\n", "FTP window, Transférer Photos to the batch's end", w);
    std::printf("%-52s %10.0f ms\n", "gm convert 8 at a time, then one curl connection", a);
    std::printf("%-52s %10.0f ms\n", "longest pause of the event loop", p);
    std::printf("%-52s %10.0f ms\n", "server time of the 600 files, FTP window", ms);
    std::printf("%-52s %10.0f ms\n", "server time of the 600 files, curl", cs);
    std::printf("load after: %s\n", qPrintable(machineLoad()));
    std::printf("\nbatch / anchor: %.2f (at most 1.0)\n", w / a);
    std::printf("longest pause: %.0f ms (at most 100)\n", p);
    std::printf("upload phase, FTP window / curl: %.2f (at most 1.5)\n", ms / cs);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::strcmp(argv[1], "--batch") == 0)
        return runBatch(argc, argv, argv[2], argv[3], argv[4], std::atoi(argv[5]));

    QCoreApplication app(argc, argv);
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    int failed = 0;
    if (QStringLiteral("loopback").contains(only)) failed |= loopbackCase();
    if (QStringLiteral("link").contains(only)) failed |= linkCase();
    return failed;
}
