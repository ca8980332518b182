// PNGs read by libpng directly: every kind a PNG comes in shows the image Qt's reader made
// of it (its format, palette and samples), and the chunks that cost a reader what their
// few bytes hide cost nothing: text is neither inflated nor kept, and nothing after the
// last row is read.
#include "framework/imaging/Picture.h"
#include "framework/imaging/png/PNGReader.h"
#include "support/EncodedPicture.h"
#include "support/LeakCheck.h"
#include "support/PictureFixtures.h"
#include "support/PngFiles.h"
#include "support/TempRoot.h"

#include <QBuffer>
#include <QImageReader>
#include <QProcess>
#include <cstring>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

QImage qtReadPng(const QByteArray& png, QImage::Format* format = nullptr) {
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    if (format) *format = reader.imageFormat();
    return reader.read();
}

fw::PNGHeader headerOfPng(const QByteArray& png) {
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    return fw::ReadPNGHeader(buffer);
}

QImage readPng(const QByteArray& png) {
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    const fw::PNGHeader header = fw::ReadPNGHeader(buffer);
    buffer.seek(0);
    return fw::ReadPNG(buffer, header, nullptr);
}

// The same image: format, size, colours and every pixel's bits.
::testing::AssertionResult sameImage(const QImage& a, const QImage& b) {
    if (a.format() != b.format() || a.size() != b.size() || a.colorTable() != b.colorTable())
        return ::testing::AssertionFailure()
               << "format " << a.format() << " and " << b.format() << ", " << a.width() << "x" << a.height()
               << " and " << b.width() << "x" << b.height() << ", " << a.colorCount() << " and "
               << b.colorCount() << " colours";
    const int bytes = a.width() * a.depth() / 8;
    for (int y = 0; y < a.height(); ++y) {
        bool same = a.depth() == 1 || std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(bytes)) == 0;
        for (int x = 0; a.depth() == 1 && x < a.width(); ++x)
            same = same && a.pixelIndex(x, y) == b.pixelIndex(x, y);
        if (!same)
            return ::testing::AssertionFailure()
                   << "differ in row " << y << ": "
                   << QByteArray(reinterpret_cast<const char*>(a.constScanLine(y)), bytes)
                          .toHex()
                          .toStdString()
                   << " and "
                   << QByteArray(reinterpret_cast<const char*>(b.constScanLine(y)), bytes)
                          .toHex()
                          .toStdString();
    }
    return ::testing::AssertionSuccess();
}

struct ReadEnds {
    static inline std::vector<fw::PNGReadEnd> ends;
    ReadEnds() {
        ends.clear();
        fw::SetPNGReadObserver([](const fw::PNGReadEnd& end) { ends.push_back(end); });
    }
    ~ReadEnds() { fw::SetPNGReadObserver(nullptr); }
};

} // namespace

