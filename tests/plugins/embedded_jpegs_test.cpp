// JPEG streams inside TIFF and PICT files, charged as JPEG files are before the image
// library decodes any: real JPEG-compressed TIFFs (strips, tiles, YCbCr 2 x 2, tables
// apart) open as the library shows them; streams coded by arithmetic or losslessly, which
// no writer puts there, are refused, as are streams beyond the work a photo asks and tiles
// beyond their PICT's frame. Only a TIFF's first directory is read, whatever follows it.
#include "framework/imaging/Picture.h"
#include "framework/imaging/jpeg/EmbeddedJPEGs.h"
#include "plugins/GMPictureReader.h"
#include "support/CoefficientJpegs.h"
#include "support/CraftedJpegs.h"
#include "support/EmbeddedJpegFiles.h"
#include "support/LibjpegTools.h"
#include "support/PictureFixtures.h"
#include "support/TempRoot.h"

#include <QProcess>
#include <cmath>
#include <gtest/gtest.h>

namespace {

enum class Opens { Shown, TooLarge, Refused };

Opens verdictOf(const fw::FolderItem& file) {
    const fw::Picture::Probe probe = fw::Picture::ProbeFile(file);
    if (probe.tooLarge) return Opens::TooLarge;
    return fw::Picture::Open(file) ? Opens::Shown : Opens::Refused;
}

const char* nameOf(Opens verdict) {
    return verdict == Opens::Shown ? "shown" : verdict == Opens::TooLarge ? "too large" : "refused";
}

// The picture the image library's own tool makes of a file, as PNG.
QImage gmPixels(const QString& file, const QString& png) {
    if (QProcess::execute("gm", {"convert", file + "[0]", png}) != 0) return {};
    return QImage(png);
}

} // namespace

