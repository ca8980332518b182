// Large TIFFs added to the main window, each set or file in a fresh process, with the
// process's peak memory:
// - 20 scans of 24 megapixels stored on their side (orientation 6 and 8) and one of
//   9000 x 8000 (orientation 6): each listed with an upright thumbnail, then previewed and
//   prepared for sending one after the other, each upright;
// - eight scans whose headers understate their size (their size tags repeated, the later
//   ones small): each listed at its real size, or refused by name;
// - the TIFFs raw converters and editors write of today's cameras, made from a photo-like
//   picture (a plasma fractal with grain): 61 megapixels of 8 bits uncompressed, LZW with the
//   predictor and in tiles of 256 deflated; 45 megapixels of 16 bits deflated with the
//   predictor; 61 of 16 bits uncompressed; 100 of 8 bits LZW and of 16 bits deflated; 50 of
//   CMYK LZW; the 45 megapixels of 16 bits and the CMYK one again, with the profile an editor
//   embeds (Adobe RGB, a printer's SWOP). Each added alone through the main window's folder
//   command on 2 cores beside a real progressive photo of 100 megapixels, and made into a
//   thumbnail of 128 by vipsthumbnail and by GraphicsMagick on the same two cores, three rounds
//   alternating: its verdict and size, the CPU and wall time of its adding, the tools' CPU and
//   the peaks; three of them added alone on 4 cores, for the process's peak;
// - smooth pictures of 2000 x 1500 in each of those encodings, of 8 and 16 bits, prepared at
//   their own size at quality 100: how far the web photo is from GraphicsMagick's decoding.
// The scans are made here, the four quadrants deflated, a few kilobytes each; the large
// TIFFs by GraphicsMagick's command line into the folder given with --files (kept there for
// the next run), or a temporary one. --only WORD runs the parts whose title holds it.
#include "AddingChild.h"
#include "../tests/preparation/PrepDoubles.h"
#include "framework/base/Testing.h"
#include "preparation/ModulePrepPhoto.h"
#include "preparation/ModulePrepPhoto_Traite.h"
#include "preparation/ModulePrepPhoto_Windows.h"
#include "preparation/PreparationSettings.h"
#include "support/BatchOfOne.h"
#include "support/EncodedTiffs.h"
#include "support/TiffFixtures.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>

