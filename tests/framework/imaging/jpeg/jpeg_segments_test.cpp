// A JPEG's marker segments, however many a camera or an editor wrote, are neither held nor
// read through: the orientation is read from the first EXIF segment, within its 64 KB, by
// the framework's own reader, and every other segment is seeked over.
#include "framework/base/ExifOrientation.h"
#include "framework/imaging/Picture.h"
#include "framework/imaging/jpeg/JPEGReader.h"
#include "support/JpegSegments.h"
#include "support/PictureFixtures.h"
#include "support/TempRoot.h"

#include <QBuffer>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace fw;

namespace {

// A device that counts the bytes read from it.
class CountingBuffer : public QBuffer {
public:
    using QBuffer::QBuffer;
    qint64 read = 0;

protected:
    qint64 readData(char* data, qint64 size) override {
        const qint64 n = QBuffer::readData(data, size);
        read += std::max<qint64>(n, 0);
        return n;
    }
};

// An EXIF record from its TIFF header: directories of (tag, type, count, value) entries,
// each pointing at the next, in `little` or big-endian byte order; `next` replaces the
// first directory's pointer to the second.
QByteArray tiffRecord(bool little, const std::vector<std::vector<std::array<quint32, 4>>>& directories,
                      qint64 next = -1) {
    QByteArray b(little ? "II" : "MM");
    const auto put = [&](quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.append(char(little ? v >> (8 * i) : v >> (8 * (bytes - 1 - i))));
    };
    put(42, 2);
    put(8, 4);
    for (size_t d = 0; d < directories.size(); ++d) {
        put(quint32(directories[d].size()), 2);
        for (const auto& [tag, type, count, value] : directories[d]) {
            put(tag, 2), put(type, 2), put(count, 4);
            put(value, type == 3 ? 2 : 4);
            if (type == 3) put(0, 2);
        }
        const quint32 following = d + 1 < directories.size() ? quint32(b.size() + 4) : 0;
        put(d == 0 && next >= 0 ? quint32(next) : following, 4);
    }
    return b;
}

} // namespace

// The first orientation tag of the record's directories, followed forward only; nothing
// where the tag or its directories are not as the format has them.
TEST(JpegSegments, TheOrientationIsTheRecordsFirstWellFormedTag) {
    const std::array<quint32, 4> size{0x0100, 4, 1, 640}, turned{0x0112, 3, 1, 6};
    const struct {
        const char* name;
        QByteArray record;
        int orientation;
    } cases[] = {
        {"big-endian", tiffRecord(false, {{size, turned}}), 6},
        {"little-endian", tiffRecord(true, {{{0x0112, 3, 1, 8}}}), 8},
        {"in the second directory", tiffRecord(true, {{size}, {{0x0112, 3, 1, 3}}}), 3},
        {"the first of two tags", tiffRecord(true, {{turned, {0x0112, 3, 1, 8}}}), 6},
        {"a long", tiffRecord(true, {{{0x0112, 4, 1, 6}}}), 0},
        {"two values", tiffRecord(true, {{{0x0112, 3, 2, 6}}}), 0},
        {"beyond 8", tiffRecord(true, {{{0x0112, 3, 1, 9}}}), 0},
        {"a second directory back on the first", tiffRecord(true, {{size}, {turned}}, 8), 0},
        {"cut inside its entry", tiffRecord(true, {{size, turned}}).left(28), 0},
        {"a directory beyond the record", tiffRecord(true, {{size}, {turned}}, 60000), 0},
        {"no TIFF", QByteArray("XX\0*\0\0\0\x08", 8), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExifOrientation(c.record), c.orientation) << c.name;
}

// The first EXIF segment tells, after segments of other kinds and before any other EXIF
// segment; reading the header reads a few hundred KB of a file of 16 MB of segments, and
// the photo opens upright, whole and reduced.
TEST(JpegSegments, APhotoCarryingManySegmentsOpensUprightReadingOnlyItsHeader) {
    TempRoot root;
    // A portrait stored lying on its side, as a camera held on its side stores it (tag 6).
    const QByteArray stored =
        encodedPicture(quadrantPicture(48, 64).transformed(QTransform().rotate(270)), "JPEG");
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(writeWithSegments(out, stored.left(2) + exifSegment(8) + stored.mid(2), 6, 16 << 20));
    out.close();
    const QByteArray xmp = "http://ns.adobe.com/xap/1.0/";
    bytes.insert(2, QByteArray("\xFF\xE1\x00", 3) + char(xmp.size() + 2) + xmp); // before the first EXIF one

    CountingBuffer device(&bytes);
    device.open(QIODevice::ReadOnly | QIODevice::Unbuffered); // as photo files are read
    const JPEGHeader header = ReadJPEGHeader(device);
    EXPECT_EQ(header.size, QSize(64, 48));
    EXPECT_EQ(header.orientation, 6);
    EXPECT_LT(device.read, 512 * 1024) << "of " << bytes.size() << " bytes";

    const FolderItem file(root.write("segments.jpg", bytes).toStdString());
    const PicturePtr whole = Picture::Open(file), reduced = Picture::Open(file, QSize(24, 32));
    ASSERT_TRUE(whole && reduced);
    EXPECT_EQ(whole->image().size(), QSize(48, 64));
    EXPECT_TRUE(showsQuadrantsUpright(whole->image()));
    EXPECT_TRUE(showsQuadrantsUpright(reduced->image()));
}