TEST(EmbeddedJpegs, ATiffsJpegStripIsChargedAsAJpegFile) {
    TempRoot root;
    const QImage picture = grainyPicture(256, 128);
    const QByteArray huffman = greyJpeg(picture);
    QByteArray lossless = huffman;
    lossless[jpegFrame(lossless) + 1] = char(0xC3); // its frame says lossless
    const auto [tables, apart] = tablesApart(huffman);
    const struct {
        const char* what;
        QSize size;
        std::vector<QByteArray> strips;
        QByteArray tables;
        Opens verdict;
    } cases[] = {
        {"coded by Huffman", {256, 128}, {huffman}, {}, Opens::Shown},
        {"its tables apart", {256, 128}, {apart}, tables, Opens::Shown},
        {"progressive", {256, 128}, {greyJpeg(picture, false, true)}, {}, Opens::Shown},
        {"coded by arithmetic", {256, 128}, {greyJpeg(picture, true)}, {}, Opens::Refused},
        {"lossless", {256, 128}, {lossless}, {}, Opens::Refused},
        {"not a JPEG stream", {256, 128}, {QByteArray(4096, 'x')}, {}, Opens::Refused},
        // Four AC first scans of values that vanish in their shift: each block takes the
        // decoder 2,079 decisions and shows flat; refused before one is taken.
        {"8000 x 8000 of vanishing values",
         {8000, 8000},
         {paddedScans(vanishingShiftJpeg(8000, 8000, false, 4), 32768)},
         {},
         Opens::Refused},
        // 47 empty scans of a million blocks each.
        {"beyond the work a photo asks",
         {8000, 8000},
         {craftedJpeg({8000, 8000, JpegSampling::Grey, true, false, 47})},
         {},
         Opens::TooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = root.write(QString("tiff/%1.tif").arg(c.what),
                                        jpegStripTiff(c.size, c.size.height(), c.strips, c.tables));
        const fw::FolderItem file(path.toStdString());
        const Opens verdict = verdictOf(file);
        EXPECT_EQ(verdict, c.verdict) << nameOf(verdict);
        if (verdict == Opens::Shown) {
            const QImage shown = fw::Picture::Open(file)->image();
            EXPECT_LE(largestChannelDifference(shown, gmPixels(path, root.path() + "/gm.png")), 1);
            EXPECT_LE(largestChannelDifference(shown, picture.convertToFormat(QImage::Format_Grayscale8)
                                                          .convertToFormat(QImage::Format_RGB32)),
                      40);
        }
    }
}

// The strip is charged whatever form the Compression entry takes that libtiff, and so the
// image library, reads as JPEG.
TEST(EmbeddedJpegs, AJpegStripIsChargedWhateverFormItsCompressionTakes) {
    TempRoot root;
    const QByteArray twoShorts("\x07\0\x07\0", 4), long8("\x07\0\0\0\0\0\0\0", 8);
    const struct {
        const char* what;
        quint16 type;
        quint32 count;
        QByteArray values;
    } forms[] = {
        {"a SHORT", kTiffShort, 1, QByteArray("\x07\0", 2)},
        {"a SHORT for each of two samples", kTiffShort, 2, twoShorts},
        {"a LONG8", kTiffLong8, 1, long8},
    };
    const struct {
        const char* what;
        QByteArray strip;
        Opens verdict;
    } strips[] = {
        {"coded by arithmetic", paddedScans(vanishingShiftJpeg(2000, 2000, false, 4), 1024), Opens::Refused},
        {"beyond the work a photo asks", craftedJpeg({8000, 8000, JpegSampling::Grey, true, false, 47}),
         Opens::TooLarge},
    };
    for (const auto& form : forms)
        for (const auto& strip : strips) {
            SCOPED_TRACE(std::string(form.what) + ", " + strip.what);
            const QSize size = strip.verdict == Opens::Refused ? QSize(2000, 2000) : QSize(8000, 8000);
            const QByteArray tiff = withCompressionEntry(jpegStripTiff(size, size.height(), {strip.strip}),
                                                         form.type, form.count, form.values);
            const Opens verdict = verdictOf(fw::FolderItem(
                root.write(QString("%1 %2.tif").arg(form.what, strip.what), tiff).toStdString()));
            EXPECT_EQ(verdict, strip.verdict) << nameOf(verdict);
        }
}

// Strips laid over each other would be decoded again for each: a file of a few KB could
// hold a core as long as one of many MB.
TEST(EmbeddedJpegs, StripsLaidOverEachOtherAreNotDecoded) {
    TempRoot root;
    const QByteArray strip = greyJpeg(grainyPicture(64, 8));
    const QByteArray apart = jpegStripTiff({64, 80}, 8, std::vector<QByteArray>(10, strip));
    // Every strip's offset made the first's, the copies after the first cut off.
    QByteArray over = apart;
    const qsizetype offsets = tiffDataAt(9);
    for (int i = 1; i < 10; ++i)
        memcpy(over.data() + offsets + 4 * i, over.constData() + offsets, 4);
    over.truncate(qFromLittleEndian<quint32>(over.constData() + offsets) + strip.size());
    EXPECT_EQ(verdictOf(fw::FolderItem(root.write("over.tif", over).toStdString())), Opens::Refused);
    EXPECT_EQ(verdictOf(fw::FolderItem(root.write("apart.tif", apart).toStdString())), Opens::Shown);
}

// Each stream costs its opening besides its blocks: a file of more tiles than the charge
// allows for that is listed too large, before any tile is decoded.
TEST(EmbeddedJpegs, ATiffOfMoreJpegTilesThanItsChargeAllowsIsTooLarge) {
    TempRoot root;
    const qint64 most = fw::kMaxJPEGWork / (fw::EmbeddedJPEGs::kStreamWork + 4); // 16 x 16 grey: 4 blocks
    const int across = int(std::ceil(std::sqrt(double(most + 1))));
    const auto [tables, tile] = tablesApart(greyJpeg(grainyPicture(16, 16)));
    const fw::FolderItem file(
        root.write("tiles.tif", jpegTileTiff({16 * across, 16 * across}, 16,
                                             std::vector<QByteArray>(size_t(across * across), tile), tables))
            .toStdString());
    const fw::Picture::Probe probe = fw::Picture::ProbeFile(file);
    EXPECT_EQ(probe.size, QSize(16 * across, 16 * across));
    EXPECT_TRUE(probe.tooLarge);
}

TEST(EmbeddedJpegs, RealJpegTiffsOpenAsTheLibraryShowsThem) {
    TempRoot root;
    const QString png = root.write("source.png", encodedPicture(grainyPicture(640, 480), "PNG"));
    struct Made {
        const char* what;
        QString program;
        QStringList arguments;
    };
    const QString folder = root.path();
    const Made made[] = {
        {"one strip, YCbCr 2 x 2, tables apart (the image library)",
         "gm",
         {"convert", png, "-compress", "JPEG", folder + "/gm.tif"}},
        {"strips of 128 rows", "vips", {"tiffsave", png, folder + "/strips.tif", "--compression", "jpeg"}},
        {"tiles of 128 x 128",
         "vips",
         {"tiffsave", png, folder + "/tiles.tif", "--compression", "jpeg", "--tile", "--tile-width", "128",
          "--tile-height", "128"}},
        {"grey strips",
         "vips",
         {"tiffsave", folder + "/grey.png", folder + "/grey.tif", "--compression", "jpeg"}},
    };
    ASSERT_EQ(QProcess::execute("gm", {"convert", png, "-colorspace", "gray", folder + "/grey.png"}), 0);
    for (const Made& m : made) {
        SCOPED_TRACE(m.what);
        const QString tiff = m.arguments[m.program == "gm" ? 4 : 2];
        ASSERT_EQ(QProcess::execute(m.program, m.arguments), 0);
        const fw::PicturePtr picture = fw::Picture::Open(fw::FolderItem(tiff.toStdString()));
        ASSERT_TRUE(picture);
        EXPECT_LE(largestChannelDifference(picture->image(), gmPixels(tiff, folder + "/shown.png")), 1);
    }
}

TEST(EmbeddedJpegs, APictsJpegTilesAreDecodedByTheProgramWithinItsFrame) {
    TempRoot root;
    const QImage picture = grainyPicture(64, 64);
    const QByteArray tile = greyJpeg(picture);
    const QByteArray vanishing = vanishingShiftJpeg(8000, 8000, false, 4);
    const QByteArray small = greyJpeg(grainyPicture(8, 8));
    const struct {
        const char* what;
        std::vector<QByteArray> tiles;
        Opens verdict;
        QSize clip = {};
    } cases[] = {
        {"a tile as large as the frame", {tile}, Opens::Shown},
        {"three tiles of 8000 x 8000 of vanishing values", {vanishing, vanishing, vanishing}, Opens::Refused},
        {"a tile coded by arithmetic", {greyJpeg(picture, true)}, Opens::Refused},
        {"a tile of 128 x 128 in a frame of 64 x 64", {greyJpeg(grainyPicture(128, 128))}, Opens::Refused},
        {"tiles twice over the frame", {tile, tile}, Opens::Refused},
        // The library enlarges each to the frame: two frames' worth of pixels drawn.
        {"two tiles of 8 x 8", {small, small}, Opens::Refused},
        {"a tile drawn on a clip region larger than the frame", {tile}, Opens::Refused, {4000, 4000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fw::FolderItem file(
            root.write(QString("pict/%1.pict").arg(c.what), jpegTilePict({64, 64}, c.tiles, c.clip))
                .toStdString());
        const Opens verdict = verdictOf(file);
        EXPECT_EQ(verdict, c.verdict) << nameOf(verdict);
        if (verdict == Opens::Shown)
            EXPECT_LE(
                largestChannelDifference(
                    fw::Picture::Open(file)->image(),
                    picture.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32)),
                40);
    }
}

// The library reads the first of a TIFF's directories, as the header was read: a damaged
// page after it, or thousands of pages, change nothing of the picture shown.
TEST(EmbeddedJpegs, OnlyATiffsFirstDirectoryIsRead) {
    TempRoot root;
    std::vector<TiffEntry> damaged = {
        {256, kTiffLong, 1, 64}, {257, kTiffLong, 1, 64}, {278, kTiffLong, 1, 0}};
    const struct {
        const char* what;
        QByteArray file;
    } cases[] = {
        {"a second page whose strips have no rows", chainedPagesTiff(2, damaged)},
        {"10,000 pages", chainedPagesTiff(10000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fw::PicturePtr picture = fw::Picture::Open(
            fw::FolderItem(root.write(QString("%1.tif").arg(c.what), c.file).toStdString()));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->image().size(), QSize(64, 64));
    }
}