// Every colour type at every depth, with and without a tRNS chunk, stored in rows and
// interlaced at sizes that leave Adam7's later passes empty; and PNGs as encoders write
// them (Qt's writer, the image library's at each of its types): the image Qt's reader made.
TEST(PNGReading, EveryKindOfPngIsTheImageQtsReaderMadeOfIt) {
    struct Case {
        std::string what;
        QByteArray png;
    };
    std::vector<Case> cases;
    const std::pair<int, std::vector<int>> types[] = {
        {PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}}, {PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}},
        {PNG_COLOR_TYPE_RGB, {8, 16}},           {PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}},
        {PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}},
    };
    for (const auto& [type, depths] : types)
        for (const int depth : depths)
            for (const bool transparent : {false, true})
                for (const bool interlaced : {false, true}) {
                    // Qt's reader read 16-bit colour with a transparent colour as rows of
                    // RGB into a picture of RGBA: below, as libpng makes it.
                    if ((transparent && (type & PNG_COLOR_MASK_ALPHA)) ||
                        (transparent && type == PNG_COLOR_TYPE_RGB && depth == 16))
                        continue;
                    for (const QSize& size :
                         {QSize(13, 7), QSize(1, 1), QSize(2, 1), QSize(1, 2), QSize(9, 9)}) {
                        if (!interlaced && size != QSize(13, 7)) continue;
                        cases.push_back(
                            {"type " + std::to_string(type) + ", " + std::to_string(depth) + " bits" +
                                 (transparent ? ", tRNS" : "") + (interlaced ? ", interlaced " : " ") +
                                 std::to_string(size.width()) + "x" + std::to_string(size.height()),
                             pngOfKind(size, {type, depth, transparent, interlaced})});
                    }
                }
    QImage photo = detailedPicture(120, 80);
    photo.setPixel(3, 3, qRgba(200, 10, 10, 100));
    cases.push_back({"Qt's writer, opaque", encodedPicture(detailedPicture(120, 80), "PNG")});
    cases.push_back(
        {"Qt's writer, transparent", encodedPicture(photo.convertToFormat(QImage::Format_ARGB32), "PNG")});
    cases.push_back({"Qt's writer, 16 bits",
                     encodedPicture(detailedPicture(120, 80).convertToFormat(QImage::Format_RGBX64), "PNG")});
    TempRoot root;
    const QString source =
        root.write("source.png", encodedPicture(photo.convertToFormat(QImage::Format_ARGB32), "PNG"));
    const std::pair<const char*, QStringList> library[] = {
        {"PNG8", {}},
        {"PNG24", {}},
        {"PNG32", {}},
        {"PNG48", {}},
        {"PNG64", {}},
        {"PNG", {"-type", "Grayscale"}},
        {"PNG", {"-type", "Grayscale", "-depth", "16"}},
        {"PNG", {"-type", "Bilevel"}},
        {"PNG", {"-interlace", "Line"}},
        {"PNG8", {"-interlace", "Line"}},
    };
    for (const auto& [type, options] : library) {
        QProcess gm;
        gm.start("gm", QStringList{"convert", source} + options + QStringList{QString(type) + ":-"});
        ASSERT_TRUE(gm.waitForFinished(60000));
        cases.push_back({std::string("the image library's ") + type + " " + options.join(' ').toStdString(),
                         gm.readAllStandardOutput()});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.png.isEmpty());
        QImage::Format format;
        const QImage qt = qtReadPng(c.png, &format);
        ASSERT_FALSE(qt.isNull());
        const fw::PNGHeader header = headerOfPng(c.png);
        EXPECT_EQ(header.size, qt.size());
        EXPECT_EQ(header.format, format);
        EXPECT_TRUE(sameImage(readPng(c.png), qt));
    }
}

