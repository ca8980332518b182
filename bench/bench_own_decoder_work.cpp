// What decoding a TIFF of each kind costs a core against libjpeg's blocks, the rates
// TIFFRoad.cpp and PICTWork.cpp charge: each file added alone as the main window adds it (its
// header, its thumbnail), in a fresh process on 2 cores, the cases alternating, beside a real
// photo of 100 megapixels (12240 x 8160, progressive 4:2:0) whose blocks of work its header
// tells. Read by libtiff as its rows come: each encoding a raw converter or an editor writes, of
// a grainy picture (its coded bytes near its samples'); read by the image library: each sample
// kind (floating point). Prints, for each kind, the CPU of its adding (medians of the rounds), that
// CPU in the photo's blocks for each million pixels and each million bytes of its samples
// decoded, and beside it what the program charges it, with the share of that charge it took;
// and as much of PICTs, for each million pixels of their canvas and of their pixels. Then (alone
// with `strips`) what a strip costs whatever its size: pairs of TIFFs of the same noise, one row
// a strip and in strips of 1,024 rows (grey of 1 x 1,000,000, decoded on the reading's own
// thread; RGB of 100 x 1,048,576 deflated and in LZW, decoded ahead), the difference of their
// addings over the difference of their strips, in the photo's blocks, beside its charge. Then
// (alone with `coded`) what libtiff spends on a coded byte that makes nothing: grey TIFFs of
// 8000 x 20,000 one row a strip, every strip naming one stream of the row, deflated and in
// PixarLog, and their twins whose stream holds as many empty Deflate blocks before the row as
// the strips' walk lets it (9,500 and 18,000 bytes), the difference of their addings for each
// MB of those blocks, in the photo's blocks: what a compression the walk does not bound is
// charged for each of its bytes.
#include "AddingChild.h"
#include "framework/imaging/bound/DecodingCeiling.h"
#include "framework/imaging/jpeg/JPEGReader.h"
#include "framework/imaging/tiff/TIFFRoad.h"
#include "support/EncodedTiffs.h"
#include "support/LibjpegTools.h"
#include "support/ManyStripTiffs.h"
#include "support/PictFiles.h"
#include "support/SampleTiffs.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstring>
#include <functional>

namespace {

constexpr int kRounds = 3;
constexpr int kSide = 4000;

struct Kind {
    const char* name;
    QByteArray file;
};

// The image library's kinds: the sample kinds it reads (floating point), a strip alike each.
QByteArray libraryKind(int bits, int samples, int format, int predictor, int photometric = PHOTOMETRIC_RGB) {
    SampleTiff t;
    t.size = {kSide, kSide};
    t.bits = bits;
    t.samples = samples;
    t.sampleFormat = format;
    t.predictor = predictor;
    t.photometric = photometric;
    t.extraSamples = samples - (photometric == PHOTOMETRIC_MINISBLACK ? 1 : 3);
    return sampleTiff(t);
}

// A grainy picture of 16 bits a sample: its 8-bit levels, each sample's low bits grain too.
QImage deepGrain(int side) {
    QImage image = grainyPicture(side, side).convertToFormat(QImage::Format_RGBX64);
    QRandomGenerator random(16);
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<QRgba64*>(image.scanLine(y));
        for (int x = 0; x < side; ++x) {
            const auto grain = [&](quint16 v) { return quint16(std::min<quint32>(65535, v + random.bounded(256))); };
            line[x] = QRgba64::fromRgba64(grain(line[x].red()), grain(line[x].green()), grain(line[x].blue()), 65535);
        }
    }
    return image;
}

TiffEncoding encodingOf(const char* name, int bits, int photometric, int compression, int predictor = PREDICTOR_NONE) {
    TiffEncoding e{name};
    e.bits = bits, e.photometric = photometric, e.compression = compression, e.predictor = predictor;
    e.jpegQuality = 92;
    return e;
}

