#pragma once
// The format of a picture file told by its first bytes, whatever its name says, and what
// its header tells before anything is decoded: each asked of the format's loader through the
// one table of PictureFormat.cpp (PictureLoader.h).
#include "framework/base/FolderItem.h"

#include <QByteArray>
#include <QIODevice>
#include <QSize>
#include <QString>
#include <vector>

namespace fw {

// The formats a photo is read in. Each has exactly one loader, and one reader.
enum class PictureFormat { None, JPEG, PNG, GIF, BMP, TIFF, PICT };

// The bytes a file's start must hold for its format to be told (a PICT file's picture
// starts after a header of 512 bytes).
constexpr int kPictureSignatureBytes = 528;

// The format whose signature `head` (a file's first bytes) starts with; None for any
// other bytes, whatever they are (PostScript, PDF, drawings, a Photoshop file...).
PictureFormat PictureFormatOf(const QByteArray& head);
// The format of the file's bytes, reached through its own bytes; None when it cannot be read.
PictureFormat PictureFormatOf(const FolderItem& file);

// The usual file-name extension of a format, in lower case and without the dot: "jpg",
// "png", "gif", "bmp", "tif", "pict"; empty for None.
QString PictureExtension(PictureFormat format);
// The extension of the format of the file's bytes; empty when it holds no picture of a
// format read here.
QString PictureExtension(const FolderItem& file);

// What the header of a TIFF or PICT file tells, read from its opened device without
// decoding anything, as the image library reads it: the size as stored and whether its
// orientation tag stands it on its side (the picture opens with its sides swapped). Of a
// TIFF, its first directory only, as libtiff reads it (TIFFDirectory.h), whatever
// directories follow it; of a PICT, its opcodes walked (PICTOpcodes.h). An empty size when
// the header is not whole or not sound, when a TIFF's JPEG strips or tiles are refused
// (TIFFJPEGStreams.h), or when a PICT's opcodes are.
struct StoredHeader {
    QSize size;
    bool turned = false;
    // A TIFF compressed as JPEG, or a PICT of JPEG tiles: what decoding its streams asks (JPEGWork.h),
    // counted up to just beyond kMaxJPEGWork, and what libjpeg holds for the dearest of them.
    qint64 jpegWork = 0;
    qint64 jpegLibraryBytes = 0;
    // What decoding its pixels asks of a core beyond that, in the same blocks of JPEG work
    // (TIFFRoad.h, PICTWork.h).
    qint64 work = 0;
    // A PICT's JPEG tiles in the order it draws them: each stream's size (PICTOpcodes.h).
    std::vector<QSize> pictTiles;
    // A PICT's pictures of pixels, their tiles' pixels (PICTOpcodes.h).
    qint64 pictPixels = 0;
};
StoredHeader ReadStoredHeader(QIODevice& device, PictureFormat format);

} // namespace fw
