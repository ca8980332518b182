// What the readers around JPEG data and of metadata hold a core and memory for, against a
// real photo of 100 megapixels (12240 x 8160, progressive 4:2:0, 30 MB), on files made here:
// - a TIFF whose one strip is an 8000 x 8000 grey JPEG coded by arithmetic of four AC first
//   scans whose values vanish in their shift (Al = 1), each followed by 32 KB of zeros of
//   data; a PICT of 64 x 64 drawing three such JPEG tiles (without the zeros);
// - a TIFF of 150,000 directories whose first page is 64 x 64 (18.9 MB);
// - a JPEG of 30 MB of 460 APP13 segments of empty 5-byte IPTC datasets; a JPEG whose EXIF
//   segment of 64 KB holds 1,000 text entries naming the same 53 KB of text;
// - a real JPEG TIFF of 8000 x 8000 (the image library's writer: one strip, YCbCr 2 x 2,
//   its tables apart), and the same whose stream is recoded by arithmetic and cut short;
// - as many JPEG tiles of 16 x 16 as a TIFF's charge allows, and of 8 x 1 as a PICT's frame
//   takes: what opening a stream costs beyond its blocks;
// - a BMP in RLE8 of 10500 x 10500 whose pixels end at once (1,078 bytes) and an empty PICT
//   frame of 6000 x 6000 (556 bytes), whose pixels the readers make whole (their peaks measured
//   too);
// - the TIFFs and the PICT of addLibraryReadFiles;
// - JPEGs whose work was charged short: 638 bytes of a grey 8000 x 8000 coded by arithmetic
//   (its DC scan, its AC scan 1..63 at Al = 1, then the refinement of 1..63 41 times), and a
//   grey 65500 x 46000 of empty blocks tagged with a profile of gamma 1.0, which its steep
//   shadows would decode at its full size to reduce in 16 bits;
// - the PNGs and GIFs of addPngAndGifFiles, and the PICT hiding two pictures of pixels
//   behind a decoy (pictHidingPixels);
// - the TIFFs of addTiffStripFiles.
// Each file added alone as the main window adds it (its header, its EXIF, its thumbnail), in
// a fresh process on 2 cores, the cases alternating: the CPU of the process and the verdict.
// Then the files whose memory matters, each added through the main window alone in a fresh
// process on 4 cores, and seven JPEGs of 64 x 64 whose profiles of 240 bytes claim CLUTs of
// 497 MB added together: the process's peak. Prints the medians of the rounds; given an
// argument, runs only the parts whose title holds it.
#include "AddingChild.h"
#include "framework/imaging/colour/ColourProfile.h"
#include "framework/imaging/jpeg/EmbeddedJPEGs.h"
#include "metadata/JpegFixtures.h"
#include "support/CoefficientJpegs.h"
#include "support/ColourProfiles.h"
#include "support/CraftedJpegs.h"
#include "support/EmbeddedJpegFiles.h"
#include "support/EncodedPicture.h"
#include "support/EncodedTiffs.h"
#include "support/ExtremeHeaders.h"
#include "support/GifFiles.h"
#include "support/LibjpegTools.h"
#include "support/ManyStripTiffs.h"
#include "support/PictFiles.h"
#include "support/PngFiles.h"
#include "support/SampleTiffs.h"
#include "support/TiffFixtures.h"

#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <functional>

