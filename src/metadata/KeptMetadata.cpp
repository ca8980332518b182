#include "metadata/KeptMetadata.h"

#include "framework/base/Streams.h"
#include "metadata/SegmentWalk.h"

using ExifLayout::kEntrySize;
using ExifLayout::kMaxEntries;

namespace {

constexpr quint16 kImageWidth = 0x0100;
constexpr quint16 kImageLength = 0x0101;
constexpr quint16 kOrientation = 0x0112;
constexpr quint16 kExifDirectory = 0x8769;
constexpr quint16 kPixelXDimension = 0xa002;
constexpr quint16 kPixelYDimension = 0xa003;
constexpr quint16 kThumbnailOffset = 0x0201;
constexpr quint16 kThumbnailLength = 0x0202;
constexpr quint16 kShort = 3, kLong = 4;

// The TIFF structure of an EXIF segment, read and written in place within its bytes: a
// position outside them reads as 0 and is never written.
class TiffBytes {
public:
    TiffBytes(QByteArray& segment, qint64 start) : data_(segment), start_(start) {
        littleEndian_ = data_.mid(start_, 2) == "II";
    }
    bool holds(qint64 at, qint64 count) const {
        return at >= 0 && count >= 0 && start_ + at + count <= data_.size();
    }
    quint32 read(qint64 at, int width) const {
        if (!holds(at, width)) return 0;
        quint32 v = 0;
        for (int i = 0; i < width; ++i) {
            const quint32 byte = quint8(data_[start_ + at + i]);
            v |= byte << (littleEndian_ ? 8 * i : 8 * (width - 1 - i));
        }
        return v;
    }
    void write(qint64 at, int width, quint32 value) {
        if (!holds(at, width)) return;
        for (int i = 0; i < width; ++i)
            data_[start_ + at + i] = char(value >> (littleEndian_ ? 8 * i : 8 * (width - 1 - i)));
    }
    void clear(qint64 at, qint64 count) {
        if (at < 0 || count <= 0 || at >= size()) return;
        data_.replace(start_ + at, qMin(count, size() - at), QByteArray(qMin(count, size() - at), '\0'));
    }
    qint64 size() const { return data_.size() - start_; }

private:
    QByteArray& data_;
    qint64 start_;
    bool littleEndian_ = false;
};

struct Entry {
    quint16 tag, type;
    qint64 value; // where the value field is
};

// The entries of the directory at `at` that lie whole in the bytes, and where the offset
// of the next directory is; none when the directory is not there.
QList<Entry> entriesOf(const TiffBytes& tiff, qint64 at, qint64* next = nullptr) {
    QList<Entry> entries;
    if (at <= 0 || !tiff.holds(at, 2)) return entries;
    const int count = qMin(int(tiff.read(at, 2)), kMaxEntries);
    for (int i = 0; i < count && tiff.holds(at + 2 + qint64(i) * kEntrySize, kEntrySize); ++i) {
        const qint64 e = at + 2 + qint64(i) * kEntrySize;
        entries.append({quint16(tiff.read(e, 2)), quint16(tiff.read(e + 2, 2)), e + 8});
    }
    if (next) *next = at + 2 + qint64(count) * kEntrySize;
    return entries;
}

// A number of one SHORT or LONG value field, where it fits its type.
void setNumber(TiffBytes& tiff, const Entry& entry, qint64 value) {
    if (entry.type == kShort && value <= 0xffff) tiff.write(entry.value, 2, quint32(value));
    if (entry.type == kLong && value <= 0xffffffffLL) tiff.write(entry.value, 4, quint32(value));
}

} // namespace

QByteArray KeptMetadata::Upright(QByteArray segment, const QSize& pixels) {
    using namespace JpegMarkers;
    const qint64 tiffStart = 4 + kExifIdentifier.size();
    const QByteArray byteOrder = segment.mid(tiffStart, 2);
    if (segment.mid(4, kExifIdentifier.size()) != kExifIdentifier || (byteOrder != "II" && byteOrder != "MM"))
        return segment;
    TiffBytes tiff(segment, tiffStart);
    qint64 nextAt = 0;
    const qint64 first = tiff.read(4, 4);
    qint64 exifAt = 0;
    for (const Entry& e : entriesOf(tiff, first, &nextAt)) {
        if (e.tag == kOrientation) setNumber(tiff, e, 1);
        if (e.tag == kImageWidth) setNumber(tiff, e, pixels.width());
        if (e.tag == kImageLength) setNumber(tiff, e, pixels.height());
        if (e.tag == kExifDirectory && e.type == kLong) exifAt = tiff.read(e.value, 4);
    }
    if (exifAt != first)
        for (const Entry& e : entriesOf(tiff, exifAt)) {
            if (e.tag == kPixelXDimension) setNumber(tiff, e, pixels.width());
            if (e.tag == kPixelYDimension) setNumber(tiff, e, pixels.height());
        }
    // The thumbnail's bytes go, and the directory that names them is no longer linked.
    const qint64 second = nextAt > 0 ? tiff.read(nextAt, 4) : 0;
    if (second != 0 && second != first && second != exifAt) {
        qint64 offset = -1, length = 0;
        for (const Entry& e : entriesOf(tiff, second)) {
            if (e.tag == kThumbnailOffset) offset = tiff.read(e.value, 4);
            if (e.tag == kThumbnailLength) length = tiff.read(e.value, 4);
        }
        tiff.clear(offset, length);
        tiff.write(nextAt, 4, 0);
    }
    return segment;
}

