#pragma once
// JPEG files carrying marker segments as cameras and editors write them, and as many more
// as asked: an EXIF record with an orientation tag first, then APP1 (XMP), APP2 (ICC) and
// comment segments of 64 KB each, before the picture's own segments.
#include <QByteArray>
#include <QIODevice>

// An EXIF segment (APP1) whose record holds only an orientation tag (1 to 8), in its first
// directory, in big-endian byte order.
inline QByteArray exifSegment(int orientation) {
    QByteArray tiff("MM\0*\0\0\0\x08", 8);
    tiff.append(QByteArray("\0\x01", 2));                   // one entry
    tiff.append(QByteArray("\x01\x12\0\x03\0\0\0\x01", 8)); // orientation, one short
    tiff.append(char(orientation >> 8)).append(char(orientation)).append(2, '\0');
    tiff.append(4, '\0'); // no next directory
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    segment.append(char((payload.size() + 2) >> 8)).append(char((payload.size() + 2) & 0xFF));
    return segment + payload;
}

// Writes `jpeg` (a whole file) with `orientation`'s EXIF segment and about `extraBytes` of
// full APP1, APP2 and comment segments, in turn, put after its start marker. False when
// the device takes less than all.
inline bool writeWithSegments(QIODevice& out, const QByteArray& jpeg, int orientation, qint64 extraBytes) {
    constexpr int kSegment = 65535; // marker and length included
    static const char* const kKinds[] = {"\xFF\xE1http://ns.adobe.com/xap/1.0/", "\xFF\xE2ICC_PROFILE",
                                         "\xFF\xFE"};
    bool whole = out.write(jpeg.left(2)) == 2 && out.write(exifSegment(orientation)) > 0;
    for (qint64 written = 0, i = 0; whole && written < extraBytes; written += kSegment, ++i) {
        const QByteArray kind(kKinds[i % 3]);
        QByteArray segment = kind.left(2) + QByteArray("\xFF\xFD", 2) + kind.mid(2);
        segment = segment.leftJustified(kSegment, char('a' + i % 26));
        whole = out.write(segment) == kSegment;
    }
    return whole && out.write(jpeg.mid(2)) == jpeg.size() - 2;
}
