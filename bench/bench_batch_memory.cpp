// The memory a batch of large photos takes: 16 photos of 48 megapixels with resizing off
// (each web photo as large as its photo) and their high-resolution copies, sent by the FTP
// window's photo batch to a pyftpdlib server on 127.0.0.1, and by the upload window's batch
// to the gallery peer of the tests. For each, the wall time from the batch's button to its
// end, the process's peak resident memory, and the photos that reached the server. Each
// run is a fresh process; the two ways alternate over the rounds. The children run on all
// the machine's cores, or on the first N given as the argument. Prints the medians, the
// highest peaks, the goal and the load of the machine.
#include "BatchChild.h"
#include "BenchPhoto.h"
#include "ProcessCpu.h"
#include "TimedProcess.h"
#include "peers/FTPPeer.h"
#include "peers/GalleryPeer.h"

#include <QApplication>
#include <QDir>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kRounds = 3;
constexpr int kPhotos = 16;
constexpr int kWidth = 8000, kHeight = 6000;
constexpr double kGoalMB = 2048;

// The child's side: prints "<wall ms> <peak MB>". `address` is the FTP server's port or
// the gallery's URL; `cores` 0 leaves the process on all of them.
int runBatch(int argc, char** argv, bool gallery, const char* folder, const char* dataHome,
             const char* address, int cores) {
    if (cores > 0 && !runOnCores(cores)) return 1;
    redirectUserFolders(dataHome);
    QApplication app(argc, argv);
    const QString at = QString::fromLocal8Bit(address);
    auto w = openWithPhotos(QString::fromLocal8Bit(folder), kPhotos, gallery ? QString() : at,
                            gallery ? at : QString());
    w->CheckSansModif->SetValue(false);
    const BatchTimes times = gallery ? runGalleryBatch(app, *w) : runFtpBatch(app, *w);
    if (times.wall < 0) return 1;
    std::printf("%.1f %.1f\n", times.wall, peakResidentMB());
    return 0;
}

// One way of sending the batch, and what its rounds gave.
struct Way {
    const char* name;
    std::vector<double> wall, peak;
    std::vector<int> arrived; // photos on the server after each run, -1 for a run that failed

    // Runs the child; its figures kept when `keep`. `arrivedNow` counts the photos on the server.
    void run(const QStringList& args, const std::function<int()>& arrivedNow, bool keep) {
        QByteArray out;
        double w = 0, p = 0;
        const bool ran = runTimed("/proc/self/exe", args, &out) >= 0 &&
                         std::sscanf(out.constData(), "%lf %lf", &w, &p) == 2;
        if (!ran) std::fprintf(stderr, "%s: a run failed\n", name);
        if (!keep) return;
        if (ran) wall.push_back(w), peak.push_back(p);
        arrived.push_back(ran ? arrivedNow() : -1);
    }
    void print() const {
        const double highest = peak.empty() ? 0 : *std::max_element(peak.begin(), peak.end());
        const bool all = std::all_of(arrived.begin(), arrived.end(), [](int n) { return n == kPhotos; });
        QStringList counts;
        for (int n : arrived)
            counts << (n < 0 ? QString("failed") : QString::number(n));
        std::printf("\n%s\n", name);
        std::printf("  %-36s %10.0f ms\n", "batch, button to end (median)", wall.empty() ? 0 : median(wall));
        std::printf("  %-36s %10.0f MB (under %.0f MB): %s\n", "peak memory of the process (highest)",
                    highest, kGoalMB, !peak.empty() && highest < kGoalMB ? "met" : "MISSED");
        std::printf("  %-36s %s of %d in each round: %s\n", "photos on the server",
                    qPrintable(counts.join(", ")), kPhotos,
                    all ? "every photo sent" : "NOT every photo sent");
        QStringList rounds;
        for (size_t r = 0; r < wall.size(); ++r)
            rounds << QString("%1 ms, %2 MB").arg(wall[r], 0, 'f', 0).arg(peak[r], 0, 'f', 0);
        std::printf("  %-36s %s\n", "rounds", qPrintable(rounds.join("; ")));
    }
};