namespace {

constexpr int kRounds = 5;

// A real JPEG TIFF of a camera's grain, as the image library writes one; and its copy whose
// strip is recoded by arithmetic (jpegtran) and cut at a tenth of its data.
bool makeJpegTiffs(const QString& temp, const QString& real, const QString& cut) {
    const QString ppm = temp + "/grain8000.ppm", strip = temp + "/strip.jpg", coded = temp + "/coded.jpg";
    if (!write(ppm, ppmOf(grainyPicture(8000, 8000))) ||
        runTimed("gm", {"convert", ppm, "-compress", "JPEG", "-quality", "92", real}) < 0)
        return false;
    // The one strip with its tables put back in, as a JPEG file, recoded by arithmetic.
    QByteArray tiff = bytesOf(real);
    const qsizetype stripAt = tiff.indexOf("\xFF\xD8\xFF\xC0", 8),
                    tablesAt = tiff.indexOf("\xFF\xD8\xFF\xDB", 8);
    const qsizetype stripEnd = tiff.indexOf("\xFF\xD9", stripAt) + 2,
                    tablesEnd = tiff.indexOf("\xFF\xD9", tablesAt);
    if (stripAt < 0 || tablesAt < 0 || stripEnd < 2 || tablesEnd < 0 || !tiff.startsWith("II") ||
        !write(strip,
               tiff.mid(tablesAt, tablesEnd - tablesAt) + tiff.mid(stripAt + 2, stripEnd - stripAt - 2)) ||
        runTimed("jpegtran", {"-arithmetic", "-outfile", coded, strip}) < 0)
        return false;
    // In the strip's place, its byte count told anew; the rest of the old strip stays, unread.
    const QByteArray arithmetic = bytesOf(coded);
    const QByteArray shortened = arithmetic.left(arithmetic.size() / 10);
    tiff.replace(stripAt, shortened.size(), shortened);
    const auto* bytes = reinterpret_cast<const uchar*>(tiff.constData());
    const quint32 directory = qFromLittleEndian<quint32>(bytes + 4);
    const int entries = qFromLittleEndian<quint16>(bytes + directory);
    for (int i = 0; i < entries; ++i) {
        const qsizetype entry = directory + 2 + 12 * i;
        if (qFromLittleEndian<quint16>(bytes + entry) == 279)
            qToLittleEndian<quint32>(quint32(shortened.size()), tiff.data() + entry + 8);
    }
    return write(cut, tiff);
}

// As many grey JPEG tiles of 16 x 16 as a TIFF's charge allows, its tables apart.
QByteArray tiffOfManyTiles() {
    const qint64 most = fw::kMaxJPEGWork / (fw::EmbeddedJPEGs::kStreamWork + 4);
    const int across = int(std::sqrt(double(most)));
    const auto [tables, tile] = tablesApart(greyJpeg(grainyPicture(16, 16)));
    return jpegTileTiff({16 * across, 16 * across}, 16,
                        std::vector<QByteArray>(size_t(across) * size_t(across), tile), tables);
}

// As many grey JPEG tiles of 8 x 1 as a PICT allows, each drawn at its own size: its frame
// 8 wide and as high as a PICT's may be (32,767 rows, fewer than the charge would allow).
QByteArray pictOfManyTiles() {
    const int most = int(std::min<qint64>(fw::kMaxJPEGWork / (fw::EmbeddedJPEGs::kStreamWork + 1), 32767));
    return jpegTilePict({8, most}, std::vector<QByteArray>(size_t(most), greyJpeg(grainyPicture(8, 1))));
}

struct Case {
    QString name;
    QString path;
    bool peak = false; // its memory measured too
    QString verdict;
};

// The TIFFs and the PICT whose bounds are what the image library itself reads:
// - grey TIFFs of 2000 x 2000 whose Compression is written as two SHORTs [7, 7] (one for
//   each sample, as libtiff reads it), or as a LONG8, and whose one strip is a JPEG coded by
//   arithmetic of 90 (or 4) AC first scans whose values vanish in their shift, padded by
//   40 KB so that the library finds enough data (118 KB and 44 KB);
// - a TIFF of 8600 x 8600 deflated, of half floats, 8 a pixel (5 extra), their
//   floating-point predictor, 16 rows a strip;
// - RGB TIFFs of 16 bits of 8600 x 8600 deflated, their predictor 2, tagged with an lutAtoB
//   profile of 17 points, and with rawtherapee's Canon EOS 40D.icc; the same of 6000 x 6000,
//   which open;
// - a PICT of version 2 whose frame is 1 x 1, with 100 clip region opcodes of 8700 x 8700
//   and 8699 x 8700 in turn, then one back to 1 x 1 (its peak measured too).
// False when one cannot be made.
bool addLibraryReadFiles(const QString& files, std::vector<Case>& cases) {
    const auto stripTiff = [](int scans) {
        QByteArray strip = vanishingShiftJpeg(2000, 2000, false, scans) + QByteArray(40 * 1024, '\0');
        return jpegStripTiff({2000, 2000}, 2000, {strip});
    };
    const auto deep = [](const QByteArray& profile, int side) {
        SampleTiff kind;
        kind.size = {side, side};
        kind.bits = 16;
        kind.predictor = PREDICTOR_HORIZONTAL;
        kind.profile = profile;
        // A flat grey: a few hundred KB, as a file within the memory budget beside its
        // profile's rendering must be.
        kind.level = [](int, int, int) { return 0.5; };
        return sampleTiff(kind);
    };
    const SampleTiff floats = halfFloatsWithExtras({8600, 8600});
    QByteArray regions;
    for (int i = 0; i < 100; ++i)
        regions += pictClipRegion({i % 2 ? 8699 : 8700, 8700});
    const QByteArray clips = pictOf({1, 1}, regions + pictClipRegion({1, 1}));
    const QByteArray canon =
        colours::installedProfile("/usr/share/rawtherapee/iccprofiles/input/Canon EOS 40D.icc");
    if (canon.isEmpty()) return false;
    const std::pair<const char*, QByteArray> made[] = {
        {"tiff-compression-7-7.tif",
         withCompressionEntry(stripTiff(90), kTiffShort, 2, QByteArray("\x07\0\x07\0", 4))},
        {"tiff-compression-long8.tif",
         withCompressionEntry(stripTiff(4), kTiffLong8, 1, QByteArray("\x07\0\0\0\0\0\0\0", 8))},
        {"tiff-half-floats-8-samples-8600.tif", sampleTiff(floats)},
        {"tiff-16-bit-lutAtoB-8600.tif", deep(colours::linearTable(17), 8600)},
        {"tiff-16-bit-canon-40d-8600.tif", deep(canon, 8600)},
        // Of a size that opens: the road reduced in 16 bits before the rendering, measured.
        {"tiff-16-bit-lutAtoB-6000.tif", deep(colours::linearTable(17), 6000)},
        {"tiff-16-bit-canon-40d-6000.tif", deep(canon, 6000)},
        {"pict-clip-regions-1x1.pict", clips},
    };
    for (const auto& [name, bytes] : made) {
        const QString path = files + "/" + name;
        if (bytes.isEmpty() || !write(path, bytes)) {
            std::fprintf(stderr, "%s could not be written\n", name);
            return false;
        }
        cases.push_back({name, path, QString(name).startsWith("pict")});
    }
    return true;
}

// The JPEGs whose work was charged short, each made as a plain writer of its bytes makes it.
std::vector<std::pair<const char*, QByteArray>> jpegWorkFiles() {
    return {
        {"jpeg-refined-41-times-8000.jpg", refinedOverJpeg(8000, 8000, 41)},
        {"jpeg-gamma-1-65500x46000.jpg",
         colours::jpegWithProfile(
             craftedJpeg({65500, 46000, JpegSampling::Grey, false, false, 1, false, true}),
             colours::grey(1.0))},
    };
}

// Writes each file of `made` (its name, what makes its bytes, whether its peak is measured)
// into `files` and adds it to `cases`; false when one cannot be written.
template <size_t N>
bool writeMade(const QString& files, const std::tuple<const char*, std::function<QByteArray()>, bool> (&made)[N],
               std::vector<Case>& cases) {
    for (const auto& [name, bytes, peak] : made) {
        const QString path = files + "/" + name;
        if (!write(path, bytes())) {
            std::fprintf(stderr, "%s could not be written\n", name);
            return false;
        }
        cases.push_back({name, path, peak});
    }
    return true;
}

// The PNGs and GIFs whose few bytes hide their cost, made into `files` as their bytes are
// described, added to `cases`:
// - a GIF of 1 MB: a 1 x 1 frame whose codes, of the smallest size 2, are after the clear
//   code and its one pixel each the one being defined (KwKwK), so that the table grows to
//   strings of 4,091 pixels, then code 4095 repeated to 1 MB;
// - a GIF of 41 bytes: a logical screen of 16000 x 16000 around a 1 x 1 frame (its peak
//   measured too);
// - a PNG of 468 KB: 1 x 1, then 60 zTXt chunks each inflating to 7,990,000 bytes (its peak
//   measured too);
// - a PNG of 2.9 MB: 1 x 1, its image data one deflate stream carrying 3 GB of zeros after
//   the row's 2 bytes;
// - a PNG of 297 MB: 64 x 64 grey, its image data 297 MB of empty deflate blocks before its
//   rows; a GIF of 200 MB: a 1 x 1 frame whose codes are clear codes before its pixel;
// - a PNG of 0.5 MB: 8000 x 8000, 16-bit RGBA of one colour, interlaced (its peak measured
//   too);
// - valid files of odd shapes: PNGs of 1 x 1,000,000 grey pixels (and interlaced) and of
//   1,000,000 x 1; a GIF of 2,000 frames of 64 x 64 whose data comes in data blocks of one
//   byte (9 MB), and a GIF whose frame follows a comment of 16 MB in blocks of one byte.
// False when one cannot be written.
bool addPngAndGifFiles(const QString& files, std::vector<Case>& cases) {
    const PngKind flatGrey{PNG_COLOR_TYPE_GRAY, 8, false, false, true};
    PngKind interlacedGrey = flatGrey;
    interlacedGrey.interlaced = true;
    const std::tuple<const char*, std::function<QByteArray()>, bool> made[] = {
        {"gif-kwkwk-codes-1mb.gif", [] { return kwkwkGif(1 << 20); }, false},
        {"gif-screen-16000-41-bytes.gif",
         [] {
             return screenGif({16000, 16000});
         },
         true},
        {"png-60-ztxt-chunks.png", [] { return pngOfTextChunks(60, 7'990'000); }, true},
        {"png-3-gb-of-zeros.png", [] { return pngOfTrailingZeros(3'000'000'000); }, false},
        {"png-64-297-mb-empty-blocks.png",
         [] {
             return pngOfEmptyBlocks({64, 64}, 297'000'000);
         },
         false},
        {"gif-1x1-200-mb-clear-codes.gif", [] { return clearCodesGif(200'000'000); }, false},
        {"png-16-bit-rgba-adam7-8000.png",
         [] {
             return pngOfKind({8000, 8000}, {PNG_COLOR_TYPE_RGB_ALPHA, 16, false, true, true});
         },
         true},
        {"png-1x1000000.png",
         [&] {
             return pngOfKind({1, 1'000'000}, flatGrey);
         },
         false},
        {"png-1x1000000-interlaced.png",
         [&] {
             return pngOfKind({1, 1'000'000}, interlacedGrey);
         },
         false},
        {"png-1000000x1.png",
         [&] {
             return pngOfKind({1'000'000, 1}, flatGrey);
         },
         false},
        {"gif-2000-frames-1-byte-blocks.gif",
         [] {
             return gifOfFrames({64, 64}, 2000, 1);
         },
         false},
        {"gif-16-mb-comment-1-byte-blocks.gif", [] { return gifAfterExtension(16 << 20, 1); }, false},
        {"pict-hiding-two-8700.pict",
         [] {
             return pictHidingPixels({64, 64}, {{8700, 8700}, {8700, 8700}});
         },
         true},
    };
    return writeMade(files, made, cases);
}

// The TIFFs whose strips libtiff reads as they come, made into `files`, added to `cases`:
// - grey TIFFs of 8000 x 9000 and 8000 x 5000, deflated one row a strip (1.07 and 1.04 MB),
//   every strip naming one stream of 1 MB of empty Deflate blocks, then the row;
// - grey TIFFs of 8000 x 20,000 one row a strip (1.2 MB), every strip naming one zlib stream of
//   1 MB of empty Deflate blocks, then the row: in PixarLog, in LERC deflated inside, and in
//   PixarLog of 32-bit floats (which the image library reads);
// - an RGB TIFF of 1 x 1 whose one Deflate tile of 16384 x 16384 is all zeros (783 KB; its peak
//   measured too);
// - a white TIFF of 8500 x 8500 of a bit a pixel in CCITT's Group 4 (1.4 KB; its peak measured
//   too);
// - a flat YCbCr TIFF of 8000 x 8000, its chroma subsampled 2 x 2, deflated 16 rows a strip,
//   every strip naming one stream (4.4 KB; its peak measured too);
// - headers of a few hundred bytes claiming 1e9 x 1e9 pixels of 32-bit floats, of 16 and of
//   8 bits, or 2^31-1 x 1 of 64-bit floats;
// - valid TIFFs of a million one-row strips: RGB of 100 x 1,048,576 of noise deflated, in LZW,
//   PackBits and Zstandard (as `tiffcp -c ... -r 1` writes them), grey of 1 x 1,000,000
//   uncompressed; the deflated one again with its strips stored last to first and in no
//   order, each printed beside it, its twin stored in order; a crafted grey one of 100 x
//   1,048,576 whose strips all name the same 100 bytes (8.4 MB);
// - grey TIFFs of 2900 x 2900 in JPEG tiles of 16 x 16 (33,124 streams) behind JPEGTables of
//   64 KB (the same tables over again) and of libjpeg's own 289 bytes.
// False when one cannot be written.
bool addTiffStripFiles(const QString& files, std::vector<Case>& cases) {
    const quint32 billion = 1'000'000'000;
    const std::tuple<const char*, std::function<QByteArray()>, bool> made[] = {
        {"tiff-9000-strips-1-mb-empty-blocks.tif",
         [] { return paddedStreamTiff({8000, 9000}, kTiffDeflate, 1'000'000); }, false},
        {"tiff-5000-strips-1-mb-empty-blocks.tif",
         [] { return paddedStreamTiff({8000, 5000}, kTiffDeflate, 1'000'000); }, false},
        {"tiff-pixarlog-20000-strips-1-mb.tif",
         [] { return paddedCodecTiff(COMPRESSION_PIXARLOG, 8, {8000, 20000}, 1'000'000); }, false},
        {"tiff-lerc-20000-strips-1-mb.tif",
         [] { return paddedCodecTiff(COMPRESSION_LERC, 8, {8000, 20000}, 1'000'000); }, false},
        {"tiff-pixarlog-floats-20000-strips.tif",
         [] { return paddedCodecTiff(COMPRESSION_PIXARLOG, 32, {8000, 20000}, 1'000'000); }, false},
        {"tiff-1x1-tile-16384.tif", [] { return oneLargeTileTiff(16384); }, true},
        {"tiff-white-group-4-8500.tif", [] { return whiteBilevelTiff({8500, 8500}, COMPRESSION_CCITTFAX4); }, true},
        {"tiff-ycbcr-8000-flat.tif", [] { return flatYCbCrTiff({8000, 8000}); }, true},
        {"tiff-claiming-1e9-floats.tif",
         [&] { return claimingTiff(billion, billion, 3, 32, SAMPLEFORMAT_IEEEFP, 3); }, false},
        {"tiff-claiming-1e9-16-bits.tif",
         [&] { return claimingTiff(billion, billion, 3, 16, SAMPLEFORMAT_UINT, 2); }, false},
        {"tiff-claiming-1e9-8-bits.tif",
         [&] { return claimingTiff(billion, billion, 1, 8, SAMPLEFORMAT_UINT, 2); }, false},
        {"tiff-claiming-2^31-doubles.tif",
         [] { return claimingTiff(0x7FFFFFFF, 1, 3, 64, SAMPLEFORMAT_IEEEFP, 1); }, false},
        {"tiff-1048576-strips-same-100-bytes.tif", [] { return sharedRowTiff({100, 1 << 20}); }, false},
        {"tiff-jpeg-tiles-16-tables-64-kb.tif", [] { return jpegTilesTiff({2900, 2900}, 64 * 1024); }, false},
        {"tiff-jpeg-tiles-16-tables-289-bytes.tif", [] { return jpegTilesTiff({2900, 2900}); }, false},
    };
    if (!writeMade(files, made, cases)) return false;
    const struct {
        const char* name;
        QSize size;
        int samples, compression;
        StripOrder order = StripOrder::Ascending;
    } valid[] = {
        {"tiff-1048576-strips-deflate.tif", {100, 1 << 20}, 3, COMPRESSION_ADOBE_DEFLATE},
        {"tiff-1048576-strips-deflate-descending.tif", {100, 1 << 20}, 3, COMPRESSION_ADOBE_DEFLATE,
         StripOrder::Descending},
        {"tiff-1048576-strips-deflate-shuffled.tif", {100, 1 << 20}, 3, COMPRESSION_ADOBE_DEFLATE,
         StripOrder::Shuffled},
        {"tiff-1048576-strips-lzw.tif", {100, 1 << 20}, 3, COMPRESSION_LZW},
        {"tiff-1048576-strips-packbits.tif", {100, 1 << 20}, 3, COMPRESSION_PACKBITS},
        {"tiff-1048576-strips-zstd.tif", {100, 1 << 20}, 3, COMPRESSION_ZSTD},
        {"tiff-1x1000000-strips.tif", {1, 1'000'000}, 1, COMPRESSION_NONE},
    };
    for (const auto& v : valid) {
        const QString path = files + "/" + v.name;
        if (!writeNoiseStripsTiff(path, v.size, v.samples, v.compression, 1, v.order)) {
            std::fprintf(stderr, "%s could not be written\n", v.name);
            return false;
        }
        cases.push_back({v.name, path, false});
    }
    return true;
}

// Every case's file made into `files` (the photo and the real TIFFs by a program of its own,
// `self`, working in `temp`), in `cases`, the photo last. False when one cannot be made.
bool makeCases(const QString& self, const QString& temp, const QString& files, std::vector<Case>& cases) {
    const auto path = [&](const char* name) { return files + "/" + name; };
    // The photo and the real TIFF made by a program of its own: a process started after
    // this one held their pixels would be told that peak as its own.
    if (runTimed(self, {"--make", temp, path("photo100.jpg"), path("jpeg-tiff-8000.tif"),
                        path("jpeg-tiff-8000-arithmetic-cut.tif")}) < 0) {
        std::fprintf(stderr, "the photo and the real TIFF could not be made\n");
        return false;
    }
    if (!addPngAndGifFiles(files, cases)) return false;
    const QByteArray vanishing = vanishingShiftJpeg(8000, 8000, false, 4);
    const std::pair<const char*, QByteArray> made[] = {
        {"tiff-arithmetic-strip-8000.tif",
         jpegStripTiff({8000, 8000}, 8000, {paddedScans(vanishing, 32 * 1024)})},
        {"pict-three-tiles-64.pict", jpegTilePict({64, 64}, {vanishing, vanishing, vanishing})},
        {"tiff-150000-directories.tif", chainedPagesTiff(150000)},
        {"iptc-460-segments.jpg", fixtures::emptyDatasetsJpeg(460)},
        {"exif-1000-entries.jpg", fixtures::sharedTextExifJpeg(1000)},
        {"tiff-most-tiles-16.tif", tiffOfManyTiles()},
        {"pict-most-tiles-8x1.pict", pictOfManyTiles()},
        {"bmp-rle8-10500-ending-at-once.bmp", rle8BmpEndingAtOnce({10500, 10500})},
        {"pict-empty-frame-6000.pict", pictOf({6000, 6000}, {})},
    };
    for (const auto& [name, bytes] : made) {
        if (!write(path(name), bytes)) {
            std::fprintf(stderr, "%s could not be written\n", name);
            return false;
        }
        const QString n(name);
        cases.push_back(
            {n, path(name), n.startsWith("tiff-150000") || n.startsWith("iptc") || n.startsWith("exif") ||
                                n.startsWith("bmp-") || n.startsWith("pict-empty")});
    }
    if (!addLibraryReadFiles(files, cases) || !addTiffStripFiles(files, cases)) return false;
    for (const auto& [name, bytes] : jpegWorkFiles()) {
        if (!write(path(name), bytes)) return false;
        cases.push_back({name, path(name)});
    }
    cases.push_back({"jpeg-tiff-8000.tif", path("jpeg-tiff-8000.tif")});
    cases.push_back({"jpeg-tiff-8000-arithmetic-cut.tif", path("jpeg-tiff-8000-arithmetic-cut.tif")});
    cases.push_back({"the photo of 100 megapixels", path("photo100.jpg"), true});

    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> child = childRun(argc, argv)) return *child;
    if (argc == 6 && std::strcmp(argv[1], "--make") == 0) {
        const QString temp = QString::fromLocal8Bit(argv[2]);
        return makeRealPhoto(temp, QString::fromLocal8Bit(argv[3])) &&
                       makeJpegTiffs(temp, QString::fromLocal8Bit(argv[4]), QString::fromLocal8Bit(argv[5]))
                   ? 0
                   : 1;
    }
    // The files alone, into a folder, to be added by hand (`--one FILE WORK say`).
    if (argc == 3 && std::strcmp(argv[1], "--write") == 0) {
        QTemporaryDir temp;
        std::vector<Case> cases;
        QDir().mkpath(QString::fromLocal8Bit(argv[2]));
        return makeCases(QFile::symLinkTarget("/proc/self/exe"), temp.path(), QString::fromLocal8Bit(argv[2]),
                         cases)
                   ? 0
                   : 1;
    }
    const QString only = argc == 2 ? QString::fromLocal8Bit(argv[1]) : QString();
    const auto wanted = [&only](const char* title) {
        return only.isEmpty() || QString(title).contains(only);
    };

    QTemporaryDir temp;
    const QString self = QFile::symLinkTarget("/proc/self/exe");
    const QString files = temp.path() + "/files", work = temp.path() + "/work";
    QDir().mkpath(files);
    QDir().mkpath(work);
    std::printf("machine load: %s\n", qPrintable(machineLoad()));
    std::vector<Case> cases;
    if (!makeCases(self, temp.path(), files, cases)) return 1;

    if (wanted("each file")) {
        // Each case's verdict, from a run of its own; then its CPU, alternating.
        const std::vector<Tool> tools = timedAddingAlone(self, work, cases, kRounds);
        if (tools.empty()) return 1;
        const double real = tools.back().median();
        std::printf("\neach file added alone on 2 cores, fresh process each, %d rounds: CPU of the process, "
                    "median\n",
                    kRounds);
        for (size_t i = 0; i < cases.size(); ++i) {
            const fw::FolderItem file(cases[i].path.toStdString());
            std::printf("%-36s %10lld B %10s  %6.2f s  %5.2fx the photo", qPrintable(cases[i].name),
                        static_cast<long long>(file.Length()), qPrintable(cases[i].verdict),
                        tools[i].median(), tools[i].median() / real);
            // Strips stored last to first or in no order, beside their twin stored in order.
            const QString twin = QString(cases[i].name).remove("-descending").remove("-shuffled");
            for (size_t j = 0; j < cases.size(); ++j)
                if (twin != cases[i].name && cases[j].name == twin)
                    std::printf("  %5.2fx its twin in order", tools[i].median() / tools[j].median());
            std::printf("\n");
        }
    }
    if (wanted("peak")) {
        // Each file alone in a folder, added through the main window on 4 cores, a fresh
        // process each, alternating.
        struct Set {
            QString name, folder;
            std::vector<double> wall, peak;
        };
        std::vector<Set> sets;
        for (const Case& c : cases) {
            if (!c.peak) continue;
            const QString folder = temp.path() + "/alone-" + QFileInfo(c.path).fileName();
            QDir().mkpath(folder);
            if (!QFile::link(c.path, folder + "/" + QFileInfo(c.path).fileName())) return 1;
            sets.push_back({c.name, folder, {}, {}});
        }
        // Seven JPEGs of 64 x 64 each carrying a profile of 240 bytes whose CLUT claims 497
        // MB (lut8, lut16 and lutAtoB in turn), added together.
        const QString claiming = temp.path() + "/claiming-cluts";
        QDir().mkpath(claiming);
        const QByteArray small = encodedPicture(grainyPicture(64, 64), "JPEG");
        for (int i = 0; i < 7; ++i) {
            const QByteArray type = QList<QByteArray>{"mft1", "mft2", "mAB "}[i % 3];
            if (!write(claiming + QString("/clut-%1.jpg").arg(i),
                       fw::WithJPEGProfile(small, colours::claimingCLUT(type))))
                return 1;
        }
        sets.push_back({"seven JPEGs of profiles claiming CLUTs", claiming, {}, {}});
        for (int round = 0; round <= kRounds; ++round)
            for (size_t i = 0; i < sets.size(); ++i) {
                Set& set = sets[(i + size_t(round)) % sets.size()];
                QByteArray out;
                double f[3];
                const QString data = temp.path() + "/data-" + QFileInfo(set.folder).fileName();
                if (runTimed(self, {"--folder", set.folder, data, "4"}, &out) < 0 ||
                    std::sscanf(out.constData(), "%lf %lf %lf", &f[0], &f[1], &f[2]) != 3) {
                    std::fprintf(stderr, "adding %s failed\n", qPrintable(set.name));
                    return 1;
                }
                if (round == 0) continue; // files and programs in the cache
                set.wall.push_back(f[1]);
                set.peak.push_back(f[2]);
            }
        std::printf("\neach added alone through the main window on 4 cores, %d rounds, medians\n", kRounds);
        for (const Set& set : sets)
            std::printf("%-36s command to last verdict %6.2f s  peak %5.0f MB (at most %.0f)\n",
                        qPrintable(set.name), median(set.wall) / 1000, median(set.peak),
                        *std::max_element(set.peak.begin(), set.peak.end()));
    }
    return 0;
}
