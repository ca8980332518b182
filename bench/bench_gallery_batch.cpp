// The upload window's batch: 50 photos of 12 megapixels with their high-resolution copies
// to the gallery peer of the tests, from "Transférer" to the batch's end; the wall time and
// the longest time the interface thread's event loop went without a turn meanwhile. Each
// run is a fresh process. Prints the medians, the goal and the load of the machine.
#include "BatchChild.h"
#include "BenchPhoto.h"
#include "TimedProcess.h"
#include "peers/GalleryPeer.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kRounds = 5;
constexpr int kPhotos = 50;

// The child's side: prints "<wall ms> <longest pause ms>".
int runBatch(int argc, char** argv, const char* folder, const char* dataHome, const char* url) {
    redirectUserFolders(dataHome);
    QApplication app(argc, argv);
    auto main = openWithPhotos(QString::fromLocal8Bit(folder), kPhotos, {}, url);
    main->ChTail->SetText("800");
    const BatchTimes times = runGalleryBatch(app, *main);
    std::printf("%.1f %.1f\n", times.wall, times.longestPause);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--batch") == 0)
        return runBatch(argc, argv, argv[2], argv[3], argv[4]);

    QCoreApplication app(argc, argv);
    QTemporaryDir temp;
    const QString folder = temp.path() + "/photos";
    QDir().mkpath(folder);
    if (!makePhoto(folder + "/" + benchPhotoName(1), 4000, 3000)) {
        std::fprintf(stderr, "the photo could not be made\n");
        return 1;
    }
    // Photos of different bytes: the gallery would take copies of one photo for the same.
    QImage base(folder + "/" + benchPhotoName(1));
    for (int i = 2; i <= kPhotos; ++i) {
        base.setPixel(i, i, qRgb(i, 255 - i, i * 3 % 255));
        base.save(folder + "/" + benchPhotoName(i), "JPEG", 92);
    }
    std::printf("photos: %d of 4000 x 3000 with their high-resolution copies; %d rounds, each run a fresh "
                "process\nload before: %s\n",
                kPhotos, kRounds, qPrintable(machineLoad()));
    std::vector<double> wall, pause;
    for (int round = 0; round <= kRounds; ++round) {
        // A gallery of its own for each run, with one category.
        std::unique_ptr<GalleryPeer> peer = GalleryPeer::Start();
        if (!peer) {
            std::fprintf(stderr, "the gallery peer did not start\n");
            return 1;
        }
        peer->addCategory("Voyages");
        QByteArray out;
        const QStringList mine = {"--batch", folder, temp.path() + QString("/data%1").arg(round),
                                  peer->url()};
        double w = 0, p = 0;
        if (runTimed("/proc/self/exe", mine, &out) < 0 ||
            std::sscanf(out.constData(), "%lf %lf", &w, &p) != 2 || peer->images().size() != kPhotos) {
            std::fprintf(stderr, "a run failed (%d photos in the gallery)\n", int(peer->images().size()));
            return 1;
        }
        if (round > 0) wall.push_back(w), pause.push_back(p); // the first puts the files in the cache
    }
    std::printf("\n%-44s %10.0f ms\n", "upload window, Transférer to the batch's end", median(wall));
    std::printf("%-44s %10.0f ms\n", "longest pause of the event loop", median(pause));
    std::printf("load after: %s\n", qPrintable(machineLoad()));
    std::printf("\nlongest pause: %.0f ms (at most 100)\n", median(pause));
    return 0;
}
