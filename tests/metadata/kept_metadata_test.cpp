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

TEST(KeptMetadata, IFD0SaysThePixelsSizeAsTheExifDirectoryDoes) {
    for (const bool intel : {false, true}) {
        SCOPED_TRACE(intel ? "intel" : "motorola");
        // IFD0 at 8: width as a SHORT, height as a LONG, the EXIF directory at 50 (8 + 2 +
        // 3 entries + 4) with the pixels' sizes.
        const QByteArray exif = exifSegment(
            tiffHeader(8, intel) +
            directory({{0x0100, 3, 1, u16(4000, intel) + QByteArray(2, '\0')},
                       {0x0101, 4, 1, u32(3000, intel)},
                       {0x8769, 4, 1, u32(50, intel)}},
                      0, intel) +
            directory({{0xa002, 4, 1, u32(4000, intel)}, {0xa003, 4, 1, u32(3000, intel)}}, 0, intel));
        const QByteArray upright = KeptMetadata::Upright(exif, QSize(3000, 4000));
        EXPECT_EQ(number(upright, 8 + 2 + 8, 2, intel), 3000u) << "IFD0's width";
        EXPECT_EQ(number(upright, 8 + 2 + 12 + 8, 4, intel), 4000u) << "IFD0's height";
        EXPECT_EQ(number(upright, 50 + 2 + 8, 4, intel), 3000u) << "the EXIF directory's width";
        EXPECT_EQ(number(upright, 50 + 2 + 12 + 8, 4, intel), 4000u) << "the EXIF directory's height";
    }
}

namespace {

// An image resource as Photoshop writes one: its name and its data each padded to an even
// length.
QByteArray resource(quint16 id, const QByteArray& name, const QByteArray& data) {
    QByteArray r = "8BIM" + u16(id) + char(name.size()) + name;
    if (r.size() % 2) r += '\0';
    r += u32(quint32(data.size())) + data;
    if (data.size() % 2) r += '\0';
    return r;
}

} // namespace

TEST(KeptMetadata, TheImageResourcesLoseThePhotoshopThumbnailsOnlyAndNothingAfterADamagedOne) {
    const QByteArray info = resource(0x03ed, "", QByteArray(16, 'i'));
    const QByteArray iptc = resource(0x0404, "", QByteArray("\x1c\x02\x19\x00\x05plage", 10));
    const QByteArray digest = resource(0x0425, "md5", QByteArray(16, 'd'));
    const QByteArray oldThumbnail = resource(0x0409, "", QByteArray(9, 't'));
    const QByteArray thumbnail = resource(0x040c, "thumb", QByteArray(301, 'T'));
    const QByteArray lastUnpadded = resource(0x0425, "", QByteArray(15, 'd')).chopped(1);
    const QByteArray damaged = "8BIM" + u16(0x0404) + QByteArray(2, '\0') + u32(500) + QByteArray(20, 'x');
    const struct {
        const char* what;
        QByteArray resources, kept;
    } cases[] = {
        {"thumbnails among others", info + oldThumbnail + iptc + thumbnail + digest, info + iptc + digest},
        {"only thumbnails", thumbnail + oldThumbnail, {}},
        {"no thumbnail", info + iptc, info + iptc},
        {"the last one's padding missing", iptc + lastUnpadded, iptc + lastUnpadded},
        {"a resource running past the end", info + damaged + thumbnail, info},
        {"bytes that are no resource", info + "junk and a thumbnail" + thumbnail, info},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeptMetadata::WithoutThumbnails(c.resources), c.kept) << c.what;
}

TEST(KeptMetadata, ResourcesCutIntoSegmentsAreCarriedInOneWhereTheFirstWas) {
    TempRoot root;
    const QByteArray iptc = resource(0x0404, "", QByteArray("\x1c\x02\x19\x00\x05plage", 10));
    const QByteArray thumbnail = resource(0x040c, "", QByteArray(4000, 'T'));
    const QByteArray resources = iptc + thumbnail + resource(0x03ed, "", QByteArray(16, 'i'));
    const QByteArray identifier("Photoshop 3.0\0", 14);
    // Cut inside the thumbnail, as Photoshop cuts a block larger than a segment.
    const QByteArray first = segment(0xffed, identifier + resources.left(1000));
    const QByteArray second = segment(0xffed, identifier + resources.mid(1000));
    const QByteArray exif = exifSegment(tiffHeader(8) + directory({}, 0));
    const KeptMetadata kept = keptOf(root, jpegFile(segment(0xffe0, "JFIF") + first + exif + second));
    const QList<QByteArray> out = headerSegments(kept.InsertedInto(plainJpeg(), QSize(8, 8)));
    ASSERT_GE(out.size(), 3);
    EXPECT_EQ(out[1], segment(0xffed, identifier + iptc + resource(0x03ed, "", QByteArray(16, 'i'))));
    EXPECT_EQ(out[2], exif);
    EXPECT_NE(quint8(out[3][1]), 0xed) << "no second IPTC segment";
}
