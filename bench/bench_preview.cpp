// The preview of huge photos: a 100-megapixel PNG (about the largest a PNG may be to be
// opened at all, as it decodes whole) and a 320-megapixel JPEG, and of a 24-megapixel
// camera photo with resizing off (a preview as large as the photo), each added to the main
// window, then the page "Pré-Visu" opened on it and one option change made (the
// rotation switched on, which keeps the size the photo is decoded at), each timed until the
// preview is shown, with the longest pause of the event loop meanwhile; beside
// vipsthumbnail making the same web photo (450 pixels on the longer side) from the file. Each run is a fresh
// process; the two alternate over the rounds. Prints the medians, the ratios and the goals.
#include "BenchPhoto.h"
#include "LoopPauses.h"
#include "MainWindowChild.h"
#include "TimedProcess.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kRounds = 3;
constexpr int kWebSide = 450; // the size the window opens with, both sides

// The child's side: prints "<opening ms> <option change ms> <longest pause ms>", each time
// until the preview is shown, the event loop running meanwhile as it does for the user.
int preview(int argc, char** argv, const char* photo, const char* dataHome, bool fullSize) {
    redirectUserFolders(dataHome);
    QApplication app(argc, argv);
    auto w = openMainWindow();
    addThroughDialog(*w, QString::fromLocal8Bit(photo));
    if (App().PPListeFichiers->Count() != 1) return 1;
    w->ListeIndexSelect = 1;
    if (fullSize) w->CheckSansModif->SetValue(false); // the web photo at the photo's own size
    LoopPauses pauses;
    const auto untilShown = [&](const std::function<void()>& act) {
        const double start = pauses.Now();
        act();
        while (w->Previewing())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return pauses.Now() - start;
    };
    pauses.Start();
    const double opening = untilShown([&] { w->TabPanel1->SetValue(Wimage::PagePreVisu); });
    if (!w->PImageResult ||
        (!fullSize && std::max(w->PImageResult->Width(), w->PImageResult->Height()) != kWebSide))
        return 1;
    const double change = untilShown([&] { w->CheckRotation->SetValue(true); });
    if (!w->PImageResult) return 1;
    const double longest = pauses.Longest();
    w->Close();
    std::printf("%.1f %.1f %.1f\n", opening, change, longest);
    return 0;
}

struct Case {
    const char* name;
    QString file;
    bool fullSize; // resizing off: the preview is as large as the photo
    std::vector<double> opening, change, pause, vips;
};

bool run(Case& c, const QString& dir, bool keep, bool vipsFirst) {
    const auto mine = [&] {
        QByteArray out;
        if (runTimed("/proc/self/exe", {"--preview", c.file, dir + "/data", c.fullSize ? "full" : "web"},
                     &out) < 0)
            return false;
        double o = 0, ch = 0, p = 0;
        if (std::sscanf(out.constData(), "%lf %lf %lf", &o, &ch, &p) != 3) return false;
        if (keep) {
            c.opening.push_back(o);
            c.change.push_back(ch);
            c.pause.push_back(p);
        }
        return true;
    };
    const auto vips = [&] {
        const double ms = runTimed(
            "vipsthumbnail", {c.file, "--size", QString::number(kWebSide), "-o", dir + "/vips.jpg[Q=95]"});
        if (ms < 0) return false;
        if (keep) c.vips.push_back(ms);
        return true;
    };
    const bool ok = vipsFirst ? (vips() && mine()) : (mine() && vips());
    if (!ok) std::fprintf(stderr, "%s: a run failed\n", c.name);
    return ok;
}

// A photo-like picture enlarged by vips to the size wanted, in the format of the name.
bool makeHuge(const QString& dir, const QString& name, int w, int h, int factor, const QString& options) {
    const QString small = dir + "/small-" + name + ".jpg";
    return makePhoto(small, w, h) &&
           runTimed("vips", {"resize", small, dir + "/" + name + options, QString::number(factor)}) >= 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--preview") == 0)
        return preview(argc, argv, argv[2], argv[3], std::strcmp(argv[4], "full") == 0);

    QTemporaryDir temp;
    const QString dir = temp.path();
    // 10000 x 10000 and 20000 x 16000.
    if (!makeHuge(dir, "huge.png", 2500, 2500, 4, "[compression=1]") ||
        !makeHuge(dir, "huge.jpg", 4000, 3200, 5, "[Q=90]") || !makePhoto(dir + "/camera.jpg", 6000, 4000)) {
        std::fprintf(stderr, "the photos could not be made\n");
        return 1;
    }
    std::vector<Case> cases = {{"PNG 10000 x 10000", dir + "/huge.png", false, {}, {}, {}, {}},
                               {"JPEG 20000 x 16000", dir + "/huge.jpg", false, {}, {}, {}, {}},
                               {"JPEG 6000 x 4000 *", dir + "/camera.jpg", true, {}, {}, {}, {}}};
    std::printf("web photo %d pixels on the longer side; %d rounds, each run a fresh process\n", kWebSide,
                kRounds);
    for (Case& c : cases) {
        if (!run(c, dir, false, false)) return 1; // files and programs in the cache
        for (int round = 0; round < kRounds; ++round)
            if (!run(c, dir, true, round % 2)) return 1;
    }
    std::printf("\n%-20s %14s %14s %14s %14s\n", "", "open Pré-Visu", "option change", "longest pause",
                "vipsthumbnail");
    for (const Case& c : cases)
        std::printf("%-20s %11.0f ms %11.0f ms %11.0f ms %11.0f ms\n", c.name, median(c.opening),
                    median(c.change), median(c.pause), median(c.vips));
    std::printf("\n");
    std::printf("* resizing off: vipsthumbnail still makes 450 pixels, so only its pauses count\n\n");
    for (const Case& c : cases)
        if (!c.fullSize)
            std::printf("%-20s open / vips: %.2f, change / vips: %.2f (each at most 1.5)\n", c.name,
                        median(c.opening) / median(c.vips), median(c.change) / median(c.vips));
    for (const Case& c : cases)
        std::printf("%-20s longest pause of the event loop: %.0f ms (at most 100)\n", c.name,
                    median(c.pause));
    return 0;
}
