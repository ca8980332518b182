/*
 * Builds the bytes the metadata tests read, either by having Qt encode an image and exiftool tag
 * it, or by assembling segments by hand. The hand-made ones nest: u16 and u32 give the numbers,
 * directory and tiffHeader put them into a TIFF structure, and segment adds the marker and length
 * around an EXIF or IPTC payload. headerSegments and joinJpeg are a pair, so a JPEG can be cut up,
 * its segments changed, and the file put together again.
 */
#include "JpegFixtures.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

namespace fixtures {

static QByteArray encoded(const char* format, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return buffer.data();
}

QByteArray plainJpeg(int width, int height) {
    return encoded("JPEG", width, height);
}
QByteArray pngImage() {
    return encoded("PNG", 4, 4);
}

// exiftool's output; false when it did not run to a clean end.
static bool runExiftool(const QStringList& arguments, QByteArray* output = nullptr) {
    QProcess p;
    p.start(QStringLiteral("exiftool"), arguments);
    // waitForFinished also gives false when exiftool could not be started, so a machine without it
    // ends here too; the limit is 60 seconds.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    if (output) *output = p.readAllStandardOutput();
    return true;
}

bool exiftoolWrite(const QString& path, const QStringList& assignments) {
    QStringList arguments{QStringLiteral("-q"), QStringLiteral("-overwrite_original")};
    return runExiftool(arguments + assignments + QStringList{path});
}

QJsonObject exiftoolRawValues(const QString& path) {
    QByteArray json;
    // The result is dropped on purpose of the parse below: after a failed run json stays empty and
    // the caller gets an empty object.
    runExiftool({"-a", "-n", "-j", "-G1", path}, &json);
    return QJsonDocument::fromJson(json).array().at(0).toObject();
}

QList<QByteArray> headerSegments(const QByteArray& jpeg, QByteArray* rest) {
    QList<QByteArray> segments;
    qsizetype at = 2; // after the start of image
    while (at + 4 <= jpeg.size() && quint8(jpeg[at + 1]) != 0xda) {
        const int length = quint8(jpeg[at + 2]) << 8 | quint8(jpeg[at + 3]);
        // The length counts its own two bytes but not the marker's: 10 bytes of payload are stored
        // as 12 and take 14. mid() clips a segment that runs past the end.
        segments << jpeg.mid(at, 2 + length);
        at += 2 + length;
    }
    if (rest) *rest = jpeg.mid(at);
    return segments;
}

QByteArray joinJpeg(const QList<QByteArray>& segments, const QByteArray& rest) {
    return QByteArray("\xff\xd8", 2) + segments.join() + rest;
}

QByteArray u16(quint16 v, bool intel) {
    const char b[2] = {char(intel ? v : v >> 8), char(intel ? v >> 8 : v)};
    return QByteArray(b, 2);
}

QByteArray u32(quint32 v, bool intel) {
    return intel ? u16(quint16(v), true) + u16(quint16(v >> 16), true)
                 : u16(quint16(v >> 16)) + u16(quint16(v));
}

// n entries take 2 + 12n + 4 bytes, which callers rely on for their offsets; so a field is padded
// or cut to exactly 4 bytes.
QByteArray directory(const QList<Entry>& entries, quint32 next, bool intel) {
    QByteArray d = u16(quint16(entries.size()), intel);
    for (const Entry& e : entries)
        d += u16(e.tag, intel) + u16(e.type, intel) + u32(e.count, intel) +
             e.field.leftJustified(4, '\0', true);
    return d + u32(next, intel);
}

QByteArray tiffHeader(quint32 ifd0Offset, bool intel) {
    return QByteArray(intel ? "II" : "MM") + u16(42, intel) + u32(ifd0Offset, intel);
}

QByteArray segment(quint16 marker, const QByteArray& payload) {
    return u16(marker) + u16(quint16(payload.size() + 2)) + payload;
}

QByteArray exifSegment(const QByteArray& tiff) {
    return segment(0xffe1, QByteArray("Exif\0\0", 6) + tiff);
}

QByteArray iptcSegment(const QList<Dataset>& datasets, const QByteArray& resourcesBefore) {
    QByteArray block;
    for (const Dataset& d : datasets)
        block +=
            QByteArray(1, '\x1c') + char(d.record) + char(d.number) + u16(quint16(d.data.size())) + d.data;
    QByteArray resource = "8BIM" + u16(0x0404) + QByteArray(2, '\0') + u32(quint32(block.size())) + block;
    // The padding byte is not counted in the resource's size, which was written above.
    if (block.size() % 2) resource += '\0';
    return segment(0xffed, QByteArray("Photoshop 3.0\0", 14) + resourcesBefore + resource);
}

QByteArray jpegFile(const QByteArray& segments) {
    return QByteArray("\xff\xd8", 2) + segments + segment(0xffda, QByteArray(10, '\x01')) +
           QByteArray(64, '\x55') + QByteArray("\xff\xd9", 2);
}

namespace {
constexpr int kFullPayload = 0xffff - 2; // a segment's length counts itself
} // namespace

QByteArray emptyDatasetsJpeg(int segments) {
    // The identifier, the resource's own 12 bytes and its datasets fill the segment.
    const int datasets = (kFullPayload - 14 - 12) / 5;
    // 65507 bytes are left for 13101 datasets; these take 65505, and with the padding byte the
    // payload is 65532, within the limit of 65533.
    const QByteArray segment = iptcSegment(QList<Dataset>(datasets, Dataset{2, 25, {}}));
    QByteArray rest;
    const QList<QByteArray> own = headerSegments(plainJpeg(64, 64), &rest);
    QList<QByteArray> all(segments, segment);
    return joinJpeg(own + all, rest);
}

QByteArray sharedTextExifJpeg(int entries) {
    const quint32 textAt = 8 + 2 + 12 * quint32(entries) + 4;
    // With 10 entries the text starts at 134 and is 65393 bytes long. The subtraction is unsigned,
    // so at most 5459 entries leave room for a text.
    const quint32 textLength = kFullPayload - 6 - textAt; // after the EXIF identifier
    QList<Entry> many;
    for (int i = 0; i < entries; ++i)
        many << Entry{0x010e, 2, textLength, u32(textAt)}; // ImageDescription, text
    const QByteArray tiff =
        tiffHeader(8) + directory(many, 0) + QByteArray(int(textLength) - 1, 'd') + QByteArray(1, '\0');
    QByteArray rest;
    const QList<QByteArray> own = headerSegments(plainJpeg(64, 64), &rest);
    return joinJpeg(QList<QByteArray>{exifSegment(tiff)} + own, rest);
}

} // namespace fixtures
