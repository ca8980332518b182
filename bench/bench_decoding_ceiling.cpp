// How much of its CPU ceiling (DecodingCeiling) a real photo's decoding takes: photos of 24
// megapixels as cameras and editors write them (grainy, 4:2:0 at quality 92, 4:4:4 at 100,
// grey, progressive, coded by arithmetic, tagged with a linear profile, whose shadows take
// the road reduced in 16 bits), a CMYK photo of 12 megapixels tagged with a printer's
// profile of 2.3 MB, and the real photo of 100 megapixels; each opened as the program opens
// it for the grid's thumbnail, for a web photo of 1600 and whole, in a fresh process. The
// machine's rate as the ceiling measured it first, then for each opening the CPU its
// decoding spent over what its ceiling allowed at that rate, the most of the rounds, and
// where the machine was measured again (a decoding beyond its ceiling at the first rate)
// the rate found. Each photo is opened on a machine as idle as it is, then with the rate
// taken idle and the photos decoded while as many threads as there are cores go through
// memory beside them, as other decodings would, then the rate taken under that load and
// the photos decoded idle; `--loaded` runs both under the load only.
//
// Then the photos of a camera's size on a machine that slows down once the program measured
// it: a small photo added first through the main window, then every clock of CPU time the
// program reads made to run four times as fast as the wall clock (the library
// tests/support/CpuClockFactor.cpp preloaded), then sixteen times, and a file added alone: a progressive 4:2:0
// JPEG and a 4:4:4 one of quality 100 of 24 megapixels, the real photo of 100, a 16-bit
// TIFF and a PNG of 24 and a GIF of 12, each in a fresh process; its verdict, the size
// shown, the rate before and after and the share of its ceiling at the rate before.
//
// Given an argument other than those, runs only the files whose name holds it; `--slowed`
// runs the slowed machine only.
#include "AddingChild.h"
#include "framework/imaging/Picture.h"
#include "framework/imaging/bound/DecodingCeiling.h"
#include "support/CMYKPhotos.h"
#include "support/ColourProfiles.h"
#include "support/CpuClockFactor.h"
#include "support/LibjpegTools.h"

#include <QTemporaryDir>
#include <atomic>
#include <cstring>
#include <latch>
#include <thread>

