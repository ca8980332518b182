#include "framework/imaging/PictureFormat.h"

#include "framework/imaging/TIFFJPEGStreams.h"

#include <QFile>
#include <QtEndian>
#include <optional>

namespace fw {

namespace {

struct Signature {
    int at;
    QByteArray bytes;
    PictureFormat format;
};

// A PICT file: 512 bytes its creator uses as it likes, the picture's length and frame,
// then the version opcode of a version 2 picture or of a version 1 one.
bool isPict(const QByteArray& head) {
    if (head.size() < kPictureSignatureBytes) return false;
    const QByteArray version = head.mid(522, 4);
    return version == QByteArray("\x00\x11\x02\xFF", 4) || version.startsWith(QByteArray("\x11\x01", 2));
}

quint16 read16(const uchar* p, bool little) {
    return little ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
}
quint32 read32(const uchar* p, bool little) {
    return little ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
}

// A number of a TIFF directory entry as the library's TIFF reader takes it: one value of
// an integer type, which stands in the entry (types of eight bytes, which do not, are
// not taken here); nothing for another type or count, or a negative value.
std::optional<quint32> tiffNumber(const uchar* entry, bool little) {
    if (read32(entry + 4, little) != 1) return std::nullopt;
    const uchar* value = entry + 8;
    qint64 number;
    switch (read16(entry + 2, little)) {
    case 1: // byte
        number = value[0];
        break;
    case 6: // signed byte
        number = qint8(value[0]);
        break;
    case 3: // short
        number = read16(value, little);
        break;
    case 8: // signed short
        number = qint16(read16(value, little));
        break;
    case 4:  // long
    case 13: // directory offset
        number = read32(value, little);
        break;
    case 9: // signed long
        number = qint32(read32(value, little));
        break;
    default:
        return std::nullopt;
    }
    if (number < 0) return std::nullopt;
    return quint32(number);
}

// The first directory of a TIFF file, its size and orientation read as the library reads
// them, so that the size charged is the size decoded: a tag repeated counts by its first
// entry; a size of another type or count makes the directory unreadable, an orientation
// of another type or count is no orientation, one beyond 1 to 8 unreadable.
StoredHeader tiffHeader(QIODevice& device) {
    StoredHeader header;
    if (!device.seek(0)) return header;
    const QByteArray start = device.read(8);
    if (start.size() < 8) return header;
    const auto* s = reinterpret_cast<const uchar*>(start.constData());
    const bool little = s[0] == 'I';
    const quint32 directory = read32(s + 4, little);
    if (directory < 8 || !device.seek(directory)) return header;
    const QByteArray countBytes = device.read(2);
    if (countBytes.size() < 2) return header;
    const int count = read16(reinterpret_cast<const uchar*>(countBytes.constData()), little);
    constexpr int kMaxEntries = 1024; // a real directory holds a few dozen tags
    if (count < 1 || count > kMaxEntries) return header;
    const QByteArray entries = device.read(qint64(count) * 12);
    if (entries.size() < count * 12) return header;
    enum Field { Width, Height, Orientation, Compression };
    bool seen[4] = {};
    std::optional<quint32> value[4];
    TIFFJPEGLayout jpeg;
    jpeg.little = little;
    for (int i = 0; i < count; ++i) {
        const auto* e = reinterpret_cast<const uchar*>(entries.constData()) + i * 12;
        const quint16 tag = read16(e, little);
        if (TIFFArray* array = tag == 273   ? &jpeg.stripOffsets
                               : tag == 279 ? &jpeg.stripByteCounts
                               : tag == 324 ? &jpeg.tileOffsets
                               : tag == 325 ? &jpeg.tileByteCounts
                               : tag == 347 ? &jpeg.tables
                                            : nullptr) {
            if (array->count == 0)
                *array = {read16(e + 2, little), read32(e + 4, little), {e[8], e[9], e[10], e[11]}};
            continue;
        }
        const int field = tag == 256   ? Width
                          : tag == 257 ? Height
                          : tag == 274 ? Orientation
                          : tag == 259 ? Compression
                                       : -1;
        if (field < 0 || seen[field]) continue;
        seen[field] = true;
        value[field] = tiffNumber(e, little);
    }
    const quint32 orientation = value[Orientation].value_or(1);
    if (!value[Width] || !value[Height] || orientation < 1 || orientation > 8) return header;
    if (*value[Width] < 1 || *value[Height] < 1 || *value[Width] > INT_MAX || *value[Height] > INT_MAX)
        return header;
    // Strips and tiles of JPEG streams are charged before the library decodes any of them.
    constexpr quint32 kJPEGCompression = 7;
    if (value[Compression] == kJPEGCompression) {
        EmbeddedJPEGs charge;
        ChargeTIFFJPEGStreams(device, jpeg, charge);
        if (charge.Current() == EmbeddedJPEGs::Verdict::Refused) return header;
        header.jpegWork = charge.Work();
        header.jpegLibraryBytes = charge.LibraryBytes();
    }
    header.size = QSize(int(*value[Width]), int(*value[Height]));
    header.turned = orientation >= 5;
    return header;
}

// A PICT file's frame, after its 512 first bytes and the picture's length: top, left,
// bottom, right, signed.
StoredHeader pictHeader(QIODevice& device) {
    StoredHeader header;
    if (!device.seek(514)) return header;
    const QByteArray frame = device.read(8);
    if (frame.size() < 8) return header;
    const auto* f = reinterpret_cast<const uchar*>(frame.constData());
    const int top = qint16(qFromBigEndian<quint16>(f)), left = qint16(qFromBigEndian<quint16>(f + 2));
    const int bottom = qint16(qFromBigEndian<quint16>(f + 4)), right = qint16(qFromBigEndian<quint16>(f + 6));
    if (right > left && bottom > top) header.size = QSize(right - left, bottom - top);
    return header;
}

} // namespace

PictureFormat PictureFormatOf(const QByteArray& head) {
    static const Signature signatures[] = {
        {0, QByteArray("\xFF\xD8\xFF", 3), PictureFormat::JPEG},
        {0, QByteArray("\x89PNG\r\n\x1A\n", 8), PictureFormat::PNG},
        {0, "GIF87a", PictureFormat::GIF},
        {0, "GIF89a", PictureFormat::GIF},
        {0, QByteArray("II*\0", 4), PictureFormat::TIFF},
        {0, QByteArray("MM\0*", 4), PictureFormat::TIFF},
        {0, "BM", PictureFormat::BMP},
    };
    for (const Signature& s : signatures)
        if (head.mid(s.at, s.bytes.size()) == s.bytes) return s.format;
    return isPict(head) ? PictureFormat::PICT : PictureFormat::None;
}

PictureFormat PictureFormatOf(const FolderItem& file) {
    QFile in;
    if (!file.Open(in, QIODevice::ReadOnly)) return PictureFormat::None;
    return PictureFormatOf(in.read(kPictureSignatureBytes));
}

namespace {

// Each format's usual extension and the name of Qt's reader of it, for those Qt reads here.
struct FormatNames {
    PictureFormat format;
    const char* extension;
    const char* qtReader;
};
const FormatNames kFormatNames[] = {
    {PictureFormat::JPEG, "jpg", "jpeg"},  {PictureFormat::PNG, "png", nullptr},
    {PictureFormat::GIF, "gif", nullptr},  {PictureFormat::BMP, "bmp", "bmp"},
    {PictureFormat::TIFF, "tif", nullptr}, {PictureFormat::PICT, "pict", nullptr},
};

const FormatNames* namesOf(PictureFormat format) {
    for (const FormatNames& names : kFormatNames)
        if (names.format == format) return &names;
    return nullptr;
}

} // namespace

QString PictureExtension(PictureFormat format) {
    const FormatNames* names = namesOf(format);
    return names ? QString::fromLatin1(names->extension) : QString();
}

const char* QtReaderOf(PictureFormat format) {
    const FormatNames* names = namesOf(format);
    return names ? names->qtReader : nullptr;
}

QString PictureExtension(const FolderItem& file) {
    return PictureExtension(PictureFormatOf(file));
}

StoredHeader ReadStoredHeader(QIODevice& device, PictureFormat format) {
    if (format == PictureFormat::TIFF) return tiffHeader(device);
    if (format == PictureFormat::PICT) return pictHeader(device);
    return {};
}

} // namespace fw