// A PNG cut short of its last row is refused, as Qt's reader refused it; one whose image
// data goes on past its last row, or that ends there, opens without any of the rest read;
// one whose text chunks would inflate to megabytes opens without them inflated.
TEST(PNGReading, WhatFollowsTheLastRowIsNeitherReadNorInflatedNorTextKept) {
    TempRoot root;
    const QByteArray photo = encodedPicture(detailedPicture(300, 200), "PNG");
    const qsizetype end = photo.lastIndexOf("IEND") - 4;
    const QByteArray zeros = pngOfTrailingZeros(400LL << 20); // about 400 KB
    const struct {
        const char* name;
        QByteArray bytes;
        bool opens;
        qint64 mostGiven; // the file's bytes given to libpng to open it, at the most
        qint64 mostHeld;  // what libpng held at the most
    } cases[] = {
        {"photo.png", photo, true, photo.size(), 1 << 20},
        {"no-end.png", photo.left(end), true, end, 1 << 20},
        {"cut.png", photo.left(end - 200), false, end, 1 << 20},
        {"zeros.png", zeros, true, 64 * 1024, 1 << 20},
        {"text.png", pngOfTextChunks(40, 7'990'000), true, 400 * 1024, 1 << 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fw::FolderItem file(root.write(c.name, c.bytes).toStdString());
        const ReadEnds ends;
        const fw::PicturePtr picture = fw::Picture::Open(file);
        ASSERT_EQ(picture != nullptr, c.opens);
        ASSERT_EQ(ReadEnds::ends.size(), 2u) << "its header, then its picture";
        for (const fw::PNGReadEnd& end : ReadEnds::ends) {
            EXPECT_LE(end.given, c.mostGiven);
            EXPECT_LE(end.libraryPeak, c.mostHeld);
        }
        if (picture && picture->Width() == 1) EXPECT_EQ(picture->image().pixel(0, 0), qRgb(128, 128, 128));
    }
}

// A file changed between its header's reading and its decoding is not decoded for a charge
// made for another picture.
TEST(PNGReading, APngWhoseHeaderChangedSinceItWasChargedIsRefused) {
    TempRoot root;
    const QString path = root.write("photo.png", pngOfKind({40, 30}, {PNG_COLOR_TYPE_GRAY, 8}));
    const fw::FolderItem file(path.toStdString());
    const fw::Picture::Probe probe = fw::Picture::ProbeFile(file);
    ASSERT_TRUE(probe.Opens());
    root.write("photo.png", pngOfKind({40, 30}, {PNG_COLOR_TYPE_RGB, 16}));
    EXPECT_FALSE(fw::Picture::Open(file, {20, 15}, probe));
    EXPECT_TRUE(fw::Picture::Open(file, {20, 15}, fw::Picture::ProbeFile(file)));
}

// 16-bit colour with a transparent colour (a tRNS chunk): its samples, opaque but where
// they are the transparent colour (its first pixel's), as libpng expands them.
TEST(PNGReading, SixteenBitColourWithATransparentColourKeepsItsSamples) {
    for (const bool interlaced : {false, true}) {
        const PngKind kind{PNG_COLOR_TYPE_RGB, 16, true, interlaced};
        const QImage image = readPng(pngOfKind({13, 7}, kind));
        ASSERT_EQ(image.format(), QImage::Format_RGBA64);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 13; ++x) {
                const QRgba64 pixel = reinterpret_cast<const QRgba64*>(image.constScanLine(y))[x];
                const QRgba64 expected =
                    QRgba64::fromRgba64(quint16(pngSample(x, y, 0, kind)), quint16(pngSample(x, y, 1, kind)),
                                        quint16(pngSample(x, y, 2, kind)), x == 0 && y == 0 ? 0 : 65535);
                ASSERT_EQ(pixel, expected) << x << ", " << y;
            }
    }
}

// Every way a PNG's or a GIF's reading ends but by showing it whole (a header failing, a
// decoding stopped, cut short or refused) leaves nothing held: what libpng and giflib
// allocated, a colour profile of 40 KB read with a PNG's header. LeakSanitizer looks at a
// program of its own that does just that.
TEST(PNGReading, EveryWayOutOfAPngOrGifReadingLeavesNothingHeld) {
#if defined(__SANITIZE_ADDRESS__)
    const LeakCheck check = runUnderLeakSanitizer(PNG_GIF_DECODING_ENDS);
    ASSERT_TRUE(check.finished);
    EXPECT_EQ(check.output.count("ended as it should"), 8) << check.output.toStdString();
    EXPECT_FALSE(check.output.contains("LeakSanitizer")) << check.output.toStdString();
    EXPECT_EQ(check.exitCode, 0) << check.output.toStdString();
#else
    GTEST_SKIP() << "needs a build with -fsanitize=address (gcc)";
#endif
}

