// Clicking through photos on the page "Pré-Visu": ten photos of 48 megapixels (JPEGs, then
// a TIFF, a PNG and a last JPEG) added to the main window, the page opened, then every
// photo of the grid clicked in turn, one every 200 ms, the event loop running between the
// clicks as it does for the user; timed from the last click until the preview of its photo
// is shown, with the longest pause of the event loop from the first click on. Beside it, one
// preview of that photo alone: a process that adds the photo and opens the page on it. Both
// with the window's options (resizing on) and with resizing off (a preview as large as the
// photo). Each run is a fresh process kept on two cores, as on a small machine; the two
// alternate over the rounds. All of it on a quiet machine, then with another program
// keeping one of the two cores busy, then both (a busy loop at the normal priority, started
// before and stopped after each load's runs): the photo asked for last must not wait behind
// the ones clicked past, which hold the memory it needs while they end. Prints the medians,
// their ratio and the goal. The loads to run may be named as arguments (quiet, one, both).
#include "BenchPhoto.h"
#include "LoopPauses.h"
#include "MainWindowChild.h"
#include "ProcessCpu.h"
#include "TimedProcess.h"
#include "framework/ListBox.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRounds = 5;
constexpr int kPhotos = 10;
constexpr int kWidth = 8000, kHeight = 6000;
constexpr int kClickMs = 200;
constexpr int kCores = 2;
constexpr int kWebSide = 450; // the size the window opens with, both sides
// How long a run waits, from the page's opening, for the preview: more tells no more.
constexpr int kTimeLimitMs = 120000;
// The event loop is watched at this interval rather than at every turn: a loop that spun
// would hold one of the two cores the previews need.
constexpr int kTickMs = 1;

// The preview shown is made from `file`, and no other is under way.
bool previewShownOf(const Wimage& w, const fw::FolderItem& file) {
    if (w.Previewing() || !w.PImageResult || !w.PImageTemp) return false;
    const fw::FolderItemPtr source = w.PImageTemp->SourceFile();
    return source && source->Path() == file.Path();
}

// The child's side: prints "<ms until the preview is shown> <longest pause ms> 1", or, when
// it was not shown within the time limit, "<ms waited> <longest pause ms> 0". With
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
    if (shown < 0 && started >= 0) {
        std::printf("%.1f %.1f 0\n", pauses.Now() - started, pauses.Longest());
        return 0;
    }
    if (shown < 0 ||
        (fullSize ? size != QSize(kWidth, kHeight) : std::max(size.width(), size.height()) != kWebSide))
        return 1;
    std::printf("%.1f %.1f 1\n", shown - started, pauses.Longest());
    return 0;
}

// The photos clicked through: JPEGs, then a TIFF and a PNG, which hold most of the memory
// budget while they decode, just before the last photo, a JPEG.
QString photoName(int i) {
    if (i == kPhotos - 2) return QString("photo%1.tif").arg(i, 3, 10, QChar('0'));
    if (i == kPhotos - 1) return QString("photo%1.png").arg(i, 3, 10, QChar('0'));
    return benchPhotoName(i);
}

bool makePhotos(const QString& folder) {
    const QString jpeg = folder + "/" + benchPhotoName(1);
    if (!makePhoto(jpeg, kWidth, kHeight)) return false;
    for (int i = 2; i <= kPhotos; ++i) {
        const QString name = folder + "/" + photoName(i);
        const bool made = name.endsWith(".jpg") ? QFile::copy(jpeg, name)
                          : name.endsWith(".tif")
                              ? runTimed("gm", {"convert", jpeg, "-compress", "LZW", name}) >= 0
                              : runTimed("gm", {"convert", jpeg, name}) >= 0;
        if (!made) return false;
    }
    return true;
}

