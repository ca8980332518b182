// Adding a folder of 200 photos of 12 megapixels as the add-folder command adds it: the
// wall time from the command to the last thumbnail in the grid, and the longest time the
// interface thread's event loop went without a turn meanwhile; beside GraphicsMagick
// making the same 200 thumbnails with the JPEG size hint, 8 processes at a time. Each run
// is a fresh process; the two alternate over the rounds. Prints the medians and the goals.
#include "BenchPhoto.h"
#include "MainWindowChild.h"
#include "TimedProcess.h"
#include "framework/Modal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kRounds = 5;
constexpr int kPhotos = 200;

// The child's side: prints "<wall ms> <longest pause ms> <command ms>".
int addFolder(int argc, char** argv, const char* folder, const char* dataHome) {
    redirectUserFolders(dataHome);
    QApplication app(argc, argv);
    auto w = openMainWindow();
    w->Show();
    const QString path = QString::fromLocal8Bit(folder);
    fw::testing::SetModalHandler([path](fw::testing::ModalInfo& info) { info.Choose(path); });

    QElapsedTimer clock;
    double started = -1, finished = -1, lastTurn = 0, longestPause = 0, command = 0;
    // A timer of no delay runs at every turn of the loop: the gaps between its runs are
    // the pauses.
    QTimer turns;
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        const double now = clock.nsecsElapsed() / 1e6;
        longestPause = std::max(longestPause, now - lastTurn);
        lastTurn = now;
        if (started < 0) {
            started = now;
            w->Do_AppendFolder();
            // The command's own time, the folder dialog's making and closing included, is
            // told apart; the pauses are those of the loop while the thumbnails come.
            lastTurn = clock.nsecsElapsed() / 1e6;
            command = lastTurn - started;
            longestPause = 0;
        } else if (!w->Adding()) {
            finished = now;
            app.quit();
        }
    });
    clock.start();
    turns.start();
    app.exec();
    const bool all = App().PPListeFichiers->Count() == kPhotos &&
                     App().PPListeFichiers->GetNode(kPhotos)->NodeMinia != nullptr;
    w->Close();
    if (!all) return 1;
    std::printf("%.1f %.1f %.1f\n", finished - started, longestPause, command);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--add-folder") == 0)
        return addFolder(argc, argv, argv[2], argv[3]);

    QTemporaryDir temp;
    const QString folder = temp.path() + "/photos";
    QDir().mkpath(folder);
    QDir().mkpath(temp.path() + "/gm");
    const QString first = folder + "/photo001.jpg";
    if (!makePhoto(first, 4000, 3000)) {
        std::fprintf(stderr, "the photo could not be made\n");
        return 1;
    }
    for (int i = 2; i <= kPhotos; ++i)
        QFile::copy(first, folder + QString("/photo%1.jpg").arg(i, 3, 10, QChar('0')));

    const QStringList mine = {"--add-folder", folder, temp.path() + "/data"};
    // The anchor: one gm per photo, 8 at a time, each writing its own thumbnail.
    const QString anchor = QString("cd '%1' && ls *.jpg | xargs -P8 -I{} gm convert -size 256x256 {} "
                                   "-thumbnail 128x128 '%2/gm/{}.png'")
                               .arg(folder, temp.path());
    std::vector<double> wall, pause, gm, commandTime;
    const auto runMine = [&](bool keep) {
        QByteArray out;
        if (runTimed("/proc/self/exe", mine, &out) < 0) return false;
        double w = 0, p = 0, c = 0;
        if (std::sscanf(out.constData(), "%lf %lf %lf", &w, &p, &c) != 3) return false;
        if (keep) {
            wall.push_back(w);
            pause.push_back(p);
            commandTime.push_back(c);
        }
        return true;
    };
    const auto runGm = [&](bool keep) {
        const double ms = runTimed("sh", {"-c", anchor});
        if (ms < 0) return false;
        if (keep) gm.push_back(ms);
        return true;
    };
    std::printf("photos: %d of 4000 x 3000; %d rounds, each run a fresh process\n", kPhotos, kRounds);
    if (!runMine(false) || !runGm(false)) { // files and programs in the cache
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }
    for (int round = 0; round < kRounds; ++round) {
        const bool ok = round % 2 ? (runGm(true) && runMine(true)) : (runMine(true) && runGm(true));
        if (!ok) {
            std::fprintf(stderr, "a run failed\n");
            return 1;
        }
    }
    const double w = median(wall), p = median(pause), g = median(gm);
    std::printf("\n%-40s %10.0f ms\n", "main window, command to last thumbnail", w);
    std::printf("%-40s %10.0f ms\n", "gm convert, 8 at a time", g);
    std::printf("%-40s %10.0f ms\n", "longest pause of the event loop", p);
    std::printf("%-40s %10.0f ms\n", "the command itself, dialog included", median(commandTime));
    std::printf("\nmain window / gm convert: %.2f (at most 1.0)\n", w / g);
    std::printf("longest pause: %.0f ms (at most 100)\n", p);
    return 0;
}
