// JPEGs of several scans added to the main window at once, each set in a fresh process kept
// on the cores a user's machine may have, with the process's peak memory:
// - files of a few hundred bytes whose headers claim 28000 to 65000 pixels a side,
//   progressive or with a scan for each colour (4:2:0, 4:4:4, grey, CMYK, one cut after
//   its first scan), on 2 cores: each refused by name, listed as too large, or shown;
// - 16 progressive 4:4:4 photos of 9504 x 6336 (61 megapixels), and 8 progressive 4:2:0
//   ones of 12240 x 8160 (100 megapixels), on 8 cores: each with an upright thumbnail, the
//   panel giving its size;
// - files of a few KB whose scans would each cost a pass over a picture of 22400 x 22400
//   (about the largest the budget lets decode): arithmetic and Huffman coded, with a
//   restart marker expected after each block and none there, of 200 and 201 scans; one
//   arithmetic CMYK scan of 65500 x 65500 with restarts and none there; the same
//   arithmetic file without restarts; and empty scans repeated (5000 in 50 KB at 30000 x
//   30000, 20000 at 8000 x 8000), on 2 cores: the adding's time, each listed as too large
//   (the work its scans ask) or refused by name (more scans than allowed);
// - 8 photos of 640 x 480 stored on their side, each carrying 186 MB of APP1 (XMP), APP2
//   (ICC) and comment segments after its EXIF orientation, on 8 cores: each with an
//   upright thumbnail, the panel giving its size, the preview of one, and the peak (under
//   1 GB).
// The files are made here. Prints the medians of the rounds. Given an argument, runs only
// the sets whose title holds it.
#include "MainWindowChild.h"
#include "ProcessCpu.h"
#include "TimedProcess.h"
#include "framework/base/Testing.h"
#include "framework/imaging/jpeg/JPEGReader.h"
#include "support/CraftedJpegs.h"
#include "support/JpegSegments.h"
#include "support/Quadrants.h"

#include <QApplication>
#include <QBuffer>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int kRounds = 5;

// The child's side: adds the folder on `cores` cores, then shows each photo listed on the
// page of its information, and, where asked, previews the first. Prints "<listed>
// <refused> <too large> <upright thumbnails> <panels giving `size`> <wall ms> <peak MB>
// <preview ms, 0 when not asked>".
int addFolder(int argc, char** argv, const QString& folder, const char* dataHome, int cores,
              const QString& size, bool preview) {
    if (!runOnCores(cores)) return 1;
    redirectUserFolders(dataHome);
    QApplication app(argc, argv);
    auto w = openMainWindow();
    int refused = 0;
    fw::testing::SetMessageHandler([&](const QString& text) { refused += int(text.count(".jpg")); });
    const double wall = shownAndAddedMs(*w, folder);
    const int listed = App().PPListeFichiers->Count();
    int tooLarge = 0, upright = 0, panels = 0;
    for (int i = 1; i <= listed; ++i) {
        const MyFile_LBNodePtr photo = App().PPListeFichiers->GetNode(i);
        const QImage thumbnail = photo->NodeMinia ? QImage(photo->NodeMinia->NativePath()) : QImage();
        tooLarge += fw::Picture::TooLarge(*photo->NodeFolder);
        upright += !thumbnail.isNull() && wrongQuadrant(thumbnail).isEmpty();
        w->ListeIndexSelect = i;
        w->TabPanel1->SetValue(Wimage::PageInfos);
        w->MRedess();
        panels += w->LibSizePhoto->Text() == size;
    }
    double previewMs = 0;
    if (preview && listed > 0) {
        QElapsedTimer clock;
        clock.start();
        w->ListeIndexSelect = 1;
        w->TabPanel1->SetValue(Wimage::PagePreVisu);
        while (w->Previewing()) {
            fw::yieldToEventLoop();
            QThread::msleep(1);
        }
        previewMs = w->PImageResult && wrongQuadrant(w->PImageResult->image()).isEmpty()
                        ? clock.nsecsElapsed() / 1e6
                        : -1;
    }
    w->Close();
    std::printf("%d %d %d %d %d %.0f %.0f %.0f\n", listed, refused, tooLarge, upright, panels, wall,
                peakResidentMB(), previewMs);
    return 0;
}

// The picture as a JPEG file's bytes.
QByteArray encodedQuadrants(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 92);
    return bytes;
}

