// What decoding a TIFF of each sample kind costs a core against libjpeg's blocks, the rates
// PictureWork.cpp charges: each file added alone as the main window adds it (its header, its
// thumbnail), in a fresh process on 2 cores, the cases alternating, beside a real photo of 100
// megapixels (12240 x 8160, progressive 4:2:0) whose blocks of work its header tells. Prints,
// for each kind, the CPU of its adding (medians of the rounds), and that CPU in the photo's
// blocks: for each million pixels, and for each million bytes of its samples; and as much of
// PICTs, for each million pixels of their canvas and of their pixels.
#include "AddingChild.h"
#include "framework/imaging/DecodingCeiling.h"
#include "framework/imaging/JPEGReader.h"
#include "support/LibjpegTools.h"
#include "support/PictFiles.h"
#include "support/SampleTiffs.h"

#include <QTemporaryDir>
#include <cstring>

namespace {

constexpr int kRounds = 3;
constexpr int kSide = 4000;

struct Kind {
    const char* name;
    SampleTiff tiff;
};

SampleTiff kind(int bits, int samples, int format, int predictor, int photometric = PHOTOMETRIC_RGB,
                int compression = COMPRESSION_ADOBE_DEFLATE) {
    SampleTiff t;
    t.size = {kSide, kSide};
    t.bits = bits;
    t.samples = samples;
    t.sampleFormat = format;
    t.predictor = predictor;
    t.photometric = photometric;
    t.compression = compression;
    const int colours = photometric == PHOTOMETRIC_MINISBLACK  ? 1
                        : photometric == PHOTOMETRIC_SEPARATED ? 4
                                                               : 3;
    t.extraSamples = samples - colours;
    return t;
}

// A PICT whose frame is kSide x kSide, of `count` clip regions of its size.
QByteArray clipRegionsPict(int count) {
    return pictOf({kSide, kSide}, pictClipRegion({kSide, kSide}).repeated(count));
}

double adding(const QString& self, const QString& file, const QString& work) {
    QByteArray out;
    if (runTimed(self, {"--one", file, work, "say"}, &out) < 0) return -1;
    return QString::fromLatin1(out).section(' ', 1, 1).toDouble();
}

} // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> child = childRun(argc, argv)) return *child;
    QTemporaryDir temp;
    const QString self = QFile::symLinkTarget("/proc/self/exe");
    const QString work = temp.path() + "/work";
    QDir().mkpath(work);
    std::printf("machine load: %s\n", qPrintable(machineLoad()));
    const QString photo = temp.path() + "/photo100.jpg";
    if (!makeRealPhoto(temp.path(), photo)) return 1;
    QFile photoFile(photo);
    if (!photoFile.open(QIODevice::ReadOnly)) return 1;
    const qint64 photoWork = fw::ReadJPEGHeader(photoFile).work;
    const int u = SAMPLEFORMAT_UINT, f = SAMPLEFORMAT_IEEEFP;
    const int none = PREDICTOR_NONE, horizontal = PREDICTOR_HORIZONTAL, floating = PREDICTOR_FLOATINGPOINT;
    const Kind kinds[] = {
        {"grey 8", kind(8, 1, u, none, PHOTOMETRIC_MINISBLACK)},
        {"grey 16", kind(16, 1, u, horizontal, PHOTOMETRIC_MINISBLACK)},
        {"RGB 8 uncompressed", kind(8, 3, u, none, PHOTOMETRIC_RGB, COMPRESSION_NONE)},
        {"RGB 8", kind(8, 3, u, horizontal)},
        {"RGBA 8", kind(8, 4, u, horizontal)},
        {"CMYK 8", kind(8, 4, u, none, PHOTOMETRIC_SEPARATED)},
        {"RGB 16", kind(16, 3, u, horizontal)},
        {"RGB 16 + 5 extra", kind(16, 8, u, horizontal)},
        {"RGB half float", kind(16, 3, f, none)},
        {"RGB half float, predictor", kind(16, 3, f, floating)},
        {"RGB float 24, predictor", kind(24, 3, f, floating)},
        {"RGB float 32, predictor", kind(32, 3, f, floating)},
        {"RGB float 64", kind(64, 3, f, none)},
        {"half float + 5 extra, predictor", kind(16, 8, f, floating)},
        {"grey float 32", kind(32, 1, f, none, PHOTOMETRIC_MINISBLACK)},
    };
    std::vector<QString> files;
    for (const Kind& k : kinds) {
        files.push_back(temp.path() + "/" + QString(k.name).replace(' ', '-').replace(',', "") + ".tif");
        if (!write(files.back(), sampleTiff(k.tiff))) {
            std::fprintf(stderr, "%s could not be made\n", k.name);
            return 1;
        }
    }
    // PICTs: the image library's writer's (its clip region the frame, then its pixels), and
    // a frame of ten clip regions of its size, each filling the canvas anew.
    const QString png = temp.path() + "/grain.png", written = temp.path() + "/written.pict",
                  clipped = temp.path() + "/clip-regions.pict";
    if (!grainyPicture(kSide, kSide).save(png) || runTimed("gm", {"convert", png, "PICT:" + written}) < 0 ||
        !write(clipped, clipRegionsPict(10)))
        return 1;
    const int tiffs = int(files.size());
    files.push_back(written);
    files.push_back(clipped);
    files.push_back(photo);
    std::vector<std::vector<double>> cpu(files.size());
    for (int round = 0; round <= kRounds; ++round)
        for (size_t i = 0; i < files.size(); ++i) {
            const size_t at = (i + size_t(round)) % files.size();
            const double s = adding(self, files[at], work);
            if (s < 0) return 1;
            if (round > 0) cpu[at].push_back(s);
        }
    const double perBlock = median(cpu.back()) / double(photoWork);
    std::printf("the photo: %lld blocks, %.2f s, %.1f ns a block; the ceiling's block %.1f ns\n",
                static_cast<long long>(photoWork), median(cpu.back()), perBlock * 1e9,
                fw::DecodingCeiling::NanosecondsPerWork());
    std::printf("%-34s %8s %14s %16s\n", "TIFF of 4000 x 4000", "CPU s", "blocks / Mpx", "blocks / MB");
    for (size_t i = 0; i < size_t(tiffs); ++i) {
        const SampleTiff& t = kinds[i].tiff;
        const double megapixels = double(kSide) * kSide / 1e6;
        const double megabytes = megapixels * t.samples * t.bits / 8;
        const double blocks = median(cpu[i]) / perBlock;
        std::printf("%-34s %8.2f %14.0f %16.0f\n", kinds[i].name, median(cpu[i]), blocks / megapixels,
                    blocks / megabytes);
    }
    std::printf("%-34s %8s %14s\n", "PICT of 4000 x 4000", "CPU s", "blocks / Mpx");
    const char* picts[] = {"the library's writer's (32 Mpx of canvas, 16 of pixels)",
                           "ten clip regions (176 Mpx of canvas)"};
    for (int i = 0; i < 2; ++i) {
        const double blocks = median(cpu[size_t(tiffs + i)]) / perBlock;
        std::printf("%-34s %8.2f %14.0f\n", picts[i], median(cpu[size_t(tiffs + i)]),
                    blocks / (i == 0 ? 48.0 : 176.0));
    }
    return 0;
}