// The kinds libtiff reads as their rows come, of a grainy picture.
std::vector<Kind> libtiffKinds() {
    const QImage grain = grainyPicture(kSide, kSide), deep = deepGrain(kSide);
    const int none = COMPRESSION_NONE, lzw = COMPRESSION_LZW, deflate = COMPRESSION_ADOBE_DEFLATE,
              packbits = COMPRESSION_PACKBITS, jpeg = COMPRESSION_JPEG, horizontal = PREDICTOR_HORIZONTAL;
    std::vector<TiffEncoding> encodings = {
        encodingOf("RGB 8 uncompressed", 8, PHOTOMETRIC_RGB, none),
        encodingOf("RGB 8 LZW, predictor", 8, PHOTOMETRIC_RGB, lzw, horizontal),
        encodingOf("RGB 8 Deflate, predictor", 8, PHOTOMETRIC_RGB, deflate, horizontal),
        encodingOf("RGB 8 PackBits", 8, PHOTOMETRIC_RGB, packbits),
        encodingOf("RGB 16 uncompressed", 16, PHOTOMETRIC_RGB, none),
        encodingOf("RGB 16 LZW, predictor", 16, PHOTOMETRIC_RGB, lzw, horizontal),
        encodingOf("RGB 16 Deflate, predictor", 16, PHOTOMETRIC_RGB, deflate, horizontal),
        encodingOf("RGB 16 PixarLog", 16, PHOTOMETRIC_RGB, COMPRESSION_PIXARLOG),
        encodingOf("RGB 16 LERC", 16, PHOTOMETRIC_RGB, COMPRESSION_LERC),
        encodingOf("grey 8 Deflate", 8, PHOTOMETRIC_MINISBLACK, deflate),
        encodingOf("CMYK 8 LZW", 8, PHOTOMETRIC_SEPARATED, lzw),
        encodingOf("palette 8 LZW", 8, PHOTOMETRIC_PALETTE, lzw),
        encodingOf("RGB 8 Deflate, tiles of 256", 8, PHOTOMETRIC_RGB, deflate, horizontal),
        encodingOf("RGB 8 Deflate, in planes", 8, PHOTOMETRIC_RGB, deflate, horizontal),
        encodingOf("YCbCr 2 x 2 Deflate", 8, PHOTOMETRIC_YCBCR, deflate),
        encodingOf("JPEG YCbCr strips", 8, PHOTOMETRIC_YCBCR, jpeg),
        encodingOf("YCbCr 2 x 2 Deflate, tiles (RGBA)", 8, PHOTOMETRIC_YCBCR, deflate),
    };
    std::vector<Kind> kinds;
    for (TiffEncoding& e : encodings) {
        const QString name(e.name);
        if (name.contains("tiles")) e.tile = {256, 256};
        if (name.contains("planes")) e.planar = PLANARCONFIG_SEPARATE;
        if (name.contains("2 x 2")) e.subsampling = {2, 2};
        kinds.push_back({e.name, encodedTiff(e.bits == 16 ? deep : grain, e)});
    }
    // LogLuv, which libtiff's conversion to RGBA reads, from floats of 0 to 1.
    SampleTiff logLuv;
    logLuv.size = {kSide, kSide};
    logLuv.bits = 32;
    logLuv.sampleFormat = SAMPLEFORMAT_IEEEFP;
    logLuv.photometric = PHOTOMETRIC_LOGLUV;
    logLuv.compression = COMPRESSION_SGILOG;
    logLuv.level = [](int x, int y, int s) { return double((x * 7 + y * 13 + s * 101) % 997) / 997; };
    kinds.push_back({"LogLuv (RGBA)", sampleTiff(logLuv)});
    return kinds;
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

// The CPU of each file's adding, `kRounds` rounds of them all in turn (a round first that
// warms the cache): the medians. Empty when one fails.
std::vector<double> medianAddings(const QString& self, const std::vector<QString>& files,
                                  const QString& work) {
    std::vector<std::vector<double>> cpu(files.size());
    for (int round = 0; round <= kRounds; ++round)
        for (size_t i = 0; i < files.size(); ++i) {
            const size_t at = (i + size_t(round)) % files.size();
            const double s = adding(self, files[at], work);
            if (s < 0) return {};
            if (round > 0) cpu[at].push_back(s);
        }
    std::vector<double> medians;
    for (const std::vector<double>& c : cpu)
        medians.push_back(median(c));
    return medians;
}

// The median CPU of each file's adding and, last, of the photo's at `photo` (medianAddings),
// the photo's printed with the CPU of each of its blocks of `photoWork`. Empty when one fails.
std::vector<double> addingsBesidePhoto(const QString& self, std::vector<QString> files, const QString& photo,
                                       qint64 photoWork, const QString& work) {
    files.push_back(photo);
    const std::vector<double> cpu = medianAddings(self, files, work);
    if (!cpu.empty())
        std::printf("\nthe photo: %.2f s, %.1f ns a block\n", cpu.back(), cpu.back() / double(photoWork) * 1e9);
    return cpu;
}

// What a strip costs whatever its size, in the photo's blocks of `photoWork` (the photo at
// `photo`), as the main comment tells; false when a file cannot be made or added.
bool stripCosts(const QString& self, const QString& temp, const QString& photo, qint64 photoWork,
                const QString& work) {
    const struct {
        const char* name;
        QSize size;
        int samples, compression;
    } pairs[] = {
        {"grey 1 x 1,000,000 uncompressed", {1, 1'000'000}, 1, COMPRESSION_NONE},
        {"RGB 100 x 1,048,576 deflated", {100, 1 << 20}, 3, COMPRESSION_ADOBE_DEFLATE},
        {"RGB 100 x 1,048,576 LZW", {100, 1 << 20}, 3, COMPRESSION_LZW},
    };
    constexpr int kLargeStrips = 1024;
    std::vector<QString> files;
    for (const auto& p : pairs)
        for (const int rows : {1, kLargeStrips}) {
            files.push_back(QString("%1/strips-%2-%3.tif").arg(temp).arg(files.size()).arg(rows));
            if (!writeNoiseStripsTiff(files.back(), p.size, p.samples, p.compression, rows)) return false;
        }
    const std::vector<double> cpu = addingsBesidePhoto(self, files, photo, photoWork, work);
    if (cpu.empty()) return false;
    const double perBlock = cpu.back() / double(photoWork);
    std::printf("%-34s %12s %12s %14s %8s\n", "what a strip costs", "CPU, 1 row", "CPU, 1,024",
                "blocks a strip", "charged");
    for (size_t i = 0; i < std::size(pairs); ++i) {
        const qint64 height = pairs[i].size.height();
        const double strips = double(height) - double((height + kLargeStrips - 1) / kLargeStrips);
        std::printf("%-34s %10.2f s %10.2f s %14.1f %8lld\n", pairs[i].name, cpu[2 * i], cpu[2 * i + 1],
                    (cpu[2 * i] - cpu[2 * i + 1]) / perBlock / strips,
                    static_cast<long long>(fw::kTIFFStripWork));
    }
    return true;
}

// What a coded byte that makes nothing costs, in the photo's blocks of `photoWork`, as the main
// comment tells; false when a file cannot be made or added.
bool codedByteCosts(const QString& self, const QString& temp, const QString& photo, qint64 photoWork,
                    const QString& work) {
    constexpr QSize kSize(8000, 20000);
    const struct {
        const char* name;
        std::function<QByteArray(qint64)> file;
        qint64 padding;
    } pairs[] = {
        {"Deflate", [&](qint64 padding) { return paddedStreamTiff(kSize, kTiffDeflate, padding); }, 9'500},
        {"PixarLog",
         [&](qint64 padding) { return paddedCodecTiff(COMPRESSION_PIXARLOG, 8, kSize, padding); }, 18'000},
    };
    std::vector<QString> files;
    for (const auto& p : pairs)
        for (const qint64 padding : {qint64(0), p.padding}) {
            files.push_back(QString("%1/coded-%2.tif").arg(temp).arg(files.size()));
            if (!write(files.back(), p.file(padding))) return false;
        }
    const std::vector<double> cpu = addingsBesidePhoto(self, files, photo, photoWork, work);
    if (cpu.empty()) return false;
    const double perBlock = cpu.back() / double(photoWork);
    std::printf("%-34s %12s %12s %16s\n", "empty Deflate blocks, 1 row a strip", "CPU, bare", "CPU, padded",
                "blocks a MB");
    for (size_t i = 0; i < std::size(pairs); ++i) {
        const double megabytes = double(pairs[i].padding) * kSize.height() / 1e6;
        std::printf("%-34s %10.2f s %10.2f s %16.0f\n", pairs[i].name, cpu[2 * i], cpu[2 * i + 1],
                    (cpu[2 * i + 1] - cpu[2 * i]) / perBlock / megabytes);
    }
    return true;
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
    if (argc == 2 && std::strcmp(argv[1], "strips") == 0)
        return stripCosts(self, temp.path(), photo, photoWork, work) ? 0 : 1;
    if (argc == 2 && std::strcmp(argv[1], "coded") == 0)
        return codedByteCosts(self, temp.path(), photo, photoWork, work) ? 0 : 1;
    const int f = SAMPLEFORMAT_IEEEFP;
    const int none = PREDICTOR_NONE, floating = PREDICTOR_FLOATINGPOINT;
    std::vector<Kind> kinds = libtiffKinds();
    const Kind library[] = {
        {"RGB half float (library)", libraryKind(16, 3, f, none)},
        {"RGB half float, predictor (library)", libraryKind(16, 3, f, floating)},
        {"RGB float 24, predictor (library)", libraryKind(24, 3, f, floating)},
        {"RGB float 32, predictor (library)", libraryKind(32, 3, f, floating)},
        {"RGB float 64 (library)", libraryKind(64, 3, f, none)},
        {"half float + 5 extra, predictor (library)", libraryKind(16, 8, f, floating)},
        {"grey float 32 (library)", libraryKind(32, 1, f, none, PHOTOMETRIC_MINISBLACK)},
    };
    kinds.insert(kinds.end(), std::begin(library), std::end(library));
    std::vector<QString> files;
    std::vector<fw::Picture::Probe> probes;
    for (const Kind& k : kinds) {
        files.push_back(temp.path() + "/" + QString(k.name).replace(' ', '-').replace(',', "") + ".tif");
        if (k.file.isEmpty() || !write(files.back(), k.file)) {
            std::fprintf(stderr, "%s could not be made\n", k.name);
            return 1;
        }
        probes.push_back(fw::Picture::ProbeFile(fw::FolderItem(files.back().toStdString())));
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
    std::printf("%-42s %7s %12s %12s %10s %9s\n", "TIFF of 4000 x 4000", "CPU s", "blocks / Mpx", "blocks / MB",
                "charged", "of it");
    for (size_t i = 0; i < size_t(tiffs); ++i) {
        const fw::TIFFDirectory& d = probes[i].tiff;
        const double megapixels = double(kSide) * kSide / 1e6;
        const double megabytes = double(d.strips.decodedBytes) / 1e6;
        const double blocks = median(cpu[i]) / perBlock;
        std::printf("%-42s %7.2f %12.0f %12.0f %10lld %8.0f%%\n", kinds[i].name, median(cpu[i]), blocks / megapixels,
                    blocks / megabytes, static_cast<long long>(probes[i].work), 100 * blocks / double(probes[i].work));
    }
    std::printf("%-34s %8s %14s\n", "PICT of 4000 x 4000", "CPU s", "blocks / Mpx");
    const char* picts[] = {"the library's writer's (32 Mpx of canvas, 16 of pixels)",
                           "ten clip regions (176 Mpx of canvas)"};
    for (int i = 0; i < 2; ++i) {
        const double blocks = median(cpu[size_t(tiffs + i)]) / perBlock;
        std::printf("%-34s %8.2f %14.0f\n", picts[i], median(cpu[size_t(tiffs + i)]),
                    blocks / (i == 0 ? 48.0 : 176.0));
    }
    return stripCosts(self, temp.path(), photo, photoWork, work) ? 0 : 1;
}
