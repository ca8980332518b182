// Clicking through photos on the page "Pré-Visu": ten photos of 48 megapixels added to the
// main window, the page opened, then every photo of the grid clicked in turn, one every
// 200 ms, the event loop running between the clicks as it does for the user; timed from the
// last click until the preview of its photo is shown, with the longest pause of the event
// loop from the first click on. Beside it, one preview of that photo alone: a process that
// adds the photo and opens the page on it. Both with the window's options (resizing on) and
// with resizing off (a preview as large as the photo). Each run is a fresh process kept on
// two cores, as on a small machine; the two alternate over the rounds. Prints the medians,
// their ratio and the goal.
#include "BenchPhoto.h"
#include "LoopPauses.h"
#include "MainWindowChild.h"
#include "ProcessCpu.h"
#include "TimedProcess.h"
#include "framework/ListBox.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kRounds = 5;
constexpr int kPhotos = 10;
constexpr int kWidth = 8000, kHeight = 6000;
constexpr int kClickMs = 200;
constexpr int kCores = 2;
constexpr int kWebSide = 450; // the size the window opens with, both sides
constexpr int kTimeLimitMs = 300000;
// The event loop is watched at this interval rather than at every turn: a loop that spun
// would hold one of the two cores the previews need.
constexpr int kTickMs = 1;

// The preview shown is made from `file`, and no other is under way.
bool previewShownOf(const Wimage& w, const fw::FolderItem& file) {
    if (w.Previewing() || !w.PImageResult || !w.PImageTemp) return false;
    const fw::FolderItemPtr source = w.PImageTemp->SourceFile();
    return source && source->Path() == file.Path();
}

// The child's side: prints "<ms until the preview is shown> <longest pause ms>". With
// `clicking`, `path` is the folder of the photos, clicked through after the page is
// opened, and the time runs from the last click; else it is the one photo, and the time
// runs from the page's opening.
int preview(int argc, char** argv, bool clicking, bool fullSize, const char* path, const char* dataHome) {
    if (!runOnCores(kCores)) return 1;
    redirectUserFolders(dataHome);
    QApplication app(argc, argv);
    auto w = openMainWindow();
    w->Show();
    addThroughDialog(*w, QString::fromLocal8Bit(path));
    const int count = App().PPListeFichiers->Count();
    if (count != (clicking ? kPhotos : 1)) return 1;
    const fw::FolderItemPtr last = App().PPListeFichiers->GetFolder(count);
    if (!last || last->Name() != benchPhotoName(kPhotos)) return 1;
    if (fullSize) w->CheckSansModif->SetValue(false); // the web photo at the photo's own size

    double started = -1, shown = -1;
    LoopPauses pauses(
        [&](double now) {
            if (started >= 0 && shown < 0 && previewShownOf(*w, *last)) {
                shown = now;
                app.quit();
            }
        },
        kTickMs);
    QTimer clicks;
    clicks.setTimerType(Qt::PreciseTimer);
    clicks.setInterval(kClickMs);
    int clicked = 0;
    QObject::connect(&clicks, &QTimer::timeout, [&] {
        if (++clicked == 1) pauses.Start();
        if (clicked == count) {
            clicks.stop();
            started = pauses.Now();
        }
        const int columns = w->LBLIST->ColumnCount();
        w->LBLIST_CellClick((clicked - 1) / columns, (clicked - 1) % columns, 5, 5);
    });
    QTimer::singleShot(0, [&] {
        if (!clicking) {
            w->ListeIndexSelect = 1;
            pauses.Start();
            started = pauses.Now();
        }
        w->TabPanel1->SetValue(Wimage::PagePreVisu);
        if (clicking) clicks.start();
    });
    QTimer::singleShot(kTimeLimitMs, &app, &QCoreApplication::quit);
    app.exec();
    const QSize size = w->PImageResult ? w->PImageResult->image().size() : QSize();
    w->Close();
    if (shown < 0 ||
        (fullSize ? size != QSize(kWidth, kHeight) : std::max(size.width(), size.height()) != kWebSide))
        return 1;
    std::printf("%.1f %.1f\n", shown - started, pauses.Longest());
    return 0;
}