namespace {

constexpr int kRounds = 3;

// Threads that go through memory while they stand, one a core this process may run on: the
// memory's bandwidth taken as well as the cores, as other decodings would take them.
class Load {
public:
    // Once every thread goes through its memory.
    Load() {
        std::latch going(std::ptrdiff_t(allowedCores().size()));
        for (size_t i = 0; i < allowedCores().size(); ++i)
            threads_.emplace_back([this, &going] {
                // Through 64 MB again and again.
                std::vector<quint64> memory(8 << 20, 1);
                going.count_down();
                quint64 sum = 0;
                while (going_.load(std::memory_order_relaxed))
                    for (size_t at = 0; at < memory.size(); at += 8)
                        sum += memory[at]++;
                std::printf("%s", sum == 0 ? " " : "");
            });
        going.wait();
    }
    ~Load() {
        going_ = false;
        for (std::thread& t : threads_)
            t.join();
    }

private:
    std::atomic<bool> going_{true};
    std::vector<std::thread> threads_;
};

// What the last decoding spent, in ns, and the blocks of work it was allowed.
std::atomic<qint64> spent{0};
std::atomic<double> allowedWork{0};

void observed(qint64 spentNs, qint64 limitNs) {
    spent = spentNs;
    allowedWork = double(limitNs) / fw::DecodingCeiling::NanosecondsPerWork();
}

// The child: the machine measured under load or not as `rateLoaded` says, then `file`
// opened on each road under load or not as `decodingsLoaded` says. Prints the first rate,
// and for each road the CPU its decoding spent and its ceiling at that rate in ms, and the
// rate it ended at.
int openEach(const QString& file, bool rateLoaded, bool decodingsLoaded) {
    fw::DecodingCeiling::SetObserver(observed);
    const fw::FolderItem item(file.toStdString());
    const fw::Picture::Probe probe = fw::Picture::ProbeFile(item);
    if (!probe.Opens()) {
        std::fprintf(stderr, "%s does not open\n", qPrintable(file));
        return 1;
    }
    const QSize grid = probe.size.scaled(128, 128, Qt::KeepAspectRatio),
                web = probe.size.scaled(1600, 1600, Qt::KeepAspectRatio);
    std::optional<Load> load;
    if (rateLoaded) load.emplace();
    const double rate = fw::DecodingCeiling::NanosecondsPerWork();
    if (rateLoaded != decodingsLoaded) load.reset();
    if (decodingsLoaded && !load) load.emplace();
    std::printf("%.3f", rate);
    for (int road = 0; road < 3; ++road) {
        const fw::PicturePtr picture = road == 0   ? fw::Picture::OpenInSRGB(item, grid, probe)
                                       : road == 1 ? fw::Picture::OpenInSRGB(item, web, probe)
                                                   : fw::Picture::Open(item);
        if (!picture) std::fprintf(stderr, "%s refused on road %d\n", qPrintable(file), road);
        std::printf(" %.1f %.1f %.3f", double(spent) / 1e6, allowedWork * rate / 1e6,
                    fw::DecodingCeiling::NanosecondsPerWork());
    }
    std::printf(" %lld\n", static_cast<long long>(fw::Picture::DecodingCharge(probe, QSize()).work));
    return 0;
}

// A CMYK photo of a camera's grain over smooth inks, quality 92, with `profile`.
QByteArray cmykPhoto(int width, int height, const QByteArray& profile) {
    JpegWriter writer;
    jpeg_compress_struct& info = writer.info;
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 92, TRUE);
    jpeg_start_compress(&info, TRUE);
    jpeg_write_icc_profile(&info, reinterpret_cast<const JOCTET*>(profile.constData()),
                           unsigned(profile.size()));
    std::vector<JSAMPLE> row(size_t(width) * 4);
    quint32 seed = 7;
    while (info.next_scanline < info.image_height) {
        const int y = int(info.next_scanline);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c) {
                seed = seed * 1664525u + 1013904223u;
                const int smooth = c == 0 ? 255 * x / width : c == 1 ? 255 * y / height : c == 2 ? 120 : 40;
                row[size_t(x) * 4 + size_t(c)] = JSAMPLE(std::clamp(smooth + int(seed >> 27) - 16, 0, 255));
            }
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&info, &line, 1);
    }
    return writer.Finish();
}

// The photos into `folder`; their names.
QStringList makePhotos(const QString& temp, const QString& folder) {
    const QString ppm = temp + "/6000.ppm", f = folder + "/";
    const QList<QStringList> lines = {
        plasmaPhotoLine({6000, 4000}, ppm),
        cjpegLine(ppm, {"-quality", "92", "-sample", "2x2"}, f + "camera-420-q92.jpg"),
        cjpegLine(ppm, {"-quality", "100", "-sample", "1x1"}, f + "editor-444-q100.jpg"),
        cjpegLine(ppm, {"-quality", "92", "-sample", "1x1"}, f + "camera-444-q92.jpg"),
        cjpegLine(ppm, {"-quality", "92", "-grayscale"}, f + "grey-q92.jpg"),
        {"jpegtran", "-progressive", "-outfile", f + "progressive-420-q92.jpg", f + "camera-420-q92.jpg"},
        {"jpegtran", "-progressive", "-outfile", f + "progressive-444-q100.jpg", f + "editor-444-q100.jpg"},
        {"jpegtran", "-arithmetic", "-progressive", "-outfile", f + "arithmetic-progressive-420.jpg",
         f + "camera-420-q92.jpg"},
        {"jpegtran", "-arithmetic", "-outfile", f + "arithmetic-444.jpg", f + "camera-444-q92.jpg"},
    };
    if (!runEach(temp, lines) ||
        !write(f + "linear-profile-420.jpg",
               colours::jpegWithProfile(bytesOf(f + "camera-420-q92.jpg"), colours::linearRGB())) ||
        !write(f + "cmyk-printer-profile.jpg", cmykPhoto(4000, 3000, colours::cmyk(2.1, 25))) ||
        !makeRealPhoto(temp, f + "photo100.jpg"))
        return {};
    return QDir(folder).entryList({"*.jpg"}, QDir::Files, QDir::Name);
}

