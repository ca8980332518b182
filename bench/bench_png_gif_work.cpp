// What reading a PNG or a GIF takes of a core, in the blocks of JPEG work the CPU ceiling
// counts in (DecodingCeiling), and how much of its ceiling a real one's opening takes: a
// grainy photo of 24 megapixels written by the image library as each kind of PNG (8 and 16
// bits, colour and grey, with alpha, a palette, interlaced) and as GIF (in rows or
// interlaced), and a GIF of 12 megapixels of flat colours, whose codes each stand for long
// strings; valid files of odd shapes (PNGs of 1 x 1,000,000 grey pixels, in rows and
// interlaced, and of 1,000,000 x 1; a GIF of 2,000 frames of 64 x 64 whose data comes in
// data blocks of one byte, and one whose frame follows a comment of 16 MB in blocks of one
// byte), whose rows and data blocks cost whatever their pixels; each opened whole and for the grid's
// thumbnail, in a fresh process, as the program opens it. For each: the pixels and the file's bytes a block
// of work's CPU reads on this machine, and the CPU its decoding spent over what its ceiling allowed, the most
// of the rounds. Given an argument, runs only the files whose name holds it.
#include "AddingChild.h"
#include "framework/imaging/Picture.h"
#include "framework/imaging/bound/DecodingCeiling.h"
#include "support/GifFiles.h"
#include "support/LibjpegTools.h"
#include "support/PngFiles.h"

#include <QTemporaryDir>
#include <atomic>
#include <cstring>