bool write(const QString& path, const QByteArray& bytes) {
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

// The four quadrants with a camera's grain, so that the coder has detail to code, as a
// progressive JPEG of `sampling` ("1x1": 4:4:4, "2x2": 4:2:0): written by Qt, then coded
// again by GraphicsMagick.
bool writeProgressivePhoto(const QString& temp, const QString& path, const QSize& size,
                           const QString& sampling) {
    const QImage image = grainyQuadrants(size.width(), size.height(), 61);
    const QString source = temp + "/source.jpg";
    return image.save(source, "JPEG", 95) &&
           runTimed("gm", {"convert", source, "-interlace", "Line", "-sampling-factor", sampling, "-quality",
                           "92", path}) >= 0;
}

struct Set {
    const char* title;
    QString folder;
    int cores;
    QString panelSize; // what the panel gives for each photo; "-" when not looked at
    int files;
    int peakBoundMB = 2048;
    bool preview = false; // the first photo previewed
    std::vector<double> figures[8];
};

bool runSet(Set& set, const QString& self, const QString& dataHome) {
    for (int round = 0; round < kRounds; ++round) {
        QByteArray out;
        double f[8];
        if (runTimed(self,
                     {"--add", set.folder, dataHome, QString::number(set.cores), set.panelSize,
                      set.preview ? "preview" : "-"},
                     &out) < 0 ||
            std::sscanf(out.constData(), "%lf %lf %lf %lf %lf %lf %lf %lf", &f[0], &f[1], &f[2], &f[3], &f[4],
                        &f[5], &f[6], &f[7]) != 8) {
            std::fprintf(stderr, "a run of \"%s\" failed\n", set.title);
            return false;
        }
        for (int i = 0; i < 8; ++i)
            set.figures[i].push_back(f[i]);
    }
    const auto m = [&set](int i) { return median(set.figures[i]); };
    std::printf("\n%s (%d files, %d cores, %d rounds)\n", set.title, set.files, set.cores, kRounds);
    std::printf("%-44s %6.0f, %.0f of them too large\n", "listed", m(0), m(2));
    std::printf("%-44s %6.0f\n", "refused by name", m(1));
    std::printf("%-44s %6.0f\n", "with an upright thumbnail", m(3));
    if (set.panelSize != "-")
        std::printf("%-44s %6.0f\n", qPrintable("the panel giving " + set.panelSize), m(4));
    std::printf("%-44s %6.1f s\n", "adding, command to last thumbnail", m(5) / 1000);
    std::printf("%-44s %6.0f MB, at most %.0f (under %d)\n", "peak memory of the process", m(6),
                *std::max_element(set.figures[6].begin(), set.figures[6].end()), set.peakBoundMB);
    if (set.preview)
        std::printf("%-44s %6.2f s (-1: not upright)\n", "preview of the first, click to shown", m(7) / 1000);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 7 && std::strcmp(argv[1], "--add") == 0)
        return addFolder(argc, argv, QString::fromLocal8Bit(argv[2]), argv[3], std::atoi(argv[4]),
                         QString::fromLocal8Bit(argv[5]), std::strcmp(argv[6], "preview") == 0);

    // Only the sets whose title holds the argument, where one is given.
    const QString only = argc == 2 ? QString::fromLocal8Bit(argv[1]) : QString();
    QTemporaryDir temp;
    const QString self = QFile::symLinkTarget("/proc/self/exe");
    using S = JpegSampling;
    const auto writeCrafted = [](Set& set, const std::vector<std::pair<const char*, CraftedJpeg>>& files) {
        bool made = true;
        for (const auto& [name, jpeg] : files)
            made = made && write(set.folder + "/" + name + ".jpg", craftedJpeg(jpeg));
        set.files = int(files.size());
        return made;
    };
    // Each set, with what makes its files.
    std::vector<std::pair<Set, std::function<bool(Set&)>>> sets;
    sets.push_back({{"crafted headers claiming 28000 to 65000 a side",
                     temp.path() + "/crafted",
                     2,
                     "-",
                     0,
                     2048,
                     false,
                     {}},
                    [&](Set& set) {
                        return writeCrafted(
                            set, {
                                     {"p420-30000", {30000, 30000, S::YCbCr420}},
                                     {"p420-65000", {65000, 65000, S::YCbCr420}},
                                     {"p444-28000", {28000, 28000, S::YCbCr444}},
                                     {"p444-45000", {45000, 45000, S::YCbCr444}},
                                     {"pgrey-30000", {30000, 30000, S::Grey}},
                                     {"pgrey-65000", {65000, 65000, S::Grey}},
                                     {"pcmyk-28000", {28000, 28000, S::CMYK}},
                                     {"pcmyk-65000", {65000, 65000, S::CMYK}},
                                     {"p420-cut-40000", {40000, 40000, S::YCbCr420, true, false, 1, true}},
                                     {"s444-apart-30000", {30000, 30000, S::YCbCr444, false, true, 3}},
                                     {"scmyk-apart-65000", {65000, 65000, S::CMYK, false, true, 4}},
                                 });
                    }});
    // Progressive photos, the first made, the others its copies.
    const auto writePhotos = [&](Set& set, const QSize& size, const QString& sampling) {
        const QString first = set.folder + "/" + benchPhotoName(1);
        bool made = writeProgressivePhoto(temp.path(), first, size, sampling);
        for (int i = 2; i <= set.files; ++i)
            made = made && QFile::copy(first, set.folder + "/" + benchPhotoName(i));
        QFile photo(first);
        photo.open(QIODevice::ReadOnly);
        const fw::JPEGHeader header = fw::ReadJPEGHeader(photo);
        std::printf("each photo: %.1f MB, its coefficients held whole: %.0f MB; thumbnail charged %.0f MB\n",
                    photo.size() / 1e6, fw::JPEGCoefficientBytes(header) / 1e6,
                    fw::Picture::OpenCost(fw::Picture::ProbeFile(fw::FolderItem(first.toStdString())),
                                          QSize(128, 128 * size.height() / size.width())) /
                        1e6);
        return made;
    };
    sets.push_back({{"progressive 4:4:4 photos of 9504 x 6336",
                     temp.path() + "/photos",
                     8,
                     "9504x6336",
                     16,
                     2048,
                     false,
                     {}},
                    [&](Set& set) { return writePhotos(set, QSize(9504, 6336), "1x1"); }});
    sets.push_back({{"progressive 4:2:0 photos of 12240 x 8160",
                     temp.path() + "/photos100",
                     8,
                     "12240x8160",
                     8,
                     2048,
                     false,
                     {}},
                    [&](Set& set) { return writePhotos(set, QSize(12240, 8160), "2x2"); }});
    sets.push_back(
        {{"scans costing a pass each, too large", temp.path() + "/scans", 2, "-", 0, 2048, false, {}},
         [&](Set& set) {
             return writeCrafted(
                 set, {
                          {"arithmetic-restarts-200",
                           {22400, 22400, S::Grey, true, false, 200, false, false, true, 1}},
                          {"arithmetic-restarts-201",
                           {22400, 22400, S::Grey, true, false, 201, false, false, true, 1}},
                          {"huffman-restarts-200",
                           {22400, 22400, S::Grey, true, false, 200, false, false, false, 1}},
                          {"huffman-restarts-201",
                           {22400, 22400, S::Grey, true, false, 201, false, false, false, 1}},
                          {"arithmetic-cmyk-scan-restarts",
                           {65500, 65500, S::CMYK, false, false, 1, false, false, true, 1}},
                          {"arithmetic-200", {22400, 22400, S::Grey, true, false, 200, false, false, true}},
                          {"scans5000-30000", {30000, 30000, S::Grey, true, false, 5000}},
                          {"scans20000-8000", {8000, 8000, S::Grey, true, false, 20000}},
                      });
         }});
    sets.push_back({{"640 x 480 photos carrying 186 MB of marker segments",
                     temp.path() + "/segments",
                     8,
                     "480x640",
                     8,
                     1024,
                     true,
                     {}},
                    [&](Set& set) {
                        const QString first = set.folder + "/" + benchPhotoName(1);
                        QFile out(first);
                        bool made = out.open(QIODevice::WriteOnly) &&
                                    writeWithSegments(out,
                                                      encodedQuadrants(quadrantPicture(480, 640).transformed(
                                                          QTransform().rotate(270))),
                                                      6, 186LL << 20);
                        out.close();
                        for (int i = 2; i <= set.files; ++i)
                            made = made && QFile::copy(first, set.folder + "/" + benchPhotoName(i));
                        return made;
                    }});
    std::printf("machine load: %s\n", qPrintable(machineLoad()));
    for (auto& [set, make] : sets) {
        if (!only.isEmpty() && !QString(set.title).contains(only)) continue;
        if (!QDir().mkpath(set.folder) || !make(set)) {
            std::fprintf(stderr, "the files of \"%s\" could not be written\n", set.title);
            return 1;
        }
        if (!runSet(set, self, temp.path() + "/data-" + QFileInfo(set.folder).fileName())) return 1;
        QDir(set.folder).removeRecursively();
    }
    return 0;
}