// The photos opened in fresh processes, the rate taken under load or not and the photos
// decoded under load or not: a line for each photo. Fails where a child fails.
bool ceilingsTaken(const QString& self, const QString& folder, const QStringList& photos, const QString& only,
                   bool rateLoaded, bool decodingsLoaded) {
    std::printf("\nthe rate taken %s, the photos decoded %s\n", rateLoaded ? "under load" : "idle",
                decodingsLoaded ? "under load" : "idle");
    std::printf("%-32s %8s   %-22s %-22s %-22s %s\n", "photo", "ns/work", "grid: ms of ceiling", "web 1600",
                "whole", "charged whole (M blocks), measured again");
    double most = 0;
    for (const QString& name : photos) {
        if (!only.isEmpty() && !name.contains(only)) continue;
        double rate = 0, charged = 0, again = 0, worst[3] = {0, 0, 0}, spentMs[3] = {0, 0, 0}, limitMs[3] = {0, 0, 0};
        for (int round = 0; round < kRounds; ++round) {
            QByteArray out;
            double f[11];
            if (runTimed(self,
                         {"--open", folder + "/" + name, rateLoaded ? "loaded" : "idle",
                          decodingsLoaded ? "loaded" : "idle"},
                         &out) < 0 ||
                std::sscanf(out.constData(), "%lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &f[0], &f[1], &f[2],
                            &f[3], &f[4], &f[5], &f[6], &f[7], &f[8], &f[9], &f[10]) != 11) {
                std::fprintf(stderr, "opening %s failed\n", qPrintable(name));
                return false;
            }
            rate = f[0], charged = f[10];
            for (int road = 0; road < 3; ++road) {
                const double* r = f + 1 + 3 * road;
                if (r[2] != rate) again = std::max(again, r[2]);
                if (r[0] / r[1] > worst[road]) {
                    worst[road] = r[0] / r[1];
                    spentMs[road] = r[0];
                    limitMs[road] = r[1];
                }
            }
        }
        std::printf("%-32s %8.1f", qPrintable(name), rate);
        for (int road = 0; road < 3; ++road) {
            std::printf("   %6.0f / %6.0f %4.0f%%", spentMs[road], limitMs[road], 100 * worst[road]);
            most = std::max(most, worst[road]);
        }
        std::printf("   %6.1f", charged / 1e6);
        if (again > 0)
            std::printf("   at %.1f", again);
        std::printf("\n");
    }
    std::printf("the most of its ceiling at the rate taken first a decoding took: %.0f%%\n", 100 * most);
    return true;
}

// The slowed machine's child: the main window opened, `small` added through it, the clocks
// of CPU time then made to run `factor` times as fast, and `file` added. Prints its
// verdict, the size shown, the rate before and after, and the most of its ceiling at the
// rate before one of its decodings took.
int addSlowed(int argc, char** argv, const QString& small, const QString& file, double factor,
              const char* dataHome) {
    redirectUserFolders(dataHome);
    QApplication app(argc, argv);
    auto w = openMainWindow();
    QStringList messages;
    fw::testing::SetMessageHandler([&messages](const QString& text) { messages << text; });
    addThroughDialog(*w, small);
    const double before = fw::DecodingCeiling::NanosecondsPerWork();
    static std::atomic<double> most{0}, firstRate{0};
    firstRate = before;
    fw::DecodingCeiling::SetObserver([](qint64 spentNs, qint64 limitNs) {
        const double share = double(spentNs) / (double(limitNs) / fw::DecodingCeiling::NanosecondsPerWork() *
                                                 firstRate);
        if (share > most) most = share;
    });
    if (factor != 1 && !setCpuClockFactor(factor)) {
        std::fprintf(stderr, "the library of the clocks is not preloaded\n");
        return 1;
    }
    addThroughDialog(*w, file);
    const int count = App().PPListeFichiers->Count();
    const MyFile_LBNodePtr photo = count == 2 ? App().PPListeFichiers->GetNode(2) : nullptr;
    const QString verdict = !messages.isEmpty() ? "refused" : photo && photo->NodeMinia ? "shown" : "none";
    QString size = "-";
    if (photo) {
        w->ListeIndexSelect = 2;
        w->TabPanel1->SetValue(Wimage::PageInfos);
        w->MRedess();
        size = w->LibSizePhoto->Text().remove(' ');
    }
    std::printf("%s %s %.3f %.3f %.3f\n", qPrintable(verdict), qPrintable(size), before,
                fw::DecodingCeiling::NanosecondsPerWork(), double(most));
    w->Close();
    return 0;
}