// An ancillary chunk beside the image data (an editor's XMP text) up to libpng's 8,000,000
// bytes is given to libpng, which holds it once as it gathers it; a longer one, before the
// image data or after it, is skipped unread, never given, and the photo opens as its twin
// without it, whole and reduced as it decodes. A critical chunk as long refuses the file
// before libpng is given it; Qt's reader read such chunks a few KB at a time to skip them.
TEST(PNGReading, ALongAncillaryChunkIsSkippedUnreadAndALongCriticalOneRefusesTheFile) {
    TempRoot root;
    const QByteArray photo = encodedPicture(detailedPicture(3000, 2000), "PNG");
    const fw::FolderItem twin(root.write("twin.png", photo).toStdString());
    const fw::PicturePtr whole = fw::Picture::Open(twin), reduced = fw::Picture::Open(twin, {300, 200});
    ASSERT_TRUE(whole && reduced);
    const auto xmp = [](qsizetype bytes) {
        QByteArray text("XML:com.adobe.xmp\0\0\0\0\0", 22);
        return pngChunk("iTXt", text.append(QByteArray(bytes - text.size(), 'x')));
    };
    const qsizetype imageData = photo.indexOf("IDAT") - 4, end = photo.lastIndexOf("IEND") - 4;
    const struct {
        const char* name;
        QByteArray bytes;
        bool opens;
        qint64 mostGiven; // the file's bytes given to libpng, at the most
    } cases[] = {
        {"within-before.png", photo.left(imageData) + xmp(7'900'000) + photo.mid(imageData), true,
         photo.size() + 8'000'000},
        {"beyond-before.png", photo.left(imageData) + xmp(9'000'000) + photo.mid(imageData), true,
         photo.size()},
        {"beyond-after.png", photo.left(end) + xmp(9'000'000) + photo.mid(end), true, photo.size()},
        {"critical-beyond.png",
         photo.left(imageData) + pngChunk("PLTE", QByteArray(9'000'000, 'x')) + photo.mid(imageData), false,
         photo.size()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fw::FolderItem file(root.write(c.name, c.bytes).toStdString());
        const ReadEnds ends;
        const fw::PicturePtr opened = fw::Picture::Open(file), smaller = fw::Picture::Open(file, {300, 200});
        ASSERT_EQ(opened != nullptr, c.opens);
        ASSERT_EQ(smaller != nullptr, c.opens);
        for (const fw::PNGReadEnd& end : ReadEnds::ends) {
            EXPECT_LE(end.given, c.mostGiven);
            EXPECT_LE(end.libraryPeak, 2 * fw::kMaxPNGChunkBytes + (1 << 20));
        }
        if (!c.opens) continue;
        EXPECT_EQ(opened->image(), whole->image());
        EXPECT_EQ(smaller->image(), reduced->image());
    }
}

// A PNG of colour wanted smaller is reduced as it decodes, read once, holding none of its
// rows (interlaced, its reduced picture's sums), to the picture its whole reduces to (within
// two levels of rounding): 8 or 16 bits, stored in rows or interlaced, with an alpha channel
// opaque or transparent.
TEST(PNGReading, APngWantedSmallerIsReducedAsItDecodesAsItsWholePictureReduces) {
    TempRoot root;
    const QImage picture = detailedPicture(160, 120);
    QImage transparent = picture.convertToFormat(QImage::Format_ARGB32);
    for (int x = 0; x < 160; ++x) {
        transparent.setPixel(x, 100, qRgba(10, 20, 30, 40));
        transparent.setPixel(x, 101, qRgba(200, 20, 30, 0));
    }
    const struct {
        const char* name;
        QByteArray png;
    } cases[] = {
        {"eight.png", encodedPicture(picture, "PNG")},
        {"sixteen.png", encodedPicture(picture.convertToFormat(QImage::Format_RGBX64), "PNG")},
        {"interlaced.png", pngOfKind({160, 120}, {PNG_COLOR_TYPE_RGB, 8, false, true})},
        {"interlaced-sixteen-alpha.png", pngOfKind({160, 120}, {PNG_COLOR_TYPE_RGB_ALPHA, 16, false, true})},
        {"opaque-alpha.png", encodedPicture(picture.convertToFormat(QImage::Format_ARGB32), "PNG")},
        {"transparent.png", encodedPicture(transparent, "PNG")},
        {"transparent-sixteen.png",
         encodedPicture(transparent.convertToFormat(QImage::Format_RGBA64), "PNG")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fw::FolderItem file(root.write(c.name, c.png).toStdString());
        const fw::Picture::Probe probe = fw::Picture::ProbeFile(file);
        // Charged none of its pixels held, where the whole holds 4 bytes of each at least.
        EXPECT_LE(fw::Picture::OpenCost(probe, {30, 20}) + 2 * qint64(160 * 120),
                  fw::Picture::OpenCost(probe, {}));
        const fw::PicturePtr whole = fw::Picture::Open(file);
        const ReadEnds ends;
        const fw::PicturePtr reduced = fw::Picture::Open(file, {30, 20});
        ASSERT_TRUE(whole && reduced);
        EXPECT_EQ(ReadEnds::ends.size(), 2u) << "its header, then its picture once";
        // Compared premultiplied, as they are shown: a colour nearly transparent is little of it.
        const QImage expected = whole->image()
                                    .scaled(30, 20, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage got = reduced->image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(got.size(), expected.size());
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x) {
                const QRgb a = reinterpret_cast<const QRgb*>(got.constScanLine(y))[x],
                           b = reinterpret_cast<const QRgb*>(expected.constScanLine(y))[x];
                ASSERT_LE(std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))}),
                          2)
                    << x << ", " << y << ": " << std::hex << a << " and " << b;
            }
    }
}

