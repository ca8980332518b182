// A photo's EXIF and IPTC records carried into another JPEG of it whose pixels are upright:
// where they go, what the EXIF then says, and damaged records carried without a read or a
// write outside them.
#include "JpegFixtures.h"
#include "metadata/KeptMetadata.h"
#include "support/TempRoot.h"

#include <gtest/gtest.h>

using namespace fixtures;

namespace {

// IFD0 at 8 (orientation 6, the EXIF directory at 38, IFD1 next at 68), the EXIF directory
// (pixels 1600 wide as a LONG, 1200 high as a SHORT) and IFD1 naming the thumbnail's 9
// bytes at 98.
QByteArray turnedExif(bool intel) {
    return tiffHeader(8, intel) +
           directory({{0x0112, 3, 1, u16(6, intel) + QByteArray(2, '\0')}, {0x8769, 4, 1, u32(38, intel)}},
                     68, intel) +
           directory(
               {{0xa002, 4, 1, u32(1600, intel)}, {0xa003, 3, 1, u16(1200, intel) + QByteArray(2, '\0')}}, 0,
               intel) +
           directory({{0x0201, 4, 1, u32(98, intel)}, {0x0202, 4, 1, u32(9, intel)}}, 0, intel) + "THUMBDATA";
}

// A number of the TIFF structure of an EXIF segment (from its marker on).
quint32 number(const QByteArray& exif, int at, int width, bool intel) {
    quint32 v = 0;
    for (int i = 0; i < width; ++i)
        v |= quint32(quint8(exif[10 + at + i])) << (intel ? 8 * i : 8 * (width - 1 - i));
    return v;
}

KeptMetadata keptOf(const TempRoot& root, const QByteArray& file) {
    return KeptMetadata::Of(*fw::FolderItem::FromPath(root.write("photo.jpg", file)));
}

} // namespace

TEST(KeptMetadata, TheRecordsFollowTheJfifSegmentInTheirOrderAndTheExifSaysThePixelsAreUpright) {
    TempRoot root;
    const QByteArray iptc = iptcSegment({{2, 25, "plage"}});
    for (const bool intel : {false, true}) {
        SCOPED_TRACE(intel ? "intel" : "motorola");
        const QByteArray exif = exifSegment(turnedExif(intel));
        const KeptMetadata kept =
            keptOf(root, jpegFile(segment(0xffe0, "JFIF") + iptc + exif + segment(0xffe2, "ICC_PROFILE")));
        QByteArray rest;
        const QList<QByteArray> target = headerSegments(plainJpeg(), &rest);
        ASSERT_EQ(quint8(target[0][1]), 0xe0);

        QByteArray after;
        const QList<QByteArray> out =
            headerSegments(kept.InsertedInto(plainJpeg(), QSize(1200, 1600)), &after);
        ASSERT_EQ(out.size(), target.size() + 2);
        EXPECT_EQ(out[0], target[0]) << "the JFIF segment first";
        EXPECT_EQ(out[1], iptc) << "the IPTC as it was";
        EXPECT_EQ(out.mid(3), target.mid(1)) << "then the picture's own segments";
        EXPECT_EQ(after, rest);
        const QByteArray& upright = out[2];
        ASSERT_EQ(upright.size(), exif.size());
        EXPECT_EQ(number(upright, 18, 2, intel), 1u) << "orientation";
        EXPECT_EQ(number(upright, 48, 4, intel), 1200u) << "pixels across";
        EXPECT_EQ(number(upright, 60, 2, intel), 1600u) << "pixels down";
        EXPECT_EQ(number(upright, 34, 4, intel), 0u) << "no directory after IFD0";
        EXPECT_EQ(upright.mid(10 + 98), QByteArray(9, '\0')) << "the thumbnail's bytes";
    }
}

TEST(KeptMetadata, OtherFilesAndFilesWithoutRecordsKeepNothing) {
    TempRoot root;
    EXPECT_TRUE(keptOf(root, pngImage()).IsEmpty());
    EXPECT_TRUE(keptOf(root, plainJpeg()).IsEmpty());
    EXPECT_TRUE(KeptMetadata::Of(*root.folder()->Child("missing.jpg")).IsEmpty());
    // A segment cut by the end of the file is left out.
    const QByteArray cut = QByteArray("\xff\xd8", 2) + exifSegment(turnedExif(false)).left(40);
    EXPECT_TRUE(keptOf(root, cut).IsEmpty());
    // Records are put only into a JPEG.
    const KeptMetadata kept = keptOf(root, jpegFile(exifSegment(turnedExif(false))));
    ASSERT_FALSE(kept.IsEmpty());
    EXPECT_EQ(kept.InsertedInto(pngImage(), QSize(4, 4)), pngImage());
}

// Offsets and counts that point outside the segment, or back into it, change nothing
// outside the segment and leave it of its size.
TEST(KeptMetadata, DamagedExifIsCarriedWithinItsOwnBytes) {
    const struct {
        const char* what;
        QByteArray tiff;
    } cases[] = {
        {"IFD0 beyond the segment", tiffHeader(4000)},
        {"no byte order", QByteArray("XX\0*", 4) + u32(8) + directory({{0x0112, 3, 1, u32(6)}}, 0)},
        {"only the header", QByteArray("MM")},
        {"a count of 65535 entries", tiffHeader(8) + u16(0xffff) + QByteArray(20, '\x11')},
        {"an EXIF directory beyond the segment",
         tiffHeader(8) + directory({{0x8769, 4, 1, u32(0xfffffff0)}}, 0)},
        {"IFD1 is IFD0", tiffHeader(8) + directory({{0x0112, 3, 1, u32(6)}}, 8)},
        {"a thumbnail running past the end",
         tiffHeader(8) + directory({}, 14) +
             directory({{0x0201, 4, 1, u32(40)}, {0x0202, 4, 1, u32(0xffffff00)}}, 0)},
        {"a SHORT orientation in a LONG", tiffHeader(8) + directory({{0x0112, 4, 1, u32(6)}}, 0)},
    };
    for (const auto& c : cases) {
        const QByteArray exif = exifSegment(c.tiff);
        const QByteArray upright = KeptMetadata::Upright(exif, QSize(70000, 10));
        EXPECT_EQ(upright.size(), exif.size()) << c.what;
    }
    // The pixels' height fits a SHORT, their width does not: the width stays as it was.
    const QByteArray exif =
        exifSegment(tiffHeader(8) + directory({{0x8769, 4, 1, u32(26)}}, 0) +
                    directory({{0xa002, 3, 1, u32(0x06400000)}, {0xa003, 3, 1, u32(0)}}, 0));
    const QByteArray upright = KeptMetadata::Upright(exif, QSize(70000, 10));
    EXPECT_EQ(number(upright, 26 + 2 + 8, 2, false), 1600u);
    EXPECT_EQ(number(upright, 26 + 2 + 12 + 8, 2, false), 10u);
}
