#pragma once
// The child side of the benchmarks that time a file's adding against a real photo of 100
// megapixels in fresh processes: one file added as the main window adds it, or a folder
// added through the main window; the photo made; files written and read whole.
#include "MainWindowChild.h"
#include "ProcessCpu.h"
#include "TimedProcess.h"
#include "framework/base/Testing.h"
#include "mainwindow/PhotoAdding.h"
#include "support/Quadrants.h"

#include <QApplication>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

// One file added as the main window adds it (its header, its EXIF, its thumbnail), on
// `cores` cores (all where 0). Prints "<verdict> <CPU s> <peak MB>" where `say`.
inline int addOne(int argc, char** argv, const QString& file, const QString& workFolder, bool say,
                  int cores = 0) {
    if (cores > 0 && !runOnCores(cores)) return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallPictureDecoders();
    const std::atomic<bool> cancelled{false};
    const double before = ownCpuSeconds();
    const PhotoAdding::Made made =
        PhotoAdding::Make(fw::FolderItem::FromPath(file), fw::FolderItem::FromPath(workFolder), cancelled);
    const double cpu = ownCpuSeconds() - before;
    const char* verdict = made.Refused()        ? "refused"
                          : made.probe.tooLarge ? "too-large"
                          : made.thumbnail      ? "shown"
                                                : "none";
    if (say) std::printf("%s %.4f %.0f\n", verdict, cpu, peakResidentMB());
    return 0;
}

// The folder added through the main window on `cores` cores. Prints "<listed> <wall ms>
// <peak MB>".
inline int addFolder(int argc, char** argv, const QString& folder, const char* dataHome, int cores) {
    if (!runOnCores(cores)) return 1;
    redirectUserFolders(dataHome);
    QApplication app(argc, argv);
    auto w = openMainWindow();
    fw::testing::SetMessageHandler([](const QString&) {});
    const double wall = shownAndAddedMs(*w, folder);
    const int listed = App().PPListeFichiers->Count();
    w->Close();
    std::printf("%d %.0f %.0f\n", listed, wall, peakResidentMB());
    return 0;
}

// The child's side of this program's command lines `--one FILE WORK_FOLDER say|-` (added
// on 2 cores, the verdict and CPU said or not) and `--folder FOLDER DATA_HOME CORES`: what
// it returns; nothing for another command line.
inline std::optional<int> childRun(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--one") == 0)
        return addOne(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                      std::strcmp(argv[4], "say") == 0, 2);
    if (argc == 5 && std::strcmp(argv[1], "--folder") == 0)
        return addFolder(argc, argv, QString::fromLocal8Bit(argv[2]), argv[3], std::atoi(argv[4]));
    return std::nullopt;
}

inline bool write(const QString& path, const QByteArray& bytes) {
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

inline QByteArray bytesOf(const QString& path) {
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// The real photo: a photo's worth of grain over the four quadrants, written by Qt, then
// made progressive by jpegtran (12240 x 8160, 4:2:0, 30 MB).
inline bool makeRealPhoto(const QString& temp, const QString& path) {
    const QImage image = grainyQuadrants(12240, 8160, 100);
    const QString baseline = temp + "/baseline.jpg";
    return image.save(baseline, "JPEG", 92) &&
           runTimed("jpegtran", {"-progressive", "-outfile", path, baseline}) >= 0;
}

// Each case's file (its `path`) added alone by this program's `--one` child: its verdict
// from a run of its own into its `verdict`, then the CPU of its runs, `rounds` rounds
// alternating with the others (runAlternating). Empty when a run fails.
template <class Case>
std::vector<Tool> timedAddingAlone(const QString& self, const QString& work, std::vector<Case>& cases,
                                   int rounds) {
    std::vector<Tool> tools;
    for (Case& c : cases) {
        QByteArray out;
        if (runTimed(self, {"--one", c.path, work, "say"}, &out) < 0) return {};
        c.verdict = QString::fromLatin1(out).section(' ', 0, 0);
        tools.push_back({"a file added alone",
                         {self.toStdString(), "--one", c.path.toStdString(), work.toStdString(), "-"}});
    }
    if (!runAlternating(tools, rounds)) return {};
    return tools;
}