namespace {

// Records the web photos the preparation hands over, as a transfer window would send them.
struct WebPhotos : ModulePrepPhoto::PhotoSender {
    QList<fw::FolderItemPtr> sent;
    void SendPhoto(const fw::FolderItemPtr&, const fw::FolderItemPtr& web, const fw::FolderItemPtr&,
                   const QString&, const QString&, const QString&, const QString&, const QString&,
                   const fw::FileSum&) override {
        sent << web;
    }
};

bool showsQuadrants(const QImage& image) {
    return !image.isNull() && wrongQuadrant(image).isEmpty();
}

// Every photo of the turned folder is a portrait once upright.
bool uprightPortrait(const QImage& image) {
    return showsQuadrants(image) && image.height() > image.width();
}

// The child's side: adds the folder, then previews and prepares each photo listed (the
// turned portraits), or opens each whole (the understated ones). Prints "<listed> <refused>
// <thumbnails upright> <previewed upright> <sent upright> <opened at the size told> <wall
// ms> <peak MB>".
int addScans(int argc, char** argv, const QString& folder, const char* dataHome, bool previewAndSend) {
    redirectUserFolders(dataHome);
    QApplication app(argc, argv);
    auto w = openMainWindow();
    int refused = 0;
    fw::testing::SetMessageHandler([&](const QString& text) { refused += int(text.count(".tif")); });
    auto sender = std::make_shared<WebPhotos>();
    auto& windows = ModulePrepPhoto::PrepWindows();
    windows.MainWindowOptions = [w] { return std::make_shared<ModulePrepPhoto::WindowOptionControls>(w); };
    w->CheckSansModif->SetValue(true);
    w->ChTail->SetText("800");
    w->Show();

    QElapsedTimer clock;
    clock.start();
    addThroughDialog(*w, folder);
    const int listed = App().PPListeFichiers->Count();
    int thumbnails = 0, previewed = 0, sentUpright = 0, wholeSize = 0;
    for (int i = 1; i <= listed; ++i) {
        const MyFile_LBNodePtr photo = App().PPListeFichiers->GetNode(i);
        const QImage thumbnail = photo->NodeMinia ? QImage(photo->NodeMinia->NativePath()) : QImage();
        if (previewAndSend ? uprightPortrait(thumbnail) : showsQuadrants(thumbnail)) ++thumbnails;
        // The size the header tells is the size the picture opens at: its real one.
        const fw::PicturePtr whole = previewAndSend ? nullptr : fw::Picture::Open(*photo->NodeFolder);
        if (whole && fw::Picture::SizeOf(*photo->NodeFolder) == whole->image().size()) ++wholeSize;
        if (!previewAndSend) continue;
        w->ListeIndexSelect = i;
        w->TabPanel1->SetValue(Wimage::PagePreVisu);
        w->MRedess();
        while (w->Previewing()) {
            fw::yieldToEventLoop();
            QThread::msleep(1);
        }
        if (w->PImageResult && uprightPortrait(w->PImageResult->image())) ++previewed;
        const int before = int(sender->sent.size());
        const BatchOfOne sent = SendAsABatch(sender, photo->NodeFolder, photo->NewName);
        if (sender->sent.size() > before && uprightPortrait(QImage(sender->sent.last()->NativePath())))
            ++sentUpright;
    }
    const double wall = clock.nsecsElapsed() / 1e6;
    w->Close();
    std::printf("%d %d %d %d %d %d %.0f %.0f\n", listed, refused, thumbnails, previewed, sentUpright,
                wholeSize, wall, peakResidentMB());
    return 0;
}

// Runs a child on the folder; its figures, or false.
bool runChild(const QString& folder, const QString& dataHome, bool previewAndSend, double figures[8]) {
    QByteArray out;
    if (runTimed("/proc/self/exe", {"--add", folder, dataHome, previewAndSend ? "1" : "0"}, &out) < 0)
        return false;
    return std::sscanf(out.constData(), "%lf %lf %lf %lf %lf %lf %lf %lf", &figures[0], &figures[1],
                       &figures[2], &figures[3], &figures[4], &figures[5], &figures[6], &figures[7]) == 8;
}

// The scans stored on their side and those whose headers understate their size, each set
// added in a fresh process.
bool scansPart(const QString& temp) {
    const QString turned = temp + "/turned", understated = temp + "/understated";
    QDir().mkpath(turned);
    QDir().mkpath(understated);
    bool made = write(turned + "/large.tif", quadrantTiff(QSize(8000, 9000), 6));
    for (int i = 1; i <= 20; ++i)
        made = made && write(turned + QString("/scan%1.tif").arg(i, 2, 10, QChar('0')),
                             quadrantTiff(QSize(4000, 6000), i % 2 ? 6 : 8));
    // Their real sizes, stored; the size tags said again, smaller, after the real ones.
    const QSize real[] = {{9000, 8000}, {8000, 9000}, {9000, 8000}, {6000, 4000},
                          {8000, 8000}, {4000, 6000}, {9000, 7000}, {7000, 7000}};
    for (int i = 0; i < 8; ++i) {
        const std::vector<TiffEntry> smaller = {{256, kTiffLong, 1, 2},
                                                {257, kTiffLong, 1, quint32(1 + i % 2)}};
        made = made && write(understated + QString("/crafted%1.tif").arg(i + 1),
                             quadrantTiff(real[i], i % 3 == 1 ? 1 : 0, {}, smaller));
    }
    if (!made) {
        std::fprintf(stderr, "the TIFFs could not be written\n");
        return false;
    }
    double t[8], u[8];
    if (!runChild(turned, temp + "/data-turned", true, t) || !runChild(understated, temp + "/data-understated", false, u)) {
        std::fprintf(stderr, "a run failed\n");
        return false;
    }
    std::printf(
        "21 TIFFs stored on their side: 20 of 4000 x 6000 (orientation 6 and 8), one of 8000 x 9000 (6)\n");
    std::printf("%-44s %4.0f of 21, %.0f refused\n", "listed", t[0], t[1]);
    std::printf("%-44s %4.0f\n", "with an upright thumbnail", t[2]);
    std::printf("%-44s %4.0f\n", "previewed upright", t[3]);
    std::printf("%-44s %4.0f\n", "prepared and handed to the sender upright", t[4]);
    std::printf("%-44s %6.1f s\n", "adding, previews and preparations", t[6] / 1000);
    std::printf("%-44s %4.0f MB (under 2048)\n\n", "peak memory of the process", t[7]);
    std::printf("8 TIFFs whose size tags are said again smaller after their real ones (36 to 72 MP)\n");
    std::printf("%-44s %4.0f of 8, %.0f refused by name\n", "listed", u[0], u[1]);
    std::printf("%-44s %4.0f\n", "with a thumbnail", u[2]);
    std::printf("%-44s %4.0f\n", "told and opened at the same size", u[5]);
    std::printf("%-44s %6.1f s\n", "adding and opening each whole", u[6] / 1000);
    std::printf("%-44s %4.0f MB (under 2048)\n", "peak memory of the process", u[7]);
    return true;
}

constexpr int kRounds = 3;

// The child's side of a large file: the folder holding it added through the main window's
// folder command on `cores` cores. Prints "<verdict> <width> <height> <wall ms> <CPU s>
// <peak MB>": shown (listed with its thumbnail), too-large, or refused (not listed), and the
// size its header tells.
int addThroughWindow(int argc, char** argv, const QString& folder, const char* dataHome, int cores) {
    if (!runOnCores(cores)) return 1;
    redirectUserFolders(dataHome);
    QApplication app(argc, argv);
    auto w = openMainWindow();
    fw::testing::SetMessageHandler([](const QString&) {});
    const double before = ownCpuSeconds();
    const double wall = shownAndAddedMs(*w, folder);
    const double cpu = ownCpuSeconds() - before;
    const char* verdict = "refused";
    QSize size;
    if (App().PPListeFichiers->Count() == 1) {
        const MyFile_LBNodePtr photo = App().PPListeFichiers->GetNode(1);
        const fw::Picture::Probe probe = fw::Picture::ProbeFile(*photo->NodeFolder);
        size = probe.size;
        verdict = probe.tooLarge ? "too-large" : photo->NodeMinia && photo->NodeMinia->Exists() ? "shown" : "none";
    }
    w->Close();
    std::printf("%s %d %d %.0f %.3f %.0f\n", verdict, size.width(), size.height(), wall, cpu, peakResidentMB());
    return 0;
}

struct LargeTiff {
    const char* name;
    QSize size;
    const char* base;           // the plasma it is made from
    std::vector<QString> made;  // GraphicsMagick's options
    bool peak = false;          // added alone on 4 cores too
    const char* profile = nullptr; // the ICC profile embedded, as an editor embeds its working space
};

// The profiles a photo's TIFF carries most: an RGB working space of matrices and curves, and a
// printer's CMYK of tables (187 KB, of libgs-common).
constexpr const char* kAdobeRGB = "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc";
constexpr const char* kSWOP = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

const std::vector<LargeTiff>& largeTiffs() {
    static const std::vector<LargeTiff> files = {
        {"rgb8-61mp-none.tif", {9504, 6336}, "plasma61", {"-depth", "8", "-compress", "None"}},
        {"rgb8-61mp-lzw.tif", {9504, 6336}, "plasma61", {"-depth", "8", "-compress", "LZW"}, true},
        {"rgb8-61mp-tiled-deflate.tif",
         {9504, 6336},
         "plasma61",
         {"-depth", "8", "-compress", "Zip", "-define", "tiff:tile-geometry=256x256"}},
        {"rgb16-45mp-deflate.tif", {8256, 5504}, "plasma45", {"-depth", "16", "-compress", "Zip"}, true},
        {"rgb16-61mp-none.tif", {9504, 6336}, "plasma61", {"-depth", "16", "-compress", "None"}},
        {"rgb8-100mp-lzw.tif", {12000, 8400}, "plasma100", {"-depth", "8", "-compress", "LZW"}},
        {"rgb16-100mp-deflate.tif", {12000, 8400}, "plasma100", {"-depth", "16", "-compress", "Zip"}, true},
        {"cmyk8-50mp-lzw.tif", {8660, 5773}, "plasma50", {"-depth", "8", "-colorspace", "CMYK", "-compress", "LZW"}},
        {"rgb16-45mp-deflate-adobergb.tif", {8256, 5504}, "plasma45", {"-depth", "16", "-compress", "Zip"}, false,
         kAdobeRGB},
        {"cmyk8-50mp-lzw-swop.tif", {8660, 5773}, "plasma50",
         {"-depth", "8", "-colorspace", "CMYK", "-compress", "LZW"}, false, kSWOP},
    };
    return files;
}

// Makes the large TIFFs missing from `folder`: a plasma fractal of 16 bits, averaged with a
// copy of it carrying Laplacian noise (the grain: its 8-bit LZW takes some 0.9 of its samples'
// bytes), written by GraphicsMagick (LZW and Deflate with the horizontal predictor, as it
// writes them for RGB); one with a profile is its twin without, the same pixels, the profile
// embedded by exiftool; and the real photo of 100 megapixels. False when one cannot be made.
bool makeLargeTiffs(const QString& folder) {
    std::map<QString, QSize> bases;
    for (const LargeTiff& t : largeTiffs())
        if (!t.profile && !QFile::exists(folder + "/" + t.name)) bases[t.base] = t.size;
    for (const auto& [base, size] : bases) {
        const QString plain = folder + "/" + base + "-plain.miff", noise = folder + "/" + base + "-noise.miff",
                      averaged = folder + "/" + base + ".miff";
        const QString geometry = QString("%1x%2").arg(size.width()).arg(size.height());
        std::printf("making %s (%s)\n", qPrintable(base), qPrintable(geometry));
        std::fflush(stdout);
        if (!QFile::exists(averaged) &&
            (runTimed("gm", {"convert", "-size", geometry, "plasma:fractal", plain}) < 0 ||
             runTimed("gm", {"convert", plain, "+noise", "Laplacian", noise}) < 0 ||
             runTimed("gm", {"convert", plain, noise, "-average", averaged}) < 0))
            return false;
        QFile::remove(plain), QFile::remove(noise);
        for (const LargeTiff& t : largeTiffs()) {
            const QString path = folder + "/" + t.name;
            if (t.profile || t.base != base || QFile::exists(path)) continue;
            QStringList arguments = {"convert", averaged};
            for (const QString& option : t.made)
                arguments << option;
            if (runTimed("gm", arguments << "TIFF:" + path + ".part") < 0 || !QFile::rename(path + ".part", path))
                return false;
        }
        QFile::remove(averaged);
    }
    for (const LargeTiff& t : largeTiffs()) {
        const QString path = folder + "/" + t.name, made = path + ".part.tif";
        if (!t.profile || QFile::exists(path)) continue;
        const auto twin = std::find_if(largeTiffs().begin(), largeTiffs().end(), [&t](const LargeTiff& o) {
            return !o.profile && QString(o.base) == t.base && o.made == t.made;
        });
        QFile::remove(made);
        if (twin == largeTiffs().end() ||
            runTimed("exiftool", {"-q", QString("-ICC_Profile<=") + t.profile, "-o", made,
                                  folder + "/" + twin->name}) < 0 ||
            !QFile::rename(made, path))
            return false;
    }
    const QString photo = folder + "/photo100.jpg";
    return QFile::exists(photo) || makeRealPhoto(folder, photo);
}

// What a run of a tool or of the window took: its CPU and wall time, and its peak.
struct Runs {
    std::vector<double> cpu, wall, peak;
    QString verdict;
    QSize size;
};

// Runs `command` on the first `cores` cores this process may run on: its CPU seconds and peak
// (its maximum resident set, as the kernel tells it on its end), in `runs`; false on failure.
bool runTool(const QStringList& command, int cores, Runs& runs, bool keep) {
    const std::vector<int> allowed = allowedCores();
    QStringList on;
    for (int c = 0; c < cores && c < int(allowed.size()); ++c)
        on << QString::number(allowed[size_t(c)]);
    std::vector<std::string> args = {"taskset", "-c", on.join(',').toStdString()};
    for (const QString& a : command)
        args.push_back(a.toStdString());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    QElapsedTimer clock;
    clock.start();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1), dup2(null, 2);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    if (!keep) return true;
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    runs.cpu.push_back(seconds(usage.ru_utime) + seconds(usage.ru_stime));
    runs.wall.push_back(clock.nsecsElapsed() / 1e6);
    runs.peak.push_back(usage.ru_maxrss / 1024.0);
    return true;
}

