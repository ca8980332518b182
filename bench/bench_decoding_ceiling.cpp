// How much of its CPU ceiling (DecodingCeiling) a real photo's decoding takes: photos of 24
// megapixels as cameras and editors write them (grainy, 4:2:0 at quality 92, 4:4:4 at 100,
// grey, progressive, coded by arithmetic, tagged with a linear profile, whose shadows take
// the road reduced in 16 bits), a CMYK photo of 12 megapixels tagged with a printer's
// profile of 2.3 MB, and the real photo of 100 megapixels; each opened as the program opens
// it for the grid's thumbnail, for a web photo of 1600 and whole, in a fresh process. The
// machine's rate as the ceiling measured it, then for each opening the CPU its decoding
// spent over what its ceiling allowed, the most of the rounds; with `--loaded`, while as
// many threads as there are cores go through memory beside it, as other decodings would. Given an argument,
// runs only the files whose name holds it.
#include "AddingChild.h"
#include "framework/imaging/DecodingCeiling.h"
#include "framework/imaging/Picture.h"
#include "support/CMYKPhotos.h"
#include "support/ColourProfiles.h"
#include "support/LibjpegTools.h"

#include <QTemporaryDir>
#include <atomic>
#include <cstring>
#include <thread>

namespace {

constexpr int kRounds = 3;

std::atomic<qint64> spent{0}, allowed{0};

void observed(qint64 spentNs, qint64 limitNs) {
    spent = spentNs;
    allowed = limitNs;
}

// The child: opens `file` on each road, printing for each the CPU its decoding spent and its
// ceiling, in ms.
int openEach(const QString& file) {
    fw::DecodingCeiling::SetObserver(observed);
    const fw::FolderItem item(file.toStdString());
    const fw::Picture::Probe probe = fw::Picture::ProbeFile(item);
    if (!probe.Opens()) {
        std::printf("0 0 1 0 1 0 1 0\n");
        return 0;
    }
    const QSize grid = probe.size.scaled(128, 128, Qt::KeepAspectRatio),
                web = probe.size.scaled(1600, 1600, Qt::KeepAspectRatio);
    std::printf("%.3f", fw::DecodingCeiling::NanosecondsPerWork());
    for (int road = 0; road < 3; ++road) {
        const fw::PicturePtr picture = road == 0   ? fw::Picture::OpenInSRGB(item, grid, probe)
                                       : road == 1 ? fw::Picture::OpenInSRGB(item, web, probe)
                                                   : fw::Picture::Open(item);
        if (!picture) std::fprintf(stderr, "%s refused on road %d\n", qPrintable(file), road);
        std::printf(" %.1f %.1f", double(spent) / 1e6, double(allowed) / 1e6);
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

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--open") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return openEach(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    bool loaded = false;
    QString only;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--loaded") == 0)
            loaded = true;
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
    std::atomic<bool> spinning{loaded};
    std::vector<std::thread> spinners;
    if (loaded)
        for (unsigned i = 0; i < std::thread::hardware_concurrency(); ++i)
            spinners.emplace_back([&spinning] {
                // Through 64 MB again and again: the memory's bandwidth taken as well as a core.
                std::vector<quint64> memory(8 << 20, 1);
                quint64 sum = 0;
                while (spinning.load(std::memory_order_relaxed))
                    for (size_t i = 0; i < memory.size(); i += 8)
                        sum += memory[i]++;
                std::printf("%s", sum == 0 ? " " : "");
            });
    std::printf("machine load: %s%s\n", qPrintable(machineLoad()),
                loaded ? ", with a thread a core going through memory" : "");
    std::printf("%-32s %8s   %-22s %-22s %-22s %s\n", "photo", "ns/work", "grid: ms of ceiling", "web 1600",
                "whole", "charged whole, uncapped (M blocks)");
    const QString self = QFile::symLinkTarget("/proc/self/exe");
    double most = 0;
    for (const QString& name : photos) {
        if (!only.isEmpty() && !name.contains(only)) continue;
        double rate = 0, charged = 0, worst[3] = {0, 0, 0}, spentMs[3] = {0, 0, 0}, limitMs[3] = {0, 0, 0};
        for (int round = 0; round < kRounds; ++round) {
            QByteArray out;
            double f[8];
            if (runTimed(self, {"--open", folder + "/" + name}, &out) < 0 ||
                std::sscanf(out.constData(), "%lf %lf %lf %lf %lf %lf %lf %lf", &f[0], &f[1], &f[2], &f[3],
                            &f[4], &f[5], &f[6], &f[7]) != 8) {
                std::fprintf(stderr, "opening %s failed\n", qPrintable(name));
                return 1;
            }
            rate = f[0], charged = f[7];
            for (int road = 0; road < 3; ++road)
                if (f[1 + 2 * road] / f[2 + 2 * road] > worst[road]) {
                    worst[road] = f[1 + 2 * road] / f[2 + 2 * road];
                    spentMs[road] = f[1 + 2 * road];
                    limitMs[road] = f[2 + 2 * road];
                }
        }
        std::printf("%-32s %8.1f", qPrintable(name), rate);
        for (int road = 0; road < 3; ++road) {
            std::printf("   %6.0f / %6.0f %4.0f%%", spentMs[road], limitMs[road], 100 * worst[road]);
            most = std::max(most, worst[road]);
        }
        std::printf("   %6.1f\n", charged / 1e6);
    }
    std::printf("the most of its ceiling a decoding took: %.0f%%\n", 100 * most);
    spinning = false;
    for (std::thread& t : spinners)
        t.join();
    return 0;
}
