/*
 * Tells a picture's format by comparing the first 16 bytes of the file with a table of signatures,
 * and asks Qt's image readers when none matches.
 */
#include "framework/base/PictureFormat.h"

#include <QFile>
#include <QImageReader>

namespace fw {

QString PictureExtension(const FolderItem& file) {
    QFile in(file.NativePath());
    if (!in.open(QIODevice::ReadOnly)) return {};
    // peek leaves the read position at the start, so imageFormat below still sees the whole file.
    const QByteArray head = in.peek(16);
    // The common formats by their signatures; the readers' own guess only for the rest.
    struct Signature {
        int at;
        QByteArray bytes;
        const char* extension;
    };
    static const Signature signatures[] = {
        {0, QByteArray("\xFF\xD8\xFF", 3), "jpg"},
        {0, QByteArray("\x89PNG\r\n\x1A\n", 8), "png"},
        {0, "GIF87a", "gif"},
        {0, "GIF89a", "gif"},
        {0, QByteArray("II*\0", 4), "tif"},
        {0, QByteArray("MM\0*", 4), "tif"},
        {0, "BM", "bmp"},
        {8, "WEBP", "webp"},
    };
    // A signature away from offset 0 also needs RIFF at the start. A file too short gives a
    // shorter piece, which matches nothing.
    for (const Signature& s : signatures)
        if (head.mid(s.at, s.bytes.size()) == s.bytes && (s.at == 0 || head.startsWith("RIFF")))
            return QString::fromLatin1(s.extension);
    return QString::fromLatin1(QImageReader::imageFormat(&in)).toLower();
}

} // namespace fw