// The file alone in a folder added through the window on `cores` cores, in a fresh process.
bool runWindow(const QString& self, const QString& folder, const QString& data, int cores, Runs& runs, bool keep) {
    QByteArray out;
    char verdict[32] = {};
    int width = 0, height = 0;
    double wall = 0, cpu = 0, peak = 0;
    if (runTimed(self, {"--window", folder, data, QString::number(cores)}, &out) < 0 ||
        std::sscanf(out.constData(), "%31s %d %d %lf %lf %lf", verdict, &width, &height, &wall, &cpu, &peak) != 6)
        return false;
    runs.verdict = verdict;
    runs.size = {width, height};
    if (keep) runs.cpu.push_back(cpu), runs.wall.push_back(wall), runs.peak.push_back(peak);
    return true;
}

// The large TIFFs and the photo, each alone through the window on 2 cores, beside
// vipsthumbnail and GraphicsMagick; then three on 4 cores.
bool largeTiffsPart(const QString& self, const QString& files, const QString& temp) {
    if (!makeLargeTiffs(files)) {
        std::fprintf(stderr, "the large TIFFs could not be made\n");
        return false;
    }
    std::vector<QString> names;
    for (const LargeTiff& t : largeTiffs())
        names.push_back(t.name);
    names.push_back("photo100.jpg");
    std::vector<Runs> mine(names.size()), vips(names.size()), gm(names.size());
    std::vector<QString> folders;
    for (const QString& name : names) {
        folders.push_back(temp + "/alone-" + name);
        QDir().mkpath(folders.back());
        if (!QFile::exists(folders.back() + "/" + name) &&
            !QFile::link(files + "/" + name, folders.back() + "/" + name))
            return false;
    }
    for (int round = 0; round <= kRounds; ++round)
        for (size_t k = 0; k < names.size(); ++k) {
            const size_t i = (k + size_t(round)) % names.size();
            const bool keep = round > 0;
            const QString file = files + "/" + names[i];
            const QString data = temp + "/data-" + names[i];
            // Alternating: the program, then the tools, their order turned each round.
            const auto mineRun = [&] { return runWindow(self, folders[i], data, 2, mine[i], keep); };
            const auto vipsRun = [&] {
                return runTool({"vipsthumbnail", file, "-s", "128", "-o", temp + "/vips-%s.jpg"}, 2, vips[i], keep);
            };
            const auto gmRun = [&] {
                return runTool({"gm", "convert", file + "[0]", "-thumbnail", "128x128", temp + "/gm.jpg"}, 2, gm[i],
                               keep);
            };
            const bool ok = round % 2 ? vipsRun() && gmRun() && mineRun() : mineRun() && vipsRun() && gmRun();
            if (!ok) {
                std::fprintf(stderr, "a run on %s failed\n", qPrintable(names[i]));
                return false;
            }
        }
    const Runs& photo = mine.back();
    std::printf("\neach added alone through the main window's folder command on 2 cores, beside vipsthumbnail -s 128 "
                "and gm convert -thumbnail 128x128 on the same cores, %d rounds alternating, medians\n",
                kRounds);
    std::printf("%-32s %-7s %11s | %6s %6s %5s %5s %5s | %6s %6s %5s %6s %6s | %6s %5s\n", "file", "verdict", "size",
                "wall s", "CPU s", "x wall", "x CPU", "MB", "vips s", "CPU s", "MB", "x wall", "x CPU", "gm CPU", "MB");
    for (size_t i = 0; i < names.size(); ++i) {
        const Runs& r = mine[i];
        std::printf("%-32s %-7s %5dx%-5d | %6.2f %6.2f %5.2f %5.2f %5.0f | %6.2f %6.2f %5.0f %6.2f %6.2f | %6.2f %5.0f\n",
                    qPrintable(names[i]), qPrintable(r.verdict), r.size.width(), r.size.height(), median(r.wall) / 1000,
                    median(r.cpu), median(r.wall) / median(photo.wall), median(r.cpu) / median(photo.cpu),
                    median(r.peak), median(vips[i].wall) / 1000, median(vips[i].cpu), median(vips[i].peak),
                    median(r.wall) / median(vips[i].wall), median(r.cpu) / median(vips[i].cpu), median(gm[i].cpu),
                    median(gm[i].peak));
    }
    std::printf("(wall: from the command to the last verdict; CPU: of the adding, of the process for the tools; "
                "x: this file's over the photo's, ours over vipsthumbnail's)\n");
    // Three of them alone on 4 cores, a fresh process each, alternating.
    std::vector<size_t> peaks;
    for (size_t i = 0; i < largeTiffs().size(); ++i)
        if (largeTiffs()[i].peak) peaks.push_back(i);
    std::vector<Runs> four(peaks.size());
    for (int round = 0; round <= kRounds; ++round)
        for (size_t k = 0; k < peaks.size(); ++k) {
            const size_t j = (k + size_t(round)) % peaks.size(), i = peaks[j];
            if (!runWindow(self, folders[i], temp + "/data4-" + names[i], 4, four[j], round > 0)) return false;
        }
    std::printf("\neach added alone through the main window on 4 cores, %d rounds, medians\n", kRounds);
    for (size_t j = 0; j < peaks.size(); ++j)
        std::printf("%-30s %-10s wall %6.2f s  CPU %6.2f s  peak %5.0f MB (at most %.0f; under 300)\n",
                    qPrintable(names[peaks[j]]), qPrintable(four[j].verdict), median(four[j].wall) / 1000,
                    median(four[j].cpu), median(four[j].peak),
                    *std::max_element(four[j].peak.begin(), four[j].peak.end()));
    return true;
}

