#pragma once
// Test files for the metadata reader: real JPEG files tagged by exiftool, and small
// hand-made segments for the malformed cases.
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace fixtures {

// A small real JPEG image (JFIF, no metadata) as Qt writes it.
QByteArray plainJpeg(int width = 8, int height = 8);
QByteArray pngImage();

// Runs exiftool on a file with tag assignments; true when it wrote the file.
bool exiftoolWrite(const QString& path, const QStringList& assignments);
// exiftool's raw values of a file (-a -n -j -G1), e.g. "IFD0:Make" or "ExifIFD:FNumber".
QJsonObject exiftoolRawValues(const QString& path);

// The marker segments of a JPEG file before the image data; `rest` gets the rest.
QList<QByteArray> headerSegments(const QByteArray& jpeg, QByteArray* rest = nullptr);
QByteArray joinJpeg(const QList<QByteArray>& segments, const QByteArray& rest);

// Numbers and structures in a byte order (intel: least significant byte first).
QByteArray u16(quint16 v, bool intel = false);
QByteArray u32(quint32 v, bool intel = false);

struct Entry {
    quint16 tag;
    quint16 type;
    quint32 count;
    QByteArray field; // the 4 bytes of the value field (value or offset)
};
QByteArray directory(const QList<Entry>& entries, quint32 next, bool intel = false);
QByteArray tiffHeader(quint32 ifd0Offset, bool intel = false);

QByteArray segment(quint16 marker, const QByteArray& payload);
QByteArray exifSegment(const QByteArray& tiff);
struct Dataset {
    quint8 record;
    quint8 number;
    QByteArray data;
};
QByteArray iptcSegment(const QList<Dataset>& datasets, const QByteArray& resourcesBefore = {});
// Start of image, the segments, a start of scan with some image bytes, end of image.
QByteArray jpegFile(const QByteArray& segments);

// A real small JPEG carrying `segments` IPTC segments of 64 KB, each holding nothing but
// empty datasets of 5 bytes (record 2, keywords), some 13,100 a segment.
QByteArray emptyDatasetsJpeg(int segments);
// A real small JPEG whose EXIF segment of 64 KB holds one directory of `entries` text
// entries, each naming the same text, which fills the rest of the segment.
QByteArray sharedTextExifJpeg(int entries);

} // namespace fixtures