// Another program's load on the cores given: a busy loop at the normal priority on each,
// stopped by its process id when this goes.
class BusyLoops {
public:
    explicit BusyLoops(const std::vector<int>& cores) {
        for (int core : cores) {
            const std::string on = std::to_string(core);
            const pid_t pid = fork();
            if (pid == 0) {
                execlp("taskset", "taskset", "-c", on.c_str(), "sh", "-c", "while :; do :; done", nullptr);
                _exit(127);
            }
            if (pid > 0) pids_.push_back(pid);
        }
    }
    ~BusyLoops() {
        for (pid_t pid : pids_) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    BusyLoops(const BusyLoops&) = delete;
    BusyLoops& operator=(const BusyLoops&) = delete;

private:
    std::vector<pid_t> pids_;
};

struct Load {
    const char* name;
    const char* argument;
    int busyCores;
    double goal; // the last click's preview against one alone, at most
};

struct Case {
    const Load* load;
    const char* name;
    bool fullSize;
    std::vector<double> lastClick, alone, pause;
    int unshown = 0; // runs whose preview did not show within the time limit
    bool failed = false;
    double ratio() const { return median(lastClick) / median(alone); }
    QString title() const { return QString("%1, %2").arg(load->name, name); }
};

// The rounds, for the spread on a machine others share.
QString joined(const std::vector<double>& v) {
    QStringList ms;
    for (double x : v)
        ms << QString::number(x, 'f', 0);
    return ms.join(" ");
}

void print(const Case& c) {
    if (c.failed) {
        std::printf("%-30s a run failed\n", qPrintable(c.title()));
        return;
    }
    std::printf(
        "%-30s last click to preview %.0f ms, one preview alone %.0f ms: ratio %.2f (at most %.1f): %s; "
        "longest pause of the event loop during the clicks %.0f ms (at most 100)\n",
        qPrintable(c.title()), median(c.lastClick), median(c.alone), c.ratio(), c.load->goal,
        c.ratio() <= c.load->goal ? "met" : "MISSED", median(c.pause));
    std::printf("%-30s rounds, last click: %s ms; alone: %s ms\n", "", qPrintable(joined(c.lastClick)),
                qPrintable(joined(c.alone)));
    if (c.unshown > 0)
        std::printf("%-30s %d runs showed no preview within %d s: their time is what they waited\n", "",
                    c.unshown, kTimeLimitMs / 1000);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::strcmp(argv[1], "--preview") == 0)
        return preview(argc, argv, std::strcmp(argv[2], "clicks") == 0, std::strcmp(argv[3], "full") == 0,
                       argv[4], argv[5]);

    const std::vector<int> cores = allowedCores();
    if (int(cores.size()) < kCores) {
        std::fprintf(stderr, "%d cores are needed\n", kCores);
        return 1;
    }
    // The children run on the first two of these cores, the load's loops on them too.
    static const Load kLoads[] = {
        {"quiet", "quiet", 0, 1.5}, {"one core busy", "one", 1, 2}, {"both cores busy", "both", 2, 2}};
    std::vector<const Load*> loads;
    for (const Load& load : kLoads) {
        bool named = argc == 1;
        for (int a = 1; a < argc; ++a)
            named = named || std::strcmp(argv[a], load.argument) == 0;
        if (named) loads.push_back(&load);
    }

    QCoreApplication app(argc, argv);
    QTemporaryDir temp;
    const QString folder = temp.path() + "/photos";
    QDir().mkpath(folder);
    if (!makePhotos(folder)) {
        std::fprintf(stderr, "the photos could not be made\n");
        return 1;
    }
    const QString lastPhoto = folder + "/" + benchPhotoName(kPhotos);

    std::vector<Case> cases;
    for (const Load* load : loads)
        for (const bool fullSize : {false, true})
            cases.push_back({load, fullSize ? "resizing off" : "resizing on", fullSize, {}, {}, {}});
    std::printf(
        "photos: %d of %d x %d (%s), one clicked every %d ms; each run a fresh process on cores %d and "
        "%d; %d rounds\nload before: %s\n",
        kPhotos, kWidth, kHeight, qPrintable(photoName(kPhotos - 2) + ", " + photoName(kPhotos - 1)),
        kClickMs, cores[0], cores[1], kRounds, qPrintable(machineLoad()));
    std::fflush(stdout);
    int run = 0;
    for (const Load* load : loads) {
        const BusyLoops busy(std::vector<int>(cores.begin(), cores.begin() + load->busyCores));
        for (Case& c : cases) {
            if (c.load != load) continue;
            const QString size = c.fullSize ? "full" : "web";
            // Runs one child; its figures go to `ms` (and the pause to `pause`) when kept.
            const auto child = [&](const QString& kind, const QString& path, std::vector<double>& ms,
                                   std::vector<double>* pause, bool keep) {
                QByteArray out;
                double t = 0, p = 0;
                int shown = 0;
                const QStringList args = {"--preview", kind, size, path,
                                          temp.path() + QString("/data%1").arg(++run)};
                if (runTimed("/proc/self/exe", args, &out) < 0 ||
                    std::sscanf(out.constData(), "%lf %lf %d", &t, &p, &shown) != 3)
                    return false;
                if (keep) {
                    ms.push_back(t);
                    if (pause) pause->push_back(p);
                    c.unshown += !shown;
                }
                return true;
            };
            c.failed = !alternateRounds(
                kRounds, [&](bool keep) { return child("clicks", folder, c.lastClick, &c.pause, keep); },
                [&](bool keep) { return child("alone", lastPhoto, c.alone, nullptr, keep); });
            print(c);
        }
    }
    std::printf("\nload after: %s\n\n", qPrintable(machineLoad()));
    for (const Case& c : cases)
        print(c);
    return 0;
}