// A smooth picture of 16 bits a sample: slow waves of colour, no grain.
QImage smoothPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGBX64);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgba64*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const double u = double(x) / width, v = double(y) / height;
            const auto level = [](double f) { return quint16(std::clamp(f, 0.0, 1.0) * 65535 + 0.5); };
            line[x] = QRgba64::fromRgba64(level(0.5 + 0.4 * std::sin(6 * u + 2 * v)), level(0.2 + 0.7 * v * u),
                                          level(0.8 - 0.6 * u * (1 - v)), 65535);
        }
    }
    return image;
}

// The child's side of the smooth pictures: each TIFF of the folder prepared at its own size at
// quality 100, its web photo into `out` under the TIFF's name. Prints how many were made.
int prepareSmooth(int argc, char** argv, const QString& folder, const QString& out) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallPictureDecoders();
    FakeOptions options;
    options.values = {{"CheckSansModif", true}, {"RadioLargHaut", true}};
    options.texts = {{"ChTail", "2000"}, {"ChTailCadre", "20"}, {"ChRot", "0"}};
    options.sliders = {{"SLQualite", 100}};
    int made = 0;
    for (const QString& name : QDir(folder).entryList({"*.tif"})) {
        const QString work = out + "/" + name;
        QDir().mkpath(work);
        ModulePrepPhoto::PreparationSettings settings =
            ModulePrepPhoto::PreparationSettings::Of(options, [] { return std::shared_ptr<FakeWatermark>(); });
        settings.workFolder = work;
        settings.thumbnailPrefix = "TN-";
        if (ModulePrepPhoto::PreparePhoto(folder + "/" + name, "Vue", settings).ready) ++made;
    }
    std::printf("%d\n", made);
    return 0;
}

