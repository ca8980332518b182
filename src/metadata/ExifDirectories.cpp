// The EXIF segment: its TIFF header and up to four image file directories (IFD0, the
// EXIF sub-directory, IFD1 and the interoperability directory). Offsets count from the
// TIFF header; every read stays inside the segment's bytes.
#include "framework/base/EventLoop.h"
#include "framework/base/Text.h"
#include "metadata/IPTCpicture.h"
#include "metadata/SegmentBytes.h"
#include "metadata/SegmentWalk.h"

using ExifLayout::kEntrySize;
using ExifLayout::kMaxEntries;

namespace {

constexpr quint16 kInteroperabilityOffsetTag = 0xa005;

QString footer(const char* directory) {
    const QString stars(31, QLatin1Char('*'));
    return stars + "End of " + QLatin1String(directory) + stars;
}

// The value field as eight hexadecimal digits, in file order.
QByteArray valueFieldDigits(const SegmentBytes& tiff, qint64 position) {
    return tiff.bytes(position, 4).leftJustified(4, '\0').toHex();
}

// A directory offset read back from the decimal text the formatting stored; -1 when the
// text is no offset at all.
qint64 storedOffset(const QVariant& text) {
    const double v = fw::Val(text.toString());
    return v >= 0 && v <= 4294967295.0 ? qint64(v) : -1;
}

} // namespace

bool IPTCpicture::readExifSegment(const QByteArray& tiffData, fw::Dictionary& result, QString& log) {
    const bool intel = tiffData.left(2).compare("II", Qt::CaseInsensitive) == 0;
    const SegmentBytes tiff(tiffData, intel);
    // Reads one directory and closes its block in the log; false when the walk stops there.
    bool tooLarge = false;
    auto read = [&](qint64 position, const char* name, quint32* interoperabilityOffset = nullptr) {
        const DirectoryRead outcome = readDirectory(tiff, position, result, log, interoperabilityOffset);
        if (outcome == DirectoryRead::Read) log += footer(name) + kEndOfLine;
        tooLarge = outcome == DirectoryRead::TooLarge;
        return outcome == DirectoryRead::Read; // a reading stopped by its bound reads no more
    };

    // An IFD0 offset inside the 8-byte header means "right after the header".
    const qint64 ifd0 = qMax<qint64>(tiff.uint32(4), 8);
    if (!read(ifd0, "IFD0")) return !tooLarge;
    const QVariant exifOffset = result.Value(QStringLiteral("exifoffset"));
    if (!exifOffset.isValid()) return true;
    const qint64 subIfd = storedOffset(exifOffset);
    const quint32 ifd1 = tiff.uint32(ifd0 + 2 + qint64(tiff.uint16(ifd0)) * kEntrySize);
    quint32 interoperability = 0;
    if (subIfd == 0 || !read(subIfd, "SubIFD", &interoperability)) return !tooLarge;
    if (ifd1 == 0 || !read(ifd1, "IFD1")) return !tooLarge;
    if (interoperability == 0 || !read(interoperability, "interOperabilityIFD")) return !tooLarge;
    return true;
}

IPTCpicture::DirectoryRead IPTCpicture::readDirectory(const SegmentBytes& tiff, qint64 position,
                                                      fw::Dictionary& result, QString& log,
                                                      quint32* interoperabilityOffset) {
    // Crafted offsets may point two directories at one place: each is read once at most.
    if (visitedDirectories_.contains(position)) return DirectoryRead::Skipped;
    visitedDirectories_.append(position);

    const int count = tiff.uint16(position);
    if (count > kMaxEntries) return DirectoryRead::TooLarge;
    const bool intel = tiff.littleEndian();
    qint64 entry = position + 2;
    // Entries cut off by the end of the segment are not read.
    for (int i = 0; i < count && tiff.holds(entry, kEntrySize); ++i, entry += kEntrySize) {
        const quint16 tag = tiff.uint16(entry);
        const QString tagCode = Hex2(tag >> 8) + Hex2(tag & 0xff);
        const QString name = LookupTag(tagCode);
        const quint16 type = tiff.uint16(entry + 2);
        const qint64 length =
            qint64(tiff.uint32(entry + 4)) * LookUpType(Hex2(type >> 8) + Hex2(type & 0xff));
        QString typeName = JType;

        const bool inValueField = length <= 4;
        // A longer value stands at its offset; what lies beyond the segment is not there.
        QByteArray value =
            inValueField ? valueFieldDigits(tiff, entry + 8) : tiff.bytes(tiff.uint32(entry + 8), length);
        const QString text = FormatData(typeName, tagCode, intel, value, inValueField);
        if (!record(result, log, name, &typeName, text)) return DirectoryRead::Stopped;
        if (tag == kInteroperabilityOffsetTag && interoperabilityOffset)
            *interoperabilityOffset = tiff.uint32(entry + 8);
        fw::backgroundTask();
    }
    return DirectoryRead::Read;
}