// The files of a camera's size into `folder` beside the photos already made: the 16-bit
// TIFF, the PNG and the GIF. Their names, with the JPEGs', as the slowed machine adds them.
QStringList makeSlowedFiles(const QString& temp, const QString& folder) {
    const QString ppm = temp + "/6000.ppm", f = folder + "/";
    if (!runEach(temp, {{"gm", "convert", ppm, "-depth", "16", f + "scan-16-bit.tif"},
                        {"gm", "convert", ppm, f + "image.png"},
                        {"gm", "convert", ppm, "-resize", "4000x3000", "-colors", "255", f + "picture-12mp.gif"}}))
        return {};
    return {"progressive-420-q92.jpg", "editor-444-q100.jpg", "photo100.jpg", "scan-16-bit.tif", "image.png",
            "picture-12mp.gif"};
}

// Each file added alone in a fresh process, the clocks running `factor` times as fast
// after the small photo: a line for each. Fails where a child fails.
bool slowedMachine(const QString& self, const QString& temp, const QString& folder, const QStringList& files,
                   double factor) {
    std::printf("\nthe clocks of CPU time running %g times as fast once a small photo was added\n", factor);
    std::printf("%-28s %-8s %-12s %9s %9s %s\n", "file added alone", "verdict", "size shown", "ns/work",
                "after", "the most of its ceiling at the rate before");
    const QString small = temp + "/small.jpg";
    if (!QFile::exists(small) && !grainyQuadrants(640, 480, 7).save(small, "JPEG", 92)) return false;
    QProcess child;
    for (const QString& name : files) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LD_PRELOAD", CPU_CLOCK_FACTOR);
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QString home = temp + "/home-" + name;
        QDir().mkpath(home);
        child.start(self, {"--slowed-child", small, folder + "/" + name, QString::number(factor), home});
        char verdict[32] = {}, size[64] = {};
        double before = 0, after = 0, share = 0;
        if (!child.waitForFinished(600000) || child.exitCode() != 0 ||
            std::sscanf(child.readAllStandardOutput().constData(), "%31s %63s %lf %lf %lf", verdict, size, &before,
                        &after, &share) != 5) {
            std::fprintf(stderr, "adding %s failed\n", qPrintable(name));
            return false;
        }
        std::printf("%-28s %-8s %-12s %9.1f %9.1f %5.0f%%\n", qPrintable(name), verdict, size, before, after,
                    100 * share);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--open") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return openEach(QString::fromLocal8Bit(argv[2]), std::strcmp(argv[3], "loaded") == 0,
                        std::strcmp(argv[4], "loaded") == 0);
    }
    if (argc == 6 && std::strcmp(argv[1], "--slowed-child") == 0)
        return addSlowed(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                         std::atof(argv[4]), argv[5]);
    QCoreApplication app(argc, argv);
    bool loaded = false, slowedOnly = false;
    QString only;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--loaded") == 0)
            loaded = true;
        else if (std::strcmp(argv[i], "--slowed") == 0)
            slowedOnly = true;
        else
            only = QString::fromLocal8Bit(argv[i]);
    QTemporaryDir temp;
    const QString folder = temp.path() + "/photos";
    QDir().mkpath(folder);
    const QStringList photos = makePhotos(temp.path(), folder);
    if (photos.isEmpty()) {
        std::fprintf(stderr, "the photos could not be made\n");
        return 1;
    }
    std::printf("machine load: %s\n", qPrintable(machineLoad()));
    const QString self = QFile::symLinkTarget("/proc/self/exe");
    if (!slowedOnly) {
        const bool ok = loaded ? ceilingsTaken(self, folder, photos, only, true, true)
                               : ceilingsTaken(self, folder, photos, only, false, false) &&
                                     ceilingsTaken(self, folder, photos, only, false, true) &&
                                     ceilingsTaken(self, folder, photos, only, true, false);
        if (!ok) return 1;
    }
    if (!only.isEmpty() || loaded) return 0;
    const QStringList files = makeSlowedFiles(temp.path(), folder);
    if (files.isEmpty()) {
        std::fprintf(stderr, "the slowed machine's files could not be made\n");
        return 1;
    }
    // Four times as the slowing a laptop meets; sixteen, beyond which every photo's decoding
    // goes past its ceiling at the rate measured before and has the machine measured again.
    for (const double factor : {1, 4, 16})
        if (!slowedMachine(self, temp.path(), folder, files, factor)) return 1;
    return 0;
}