// Image data may run ahead of the rows made by what they could take deflated as a sound
// encoder deflates them, and a margin: a PNG written with fixed Huffman blocks only, its
// bytes past 143 each in 9 bits, or with a chunk and a flush for each row, opens; empty
// deflate blocks within the margin open, beyond it refuse the file, read no further than
// the margin past its rows' worth.
TEST(PNGReading, ImageDataBeyondWhatItsRowsCouldTakeRefusesTheFile) {
    const auto written = [](const QSize& size, int strategy, bool flushEachRow) {
        QByteArray out;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_write_fn(
            png, &out,
            [](png_structp p, png_bytep data, size_t n) {
                static_cast<QByteArray*>(png_get_io_ptr(p))
                    ->append(reinterpret_cast<const char*>(data), qsizetype(n));
            },
            [](png_structp) {});
        png_set_IHDR(png, info, png_uint_32(size.width()), png_uint_32(size.height()), 8, PNG_COLOR_TYPE_GRAY,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_strategy(png, strategy);
        png_set_filter(png, 0, PNG_FILTER_NONE);
        if (flushEachRow) png_set_flush(png, 1);
        png_write_info(png, info);
        std::vector<png_byte> row(size_t(size.width()));
        quint32 seed = 7;
        for (int y = 0; y < size.height(); ++y) {
            for (png_byte& b : row) { // noise of the bytes fixed Huffman codes in 9 bits
                seed = seed * 1664525 + 1013904223;
                b = png_byte(144 + (seed >> 24) % 112);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        return out;
    };
    TempRoot root;
    const struct {
        const char* name;
        QByteArray png;
        bool opens;
    } cases[] = {
        {"fixed.png", written({300, 200}, Z_FIXED, false), true},
        {"flushed.png", written({3, 4000}, Z_DEFAULT_STRATEGY, true), true},
        {"empty-blocks-in-margin.png", pngOfEmptyBlocks({16, 16}, 50'000), true},
        {"empty-blocks-past-it.png", pngOfEmptyBlocks({16, 16}, 2'000'000), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fw::FolderItem file(root.write(c.name, c.png).toStdString());
        const ReadEnds ends;
        const fw::PicturePtr picture = fw::Picture::Open(file);
        EXPECT_EQ(picture != nullptr, c.opens);
        ASSERT_EQ(ReadEnds::ends.size(), 2u);
        EXPECT_LE(ReadEnds::ends.back().given, 200 * 1024 + 2 * (300 * 200)) << "read on past its margin";
    }
}

// Valid files of odd shapes, a row of one pixel a million times (in rows and interlaced) or
// a million pixels in one row, open, each row charged its own work.
TEST(PNGReading, PngsOfAMillionRowsOrColumnsOpen) {
    TempRoot root;
    const PngKind grey{PNG_COLOR_TYPE_GRAY, 8, false, false, true};
    PngKind interlaced = grey;
    interlaced.interlaced = true;
    const struct {
        const char* name;
        QSize size;
        PngKind kind;
    } cases[] = {
        {"column.png", {1, 1'000'000}, grey},
        {"interlaced-column.png", {1, 1'000'000}, interlaced},
        {"row.png", {1'000'000, 1}, grey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fw::FolderItem file(root.write(c.name, pngOfKind(c.size, c.kind)).toStdString());
        const fw::Picture::Probe probe = fw::Picture::ProbeFile(file);
        ASSERT_TRUE(probe.Opens());
        const QSize thumbnail = probe.size.scaled(128, 128, Qt::KeepAspectRatio).expandedTo({1, 1});
        EXPECT_TRUE(fw::Picture::OpenInSRGB(file, thumbnail, probe));
    }
}
