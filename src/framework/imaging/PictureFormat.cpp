#include "framework/imaging/PictureFormat.h"

#include "framework/imaging/pict/PICTWork.h"
#include "framework/imaging/tiff/TIFFDirectory.h"
#include "framework/imaging/tiff/TIFFRoad.h"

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

// The first directory of a TIFF file as libtiff reads it, so that the size charged is the
// size the image library decodes, and the work its pixels ask.
StoredHeader tiffHeader(QIODevice& device) {
    StoredHeader header;
    const std::optional<TIFFDirectory> directory = ReadTIFFDirectory(device);
    if (!directory || directory->strips.refused || directory->jpeg.Current() == EmbeddedJPEGs::Verdict::Refused)
        return header;
    header.size = directory->size;
    header.turned = directory->orientation >= 5;
    header.jpegWork = directory->jpeg.Work();
    header.jpegLibraryBytes = directory->jpeg.LibraryBytes();
    header.work = TIFFPixelsWork(*directory, device.size());
    return header;
}

// A PICT file's frame, after its 512 first bytes and the picture's length: top, left,
// bottom, right, signed; then its opcodes walked as the image library walks them (they may
// refuse the file).
StoredHeader pictHeader(QIODevice& device) {
    StoredHeader header;
    if (!device.seek(514)) return header;
    const QByteArray frame = device.read(8);
    if (frame.size() < 8) return header;
    const auto* f = reinterpret_cast<const uchar*>(frame.constData());
    const int top = qint16(qFromBigEndian<quint16>(f)), left = qint16(qFromBigEndian<quint16>(f + 2));
    const int bottom = qint16(qFromBigEndian<quint16>(f + 4)), right = qint16(qFromBigEndian<quint16>(f + 6));
    if (right <= left || bottom <= top) return header;
    const QSize size(right - left, bottom - top);
    const PICTWalk walk = WalkPICT(device, size, kMaxJPEGWork);
    if (walk.refused) {
        qWarning("a PICT drawing %s; refused", walk.refused);
        return header;
    }
    header.size = size;
    header.jpegWork = walk.jpeg.Work();
    header.jpegLibraryBytes = walk.jpeg.LibraryBytes();
    header.work = PICTWork(walk);
    header.pictTiles = walk.jpegTiles;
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
