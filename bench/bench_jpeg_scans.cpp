// JPEGs of several scans added to the main window at once, each set in a fresh process kept
// on the cores a user's machine may have, with the process's peak memory:
// - files of a few hundred bytes whose headers claim 28000 to 65000 pixels a side,
//   progressive or with a scan for each colour (4:2:0, 4:4:4, grey, CMYK, one cut after
//   its first scan), on 2 cores: each refused by name, listed as too large, or shown;
// - 16 progressive 4:4:4 photos of 9504 x 6336 (61 megapixels), on 8 cores: each with an
//   upright thumbnail, the panel giving its size;
// - files of a few KB whose scans would each cost a pass over a picture of 22400 x 22400
//   (about the largest the budget lets decode): arithmetic and Huffman coded, with a
//   restart marker expected after each block and none there, of 200 and 201 scans; one
//   arithmetic CMYK scan of 65500 x 65500 with restarts and none there; the same
//   arithmetic file without restarts, its 200 scans going over the picture too often;
//   and empty scans repeated (5000 in 50 KB at 30000 x 30000, 20000 at 8000 x 8000), on 2
//   cores: the adding's time, each refused by name or shown.
// The files are made here. Prints the medians of the rounds.
#include "MainWindowChild.h"
#include "ProcessCpu.h"
#include "TimedProcess.h"
#include "framework/base/JPEGReader.h"
#include "framework/base/Testing.h"
#include "support/CraftedJpegs.h"
#include "support/Quadrants.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kRounds = 5;

// The child's side: adds the folder on `cores` cores, then shows each photo listed on the
// page of its information. Prints "<listed> <refused> <too large> <upright thumbnails>
// <panels giving `size`> <wall ms> <peak MB>".
int addFolder(int argc, char** argv, const QString& folder, const char* dataHome, int cores,
              const QString& size) {
    if (!runOnCores(cores)) return 1;
    redirectUserFolders(dataHome);
    QApplication app(argc, argv);
    auto w = openMainWindow();
    int refused = 0;
    fw::testing::SetMessageHandler([&](const QString& text) { refused += int(text.count(".jpg")); });
    w->Show();
    QElapsedTimer clock;
    clock.start();
    addThroughDialog(*w, folder);
    const double wall = clock.nsecsElapsed() / 1e6;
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
    w->Close();
    std::printf("%d %d %d %d %d %.0f %.0f\n", listed, refused, tooLarge, upright, panels, wall,
                peakResidentMB());
    return 0;
}

bool write(const QString& path, const QByteArray& bytes) {
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

// The four quadrants with a camera's grain, so that the coder has detail to code, as a
// progressive 4:4:4 JPEG: written by Qt, then coded again by GraphicsMagick.
bool writeProgressivePhoto(const QString& temp, const QString& path, const QSize& size) {
    QImage image = quadrantPicture(size.width(), size.height());
    QRandomGenerator random(61);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = int(random.bounded(25)) - 12;
            const QRgb c = line[x];
            line[x] = qRgb(std::clamp(qRed(c) + grain, 0, 255), std::clamp(qGreen(c) + grain, 0, 255),
                           std::clamp(qBlue(c) + grain, 0, 255));
        }
    }
    const QString source = temp + "/source.jpg";
    return image.save(source, "JPEG", 95) &&
           runTimed("gm", {"convert", source, "-interlace", "Line", "-sampling-factor", "1x1", "-quality",
                           "92", path}) >= 0;
}

struct Set {
    const char* title;
    QString folder;
    int cores;
    QString panelSize; // what the panel gives for each photo; "-" when not looked at
    int files;
    std::vector<double> figures[7];
};