// Smooth pictures of each encoding of the large TIFFs, 8 and 16 bits, prepared at their own
// size: how far each web photo's levels are from GraphicsMagick's decoding of the TIFF.
bool smoothPart(const QString& self, const QString& temp) {
    const QString folder = temp + "/smooth", out = temp + "/smooth-prepared";
    QDir().mkpath(folder);
    const QImage picture = smoothPicture(2000, 1500);
    struct Encoding {
        const char* name;
        int photometric, compression, predictor;
        bool tiled;
    };
    const Encoding encodings[] = {
        {"uncompressed", PHOTOMETRIC_RGB, COMPRESSION_NONE, PREDICTOR_NONE, false},
        {"LZW-predictor", PHOTOMETRIC_RGB, COMPRESSION_LZW, PREDICTOR_HORIZONTAL, false},
        {"tiled-Deflate", PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE, PREDICTOR_HORIZONTAL, true},
        {"Deflate-predictor", PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE, PREDICTOR_HORIZONTAL, false},
        {"CMYK-LZW", PHOTOMETRIC_SEPARATED, COMPRESSION_LZW, PREDICTOR_NONE, false},
    };
    for (const Encoding& e : encodings)
        for (const int bits : {8, 16}) {
            TiffEncoding encoding{e.name};
            encoding.bits = bits, encoding.photometric = e.photometric, encoding.compression = e.compression;
            encoding.predictor = e.predictor;
            if (e.tiled) encoding.tile = {256, 256};
            if (!write(folder + QString("/%1-%2.tif").arg(e.name).arg(bits), encodedTiff(picture, encoding))) return false;
        }
    QByteArray made;
    if (runTimed(self, {"--smooth", folder, out}, &made) < 0) return false;
    std::printf("\nsmooth pictures of 2000 x 1500 prepared at their own size at quality 100: the web photo's "
                "levels from GraphicsMagick's decoding\n");
    std::printf("%-28s %8s %8s %6s\n", "encoding", "mean", "95th", "most");
    for (const QString& name : QDir(folder).entryList({"*.tif"})) {
        const QImage web(out + "/" + name + "/Vue.jpg");
        if (runTimed("gm", {"convert", folder + "/" + name, "-colorspace", "RGB", temp + "/gm-smooth.png"}) < 0)
            return false;
        const QImage shown(temp + "/gm-smooth.png");
        if (web.size() != shown.size()) {
            std::printf("%-28s web photo %dx%d\n", qPrintable(name), web.width(), web.height());
            continue;
        }
        std::vector<int> differences;
        double sum = 0;
        for (int y = 0; y < web.height(); ++y)
            for (int x = 0; x < web.width(); ++x) {
                const QRgb a = web.pixel(x, y), b = shown.pixel(x, y);
                for (const int d : {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b))}) {
                    differences.push_back(d);
                    sum += d;
                }
            }
        std::sort(differences.begin(), differences.end());
        std::printf("%-28s %8.2f %8d %6d (mean at most 1, 95th at most 3)\n", qPrintable(name),
                    sum / double(differences.size()), differences[differences.size() * 95 / 100], differences.back());
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--add") == 0)
        return addScans(argc, argv, QString::fromLocal8Bit(argv[2]), argv[3], std::atoi(argv[4]) != 0);
    if (argc == 5 && std::strcmp(argv[1], "--window") == 0)
        return addThroughWindow(argc, argv, QString::fromLocal8Bit(argv[2]), argv[3], std::atoi(argv[4]));
    if (argc == 4 && std::strcmp(argv[1], "--smooth") == 0)
        return prepareSmooth(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    QString files, only;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--files") == 0) files = QString::fromLocal8Bit(argv[i + 1]);
        if (std::strcmp(argv[i], "--only") == 0) only = QString::fromLocal8Bit(argv[i + 1]);
    }
    const auto wanted = [&only](const char* title) { return only.isEmpty() || QString(title).contains(only); };
    QTemporaryDir temp;
    if (files.isEmpty()) files = temp.path() + "/large";
    QDir().mkpath(files);
    const QString self = QFile::symLinkTarget("/proc/self/exe");
    std::printf("machine load: %s\n", qPrintable(machineLoad()));
    if (wanted("scans") && !scansPart(temp.path())) return 1;
    if (wanted("large") && !largeTiffsPart(self, files, temp.path())) return 1;
    if (wanted("smooth") && !smoothPart(self, temp.path())) return 1;
    return 0;
}