namespace {

// The signatures of the image resources Photoshop writes; "8BIM" is nearly every one.
bool resourceSignature(const QByteArray& bytes) {
    return bytes == "8BIM" || bytes == "PHUT" || bytes == "AgHg" || bytes == "DCSR" || bytes == "MeSa";
}

quint32 big(const QByteArray& bytes, qint64 at, int width) {
    quint32 v = 0;
    for (int i = 0; i < width; ++i)
        v = v << 8 | quint8(bytes[at + i]);
    return v;
}

// The segments that carry `resources` (an image-resource block), each opened by the
// Photoshop identifier and as full as a segment may be.
QByteArray resourceSegments(const QByteArray& resources) {
    using namespace JpegMarkers;
    const qint64 perSegment = 0xffff - 2 - kPhotoshopIdentifier.size();
    QByteArray segments;
    for (qint64 at = 0; at < resources.size(); at += perSegment) {
        const QByteArray part = resources.mid(at, perSegment);
        const qint64 length = 2 + kPhotoshopIdentifier.size() + part.size();
        segments.append(char(kApp13 >> 8)).append(char(kApp13 & 0xff));
        segments.append(char(length >> 8)).append(char(length & 0xff));
        segments.append(kPhotoshopIdentifier).append(part);
    }
    return segments;
}

} // namespace

QByteArray KeptMetadata::WithoutThumbnails(const QByteArray& resources) {
    QByteArray kept;
    qint64 at = 0;
    while (at + 12 <= resources.size() && resourceSignature(resources.mid(at, 4))) {
        const quint16 id = quint16(big(resources, at + 4, 2));
        const qint64 name = quint8(resources[at + 6]);
        const qint64 sizeAt = at + 6 + ((1 + name + 1) & ~qint64(1)); // the name padded to even
        if (sizeAt + 4 > resources.size()) break;
        const qint64 size = big(resources, sizeAt, 4);
        const qint64 dataEnd = sizeAt + 4 + size;
        if (dataEnd > resources.size()) break;
        // Padded to even; the last one's padding may be missing.
        const qint64 end = qMin(dataEnd + (size & 1), qint64(resources.size()));
        if (id != kThumbnailResource && id != kOldThumbnailResource) kept += resources.mid(at, end - at);
        at = end;
    }
    // What follows a damaged resource is not read: it is left out, thumbnails and all.
    return kept;
}

KeptMetadata KeptMetadata::Of(const fw::FolderItem& file) {
    using namespace JpegMarkers;
    KeptMetadata kept;
    auto stream = fw::BinaryStream::Open(file);
    if (!stream) return kept;
    FileWindow window(*stream);
    bool exifFound = false;
    qint64 total = 0;
    // The image resources of every IPTC segment, one block cut into segments, go where the
    // first of them was.
    qsizetype resourcesAt = -1;
    QByteArray resources;
    WalkSegments(window, [&](const JpegSegment& segment) {
        const QByteArray head = window.bytes(segment.payloadStart, kPhotoshopIdentifier.size());
        const bool exif = segment.marker == kApp1 && !exifFound && head.startsWith(kExifIdentifier);
        const bool iptc = segment.marker == kApp13 && head.startsWith(kPhotoshopIdentifier);
        if (!exif && !iptc) return true;
        const qint64 size = segment.end - segment.start;
        // A segment cut by the end of the file is not kept.
        if (total + size > kMaxBytes || segment.end > window.length()) return true;
        total += size;
        if (exif) {
            exifFound = true;
            kept.segments_.append(window.bytes(segment.start, size));
            return true;
        }
        if (resourcesAt < 0) {
            resourcesAt = kept.segments_.size();
            kept.segments_.append(QByteArray());
        }
        const qint64 at = segment.payloadStart + kPhotoshopIdentifier.size();
        resources += window.bytes(at, segment.end - at);
        return true;
    });
    stream->Close();
    if (resourcesAt >= 0) {
        // Without the thumbnails of the photo as it was.
        kept.segments_[resourcesAt] = resourceSegments(WithoutThumbnails(resources));
        if (kept.segments_[resourcesAt].isEmpty()) kept.segments_.removeAt(resourcesAt);
    }
    return kept;
}

QByteArray KeptMetadata::InsertedInto(const QByteArray& jpeg, const QSize& pixels) const {
    using namespace JpegMarkers;
    const auto markerAt = [&](qint64 at) {
        return at + 1 < jpeg.size() ? quint16(quint8(jpeg[at]) << 8 | quint8(jpeg[at + 1])) : 0;
    };
    if (segments_.isEmpty() || markerAt(0) != kStartOfImage) return jpeg;
    qint64 at = 2;
    if (markerAt(at) == kApp0) at += 2 + markerAt(at + 2);
    if (at > jpeg.size()) return jpeg;
    QByteArray records;
    for (const QByteArray& segment : segments_)
        records += segment.startsWith("\xff\xe1") ? Upright(segment, pixels) : segment;
    QByteArray out;
    out.reserve(jpeg.size() + records.size());
    out.append(jpeg.constData(), at);
    out.append(records);
    out.append(jpeg.constData() + at, jpeg.size() - at);
    return out;
}
