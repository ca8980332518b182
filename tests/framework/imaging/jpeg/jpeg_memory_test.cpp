// What decoding a JPEG holds, charged before any pixel is decoded: files of several scans
// are held whole by the library, however few bytes they have, and a file of endless scans
// is refused rather than decoded.
#include "framework/imaging/Picture.h"
#include "framework/imaging/jpeg/JPEGReader.h"
#include "support/CraftedJpegs.h"
#include "support/LeakCheck.h"
#include "support/PictureFixtures.h"
#include "support/TempRoot.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace fw;

// A build made with -fsanitize=address, whose leak checker a test can ask for: gcc says so
// with __SANITIZE_ADDRESS__, clang only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define JPEG_TESTS_UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define JPEG_TESTS_UNDER_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef JPEG_TESTS_UNDER_ADDRESS_SANITIZER
#define JPEG_TESTS_UNDER_ADDRESS_SANITIZER 0
#endif

namespace {

FolderItem craftedFile(const TempRoot& root, const QString& name, const CraftedJpeg& jpeg) {
    return FolderItem(root.write(name, craftedJpeg(jpeg)).toStdString());
}

} // namespace

// The thumbnail of a progressive file costs its decoder the whole picture's coefficients
// (128 bytes for each block of 8 x 8 of each component, at its sampling), beyond what the
// same picture in one scan costs; a file whose coefficients cannot fit is too large.
TEST(JpegMemory, AFileOfSeveralScansIsChargedForTheWholePictureItsDecoderHolds) {
    TempRoot root;
    using S = JpegSampling;
    const struct {
        const char* name;
        CraftedJpeg jpeg;
        qint64 blocks; // of all its components, as the library rounds them to its sampling
        bool tooLarge;
    } cases[] = {
        {"progressive grey", {20000, 20000, S::Grey}, 2500LL * 2500, false},
        {"progressive 4:2:0", {16000, 16000, S::YCbCr420}, 2000LL * 2000 + 2 * 1000 * 1000, false},
        // Odd sides: the luma's 1250 x 751 blocks rounded up to whole pairs of rows.
        {"progressive 4:2:0, odd sides", {9999, 6001, S::YCbCr420}, 1250LL * 752 + 2 * 625 * 376, false},
        {"progressive 4:4:4", {16000, 16000, S::YCbCr444}, 3 * 2000LL * 2000, true},
        {"progressive CMYK", {24000, 24000, S::CMYK}, 4 * 3000LL * 3000, true},
        {"progressive 4:2:0 of 30000", {30000, 30000, S::YCbCr420}, 3750LL * 3750 + 2 * 1875LL * 1875, true},
        {"sequential, a scan for each colour",
         {20000, 20000, S::YCbCr420, false, true, 3},
         2500LL * 2500 + 2 * 1250 * 1250,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FolderItem file = craftedFile(root, "several.jpg", c.jpeg);
        CraftedJpeg oneScan = c.jpeg;
        oneScan.progressive = oneScan.scanPerComponent = false;
        oneScan.scans = 1;
        const FolderItem single = craftedFile(root, "single.jpg", oneScan);
        EXPECT_EQ(Picture::SizeOf(file), QSize(c.jpeg.width, c.jpeg.height));
        const QSize thumbnail(128, 128);
        // Beside the coefficients, their arrays' row pointers.
        EXPECT_NEAR(Picture::OpenCost(Picture::ProbeFile(file), thumbnail) -
                        Picture::OpenCost(Picture::ProbeFile(single), thumbnail),
                    c.blocks * 128, 256 * 1024);
        EXPECT_EQ(Picture::TooLarge(file), c.tooLarge);
        EXPECT_FALSE(Picture::TooLarge(single)) << "decoded as it is read, at an eighth of its sides";
        if (c.tooLarge) {
            EXPECT_FALSE(Picture::Open(file, thumbnail));
        }
    }
}

// A file may not repeat scans without end: each costs a pass over its blocks. One of as
// many scans as the limit still opens (its scans of the colours, an eighteenth of its
// blocks each, go over its picture fewer times than allowed), as does one cut after its
// first scan; the picture of scans coding nothing is uniform grey.
TEST(JpegMemory, AFileOfMoreScansThanEncodersWriteIsRefused) {
    TempRoot root;
    using S = JpegSampling;
    const struct {
        const char* name;
        CraftedJpeg jpeg;
        bool opens;
    } cases[] = {
        {"progressive, at the limit", {64, 48, S::YCbCr4x4, true, false, kMaxJPEGScans, false, true}, true},
        {"progressive, beyond", {64, 48, S::YCbCr4x4, true, false, kMaxJPEGScans + 1, false, true}, false},
        {"progressive, thousands", {64, 48, S::YCbCr420, true, false, 5000}, false},
        {"sequential, a scan for each colour again and again",
         {64, 48, S::YCbCr444, false, true, kMaxJPEGScans + 1, false, true},
         false},
        {"progressive, cut after its first scan", {64, 48, S::YCbCr420, true, false, 1, true}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FolderItem file = craftedFile(root, "scans.jpg", c.jpeg);
        EXPECT_TRUE(Picture::ProbeFile(file).Opens()) << "its header reads";
        const PicturePtr picture = Picture::Open(file, QSize(32, 24));
        EXPECT_EQ(bool(picture), c.opens);
        if (picture) {
            EXPECT_TRUE(showsColourAt(picture->image(), {16, 12}, QColor(128, 128, 128)));
        }
    }
}

// The reader decodes only the picture it was charged for: a file that now tells another
// header (changed since, or lying) is refused before the library holds anything for it.
TEST(JpegMemory, TheReaderRefusesAFileWhoseHeaderIsNotTheOneCharged) {
    // More rows of blocks than the library holds at the least.
    const QByteArray progressive = progressiveJpeg(quadrantPicture(64, 480));
    const QByteArray baseline = encodedPicture(quadrantPicture(64, 480), "JPEG");
    const auto headerOf = [](QByteArray bytes) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        return ReadJPEGHeader(buffer);
    };
    const JPEGHeader charged = headerOf(progressive), single = headerOf(baseline);
    EXPECT_EQ(charged.size, QSize(64, 480));
    EXPECT_EQ(JPEGCoefficientBytes(charged), (8 * 60 + 2 * 4 * 30) * 128);
    EXPECT_EQ(JPEGCoefficientBytes(single), 0);
    const auto decoded = [](QByteArray bytes, const JPEGHeader& header) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        return ReadJPEG(buffer, 2, header, nullptr);
    };
    EXPECT_TRUE(showsQuadrantsUpright(decoded(progressive, charged))) << "within exactly its charge";
    EXPECT_TRUE(decoded(progressive, single).isNull());
    EXPECT_TRUE(decoded(baseline, charged).isNull());
    EXPECT_TRUE(headerOf(progressive.left(100)).size.isEmpty()) << "a header cut short tells nothing";
}

// Every way a reading ends but by showing the picture (its header failing, stopped after
// the header or inside the EXIF segment, failing in a later scan, refused by the charge
// after the header or as it decodes) jumps out of the library's frames back into the
// reading: what the reading held, the colour profile of 40 KB its file carries with it, is
// freed with it. LeakSanitizer looks at a program of its own that does just that.
TEST(JpegMemory, EveryWayOutOfAReadingLeavesNothingHeld) {
#if !JPEG_TESTS_UNDER_ADDRESS_SANITIZER
    GTEST_SKIP() << "needs a build with -fsanitize=address";
#else
    const LeakCheck check = runUnderLeakSanitizer(JPEG_DECODING_ENDS);
    ASSERT_TRUE(check.finished);
    const QString& output = check.output;
    for (const char* ending :
         {"its header failing", "stopped after the header", "stopped in the EXIF segment",
          "failing in a later scan", "refused for its scans", "refused as it decodes"})
        EXPECT_TRUE(output.contains(QString(ending) + ": ended, nothing shown")) << output.toStdString();
    EXPECT_FALSE(output.contains("LeakSanitizer")) << output.toStdString();
    EXPECT_EQ(check.exitCode, 0) << output.toStdString();
#endif
}