struct Case {
    const char* name;
    bool fullSize;
    std::vector<double> lastClick, alone, pause;
};

} // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::strcmp(argv[1], "--preview") == 0)
        return preview(argc, argv, std::strcmp(argv[2], "clicks") == 0, std::strcmp(argv[3], "full") == 0,
                       argv[4], argv[5]);

    QCoreApplication app(argc, argv);
    QTemporaryDir temp;
    const QString folder = temp.path() + "/photos";
    QDir().mkpath(folder);
    if (!makePhoto(folder + "/" + benchPhotoName(1), kWidth, kHeight)) {
        std::fprintf(stderr, "the photo could not be made\n");
        return 1;
    }
    for (int i = 2; i <= kPhotos; ++i)
        QFile::copy(folder + "/" + benchPhotoName(1), folder + "/" + benchPhotoName(i));
    const QString lastPhoto = folder + "/" + benchPhotoName(kPhotos);

    std::vector<Case> cases = {{"resizing on", false, {}, {}, {}}, {"resizing off", true, {}, {}, {}}};
    std::printf("photos: %d of %d x %d, one clicked every %d ms; each run a fresh process on %d cores; %d "
                "rounds\nload before: %s\n",
                kPhotos, kWidth, kHeight, kClickMs, kCores, kRounds, qPrintable(machineLoad()));
    int run = 0;
    for (Case& c : cases) {
        const QString size = c.fullSize ? "full" : "web";
        // Runs one child; its figures go to `ms` (and the pause to `pause`) when kept.
        const auto child = [&](const QString& kind, const QString& path, std::vector<double>& ms,
                               std::vector<double>* pause, bool keep) {
            QByteArray out;
            double t = 0, p = 0;
            const QStringList args = {"--preview", kind, size, path,
                                      temp.path() + QString("/data%1").arg(++run)};
            if (runTimed("/proc/self/exe", args, &out) < 0 ||
                std::sscanf(out.constData(), "%lf %lf", &t, &p) != 2)
                return false;
            if (keep) {
                ms.push_back(t);
                if (pause) pause->push_back(p);
            }
            return true;
        };
        if (!alternateRounds(
                kRounds, [&](bool keep) { return child("clicks", folder, c.lastClick, &c.pause, keep); },
                [&](bool keep) { return child("alone", lastPhoto, c.alone, nullptr, keep); })) {
            std::fprintf(stderr, "%s: a run failed\n", c.name);
            return 1;
        }
    }
    std::printf("\n%-14s %22s %20s %8s %22s\n", "", "last click to preview", "one preview alone", "ratio",
                "longest pause (clicks)");
    for (const Case& c : cases)
        std::printf("%-14s %19.0f ms %17.0f ms %8.2f %19.0f ms\n", c.name, median(c.lastClick),
                    median(c.alone), median(c.lastClick) / median(c.alone), median(c.pause));
    // The rounds, for the spread on a machine others share.
    const auto joined = [](const std::vector<double>& v) {
        QStringList ms;
        for (double x : v)
            ms << QString::number(x, 'f', 0);
        return ms.join(" ");
    };
    for (const Case& c : cases)
        std::printf("%-14s rounds, last click: %s ms; alone: %s ms\n", c.name,
                    qPrintable(joined(c.lastClick)), qPrintable(joined(c.alone)));
    std::printf("load after: %s\n\n", qPrintable(machineLoad()));
    for (const Case& c : cases) {
        const double ratio = median(c.lastClick) / median(c.alone);
        std::printf(
            "%-14s last click / one preview: %.2f (last click's preview within the time of one decode: "
            "ratio at most 1): %s\n",
            c.name, ratio, ratio <= 1 ? "met" : "MISSED");
    }
    for (const Case& c : cases)
        std::printf("%-14s longest pause of the event loop during the clicks: %.0f ms (at most 100)\n",
                    c.name, median(c.pause));
    return 0;
}