bool runSet(Set& set, const QString& self, const QString& dataHome) {
    for (int round = 0; round < kRounds; ++round) {
        QByteArray out;
        double f[7];
        if (runTimed(self, {"--add", set.folder, dataHome, QString::number(set.cores), set.panelSize}, &out) <
                0 ||
            std::sscanf(out.constData(), "%lf %lf %lf %lf %lf %lf %lf", &f[0], &f[1], &f[2], &f[3], &f[4],
                        &f[5], &f[6]) != 7) {
            std::fprintf(stderr, "a run of \"%s\" failed\n", set.title);
            return false;
        }
        for (int i = 0; i < 7; ++i)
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
    std::printf("%-44s %6.0f MB, at most %.0f (under 2048)\n", "peak memory of the process", m(6),
                *std::max_element(set.figures[6].begin(), set.figures[6].end()));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::strcmp(argv[1], "--add") == 0)
        return addFolder(argc, argv, QString::fromLocal8Bit(argv[2]), argv[3], std::atoi(argv[4]),
                         QString::fromLocal8Bit(argv[5]));

    QTemporaryDir temp;
    const QString self = QFile::symLinkTarget("/proc/self/exe");
    Set crafted{"crafted headers claiming 28000 to 65000 a side", temp.path() + "/crafted", 2, "-", 0, {}};
    Set photos{"progressive 4:4:4 photos of 9504 x 6336", temp.path() + "/photos", 8, "9504x6336", 16, {}};
    Set scans{"scans costing a pass each, refused", temp.path() + "/scans", 2, "-", 0, {}};
    for (const Set* set : {&crafted, &photos, &scans})
        QDir().mkpath(set->folder);

    using S = JpegSampling;
    const struct {
        const char* name;
        CraftedJpeg jpeg;
    } claims[] = {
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
    };
    bool made = true;
    for (const auto& c : claims)
        made = made && write(crafted.folder + "/" + c.name + ".jpg", craftedJpeg(c.jpeg));
    crafted.files = int(std::size(claims));
    const struct {
        const char* name;
        CraftedJpeg jpeg;
    } repeated[] = {
        {"arithmetic-restarts-200", {22400, 22400, S::Grey, true, false, 200, false, false, true, 1}},
        {"arithmetic-restarts-201", {22400, 22400, S::Grey, true, false, 201, false, false, true, 1}},
        {"huffman-restarts-200", {22400, 22400, S::Grey, true, false, 200, false, false, false, 1}},
        {"huffman-restarts-201", {22400, 22400, S::Grey, true, false, 201, false, false, false, 1}},
        {"arithmetic-cmyk-scan-restarts", {65500, 65500, S::CMYK, false, false, 1, false, false, true, 1}},
        {"arithmetic-200", {22400, 22400, S::Grey, true, false, 200, false, false, true}},
        {"scans5000-30000", {30000, 30000, S::Grey, true, false, 5000}},
        {"scans20000-8000", {8000, 8000, S::Grey, true, false, 20000}},
    };
    for (const auto& r : repeated)
        made = made && write(scans.folder + "/" + r.name + ".jpg", craftedJpeg(r.jpeg));
    scans.files = int(std::size(repeated));
    const QString first = photos.folder + "/" + benchPhotoName(1);
    made = made && writeProgressivePhoto(temp.path(), first, QSize(9504, 6336));
    for (int i = 2; i <= photos.files; ++i)
        made = made && QFile::copy(first, photos.folder + "/" + benchPhotoName(i));
    if (!made) {
        std::fprintf(stderr, "the files could not be written\n");
        return 1;
    }
    QFile photo(first);
    photo.open(QIODevice::ReadOnly);
    const fw::JPEGHeader header = fw::ReadJPEGHeader(photo);
    std::printf("each photo: %.1f MB, its coefficients held whole: %.0f MB; thumbnail charged %.0f MB\n",
                photo.size() / 1e6, fw::JPEGCoefficientBytes(header) / 1e6,
                fw::Picture::OpenCost(fw::FolderItem(first.toStdString()), QSize(128, 85)) / 1e6);
    std::printf("machine load: %s\n", qPrintable(machineLoad()));
    return runSet(crafted, self, temp.path() + "/data-crafted") &&
                   runSet(photos, self, temp.path() + "/data-photos") &&
                   runSet(scans, self, temp.path() + "/data-scans")
               ? 0
               : 1;
}