namespace {

constexpr int kRounds = 3;

std::atomic<qint64> spent{0}, allowed{0};

// The child: opens `file` whole, then for the grid's thumbnail; prints the machine's rate,
// the file's pixels and bytes, and for each opening the CPU its decoding spent and its
// ceiling, in ns.
int openTwice(const QString& file) {
    fw::DecodingCeiling::SetObserver([](qint64 spentNs, qint64 limitNs) {
        spent = spentNs;
        allowed = limitNs;
    });
    const fw::FolderItem item(file.toStdString());
    const fw::Picture::Probe probe = fw::Picture::ProbeFile(item);
    if (!probe.Opens()) return 1;
    std::printf("%.3f %lld %lld", fw::DecodingCeiling::NanosecondsPerWork(),
                static_cast<long long>(probe.size.width()) * probe.size.height(),
                static_cast<long long>(probe.fileBytes));
    for (const QSize& size : {QSize(), probe.size.scaled(128, 128, Qt::KeepAspectRatio).expandedTo({1, 1})}) {
        const fw::PicturePtr picture =
            size.isEmpty() ? fw::Picture::Open(item) : fw::Picture::OpenInSRGB(item, size, probe);
        if (!picture) return 1;
        std::printf(" %lld %lld", static_cast<long long>(spent), static_cast<long long>(allowed));
    }
    std::printf(" %lld\n", static_cast<long long>(fw::Picture::DecodingCharge(probe, QSize()).work));
    return 0;
}

// The files into `folder`: the photo as each kind, and the flat colours.
bool makeFiles(const QString& temp, const QString& folder) {
    const QString ppm = temp + "/6000.ppm", f = folder + "/";
    QList<QStringList> lines = {plasmaPhotoLine({6000, 4000}, ppm)};
    const std::pair<const char*, QStringList> kinds[] = {
        {"rgb8.png", {"PNG24:"}},
        {"rgba8.png", {"-matte", "PNG32:"}},
        {"rgb16.png", {"-depth", "16", "PNG:"}},
        {"rgba16.png", {"-matte", "-depth", "16", "PNG:"}},
        {"grey8.png", {"-type", "Grayscale", "PNG:"}},
        {"grey16.png", {"-type", "Grayscale", "-depth", "16", "PNG:"}},
        {"palette.png", {"PNG8:"}},
        {"interlaced-rgb8.png", {"-interlace", "Line", "PNG24:"}},
        {"rows.gif", {"GIF:"}},
        {"interlaced.gif", {"-interlace", "Line", "GIF:"}},
    };
    for (const auto& [name, options] : kinds) {
        QStringList line{"gm", "convert", ppm};
        line += options.mid(0, options.size() - 1);
        line << options.last() + f + name;
        lines << line;
    }
    for (const QString& flat :
         {"GIF:" + f + "flat.gif", "PNG24:" + f + "flat-rgb8.png", "PNG:" + f + "flat-rgb16.png"})
        lines << QStringList{"gm",
                             "convert",
                             "-size",
                             "4000x3000",
                             "xc:white",
                             "-fill",
                             "red",
                             "-draw",
                             "rectangle 500,500 3500,2500",
                             "-depth",
                             flat.contains("16") ? "16" : "8",
                             flat};
    if (!runEach(temp, lines)) return false;
    const PngKind grey{PNG_COLOR_TYPE_GRAY, 8, false, false, true};
    PngKind interlaced = grey;
    interlaced.interlaced = true;
    const std::pair<const char*, QByteArray> odd[] = {
        {"column.png", pngOfKind({1, 1'000'000}, grey)},
        {"interlaced-column.png", pngOfKind({1, 1'000'000}, interlaced)},
        {"row.png", pngOfKind({1'000'000, 1}, grey)},
        {"frames-1-byte-blocks.gif", gifOfFrames({64, 64}, 2000, 1)},
        {"comment-1-byte-blocks.gif", gifAfterExtension(16 << 20, 1)},
    };
    for (const auto& [name, bytes] : odd)
        if (!write(f + name, bytes)) return false;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--open") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return openTwice(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    const QString only = argc == 2 ? QString::fromLocal8Bit(argv[1]) : QString();
    QTemporaryDir temp;
    const QString folder = temp.path() + "/files";
    QDir().mkpath(folder);
    if (!makeFiles(temp.path(), folder)) {
        std::fprintf(stderr, "the files could not be made\n");
        return 1;
    }
    std::printf("machine load: %s\n", qPrintable(machineLoad()));
    std::printf("%-22s %8s %10s %10s   %-24s %-24s %s\n", "file", "ns/work", "px/work", "bytes/work",
                "whole: ms of ceiling", "grid", "charged whole, uncapped (M blocks)");
    const QString self = QFile::symLinkTarget("/proc/self/exe");
    double most = 0;
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
        if (!only.isEmpty() && !name.contains(only)) continue;
        double rate = 0, pixels = 0, bytes = 0, charged = 0, fastest = 0, worst[2] = {0, 0},
               spentMs[2] = {0, 0}, limitMs[2] = {0, 0};
        for (int round = 0; round < kRounds; ++round) {
            QByteArray out;
            double f[8];
            if (runTimed(self, {"--open", folder + "/" + name}, &out) < 0 ||
                std::sscanf(out.constData(), "%lf %lf %lf %lf %lf %lf %lf %lf", &f[0], &f[1], &f[2], &f[3],
                            &f[4], &f[5], &f[6], &f[7]) != 8) {
                std::fprintf(stderr, "opening %s failed\n", qPrintable(name));
                return 1;
            }
            rate = f[0], pixels = f[1], bytes = f[2], charged = f[7];
            fastest = round == 0 ? f[3] : std::min(fastest, f[3]);
            for (int road = 0; road < 2; ++road)
                if (f[3 + 2 * road] / f[4 + 2 * road] > worst[road]) {
                    worst[road] = f[3 + 2 * road] / f[4 + 2 * road];
                    spentMs[road] = f[3 + 2 * road] / 1e6;
                    limitMs[road] = f[4 + 2 * road] / 1e6;
                }
        }
        // What a block of work's CPU decodes of it, whole, at its fastest.
        const double works = fastest / rate;
        std::printf("%-22s %8.1f %10.2f %10.2f", qPrintable(name), rate, pixels / works, bytes / works);
        for (int road = 0; road < 2; ++road) {
            std::printf("   %7.0f / %7.0f %4.0f%%", spentMs[road], limitMs[road], 100 * worst[road]);
            most = std::max(most, worst[road]);
        }
        std::printf("   %6.1f\n", charged / 1e6);
    }
    std::printf("the most of its ceiling a decoding took: %.0f%%\n", 100 * most);
    return 0;
}