// Files, not folders, right in `folder`.
int filesIn(const QString& folder) {
    return int(QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot).size());
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 7 && std::strcmp(argv[1], "--batch") == 0)
        return runBatch(argc, argv, std::strcmp(argv[2], "gallery") == 0, argv[3], argv[4], argv[5],
                        std::atoi(argv[6]));
    const int cores = argc > 1 ? std::atoi(argv[1]) : 0;

    QCoreApplication app(argc, argv);
    QTemporaryDir temp;
    const QString folder = temp.path() + "/photos", site = temp.path() + "/site";
    QDir().mkpath(folder);
    const QString source = temp.path() + "/source.jpg";
    if (!makePhoto(source, kWidth, kHeight)) {
        std::fprintf(stderr, "the photo could not be made\n");
        return 1;
    }
    // Copies of other bytes: the gallery would take copies of one photo for the same.
    for (int i = 1; i <= kPhotos; ++i)
        if (!copyPhotoMarked(source, folder + "/" + benchPhotoName(i), QString::number(i))) return 1;

    QDir().mkpath(site);
    std::unique_ptr<FTPPeer> ftpServer = FTPPeer::Pyftpdlib(site, temp.path());
    if (!ftpServer) {
        std::fprintf(stderr, "the FTP server did not start\n");
        return 1;
    }
    const QString coresArg = QString::number(cores);
    Way ftp{"FTP window, Transférer Photos", {}, {}, {}};
    Way gallery{"upload window, Transférer", {}, {}, {}};
    int run = 0;
    // A photo reached the FTP site when its web photo is on the root and its
    // high-resolution copy in its folder.
    const auto runFtp = [&](bool keep) {
        QDir(site).removeRecursively();
        QDir().mkpath(site);
        const QStringList args = {"--batch",
                                  "ftp",
                                  folder,
                                  temp.path() + QString("/data%1").arg(++run),
                                  QString::number(ftpServer->port()),
                                  coresArg};
        ftp.run(
            args, [&] { return std::min(filesIn(site), filesIn(site + "/pwg_high")); }, keep);
        return true;
    };
    // A gallery of its own for each run, with one category; a photo reached it when it
    // was filed with its high-resolution copy.
    const auto runGallery = [&](bool keep) {
        std::unique_ptr<GalleryPeer> peer = GalleryPeer::Start();
        if (!peer) {
            std::fprintf(stderr, "the gallery peer did not start\n");
            return false;
        }
        peer->addCategory("Voyages");
        const QStringList args = {"--batch",   "gallery", folder, temp.path() + QString("/data%1").arg(++run),
                                  peer->url(), coresArg};
        gallery.run(
            args,
            [&] {
                int n = 0;
                for (const QJsonValue image : peer->images())
                    n += image.toObject().value("chunk_md5").toObject().contains("high");
                return n;
            },
            keep);
        return true;
    };
    std::printf("photos: %d of %d x %d, resizing off, with their high-resolution copies; %d rounds, each run "
                "a fresh process on %s\nload before: %s\n",
                kPhotos, kWidth, kHeight, kRounds,
                qPrintable(cores > 0 ? QString("%1 cores").arg(cores)
                                     : QString("all the %1 cores").arg(QThread::idealThreadCount())),
                qPrintable(machineLoad()));
    // The photos were just written: they are in the cache already, and a run takes long
    // enough that a process's start does not count; no run is left out.
    for (int round = 0; round < kRounds; ++round)
        if (!(round % 2 ? runGallery(true) && runFtp(true) : runFtp(true) && runGallery(true))) return 1;
    ftp.print();
    gallery.print();
    std::printf("\nload after: %s\n", qPrintable(machineLoad()));
    return 0;
}
