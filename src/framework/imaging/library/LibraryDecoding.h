#pragma once
// The image library's decoding of the formats handed to it (a PICT's drawing, a TIFF of a kind
// no reader here takes): its decoder is set at start (Picture::SetDecoder) and given the file's
// bytes whole, within the charge of its loader's header.
#include "framework/imaging/PictureFormat.h"
#include "framework/imaging/PictureProbe.h"

#include <QByteArray>
#include <QSize>
#include <functional>

namespace fw {

struct PictureSource;

// See Picture::SetDecoder.
struct LibraryDecoder {
    std::function<DecodedPicture(const QByteArray& bytes, bool inSRGB, const QSize& size)> decode;
    int bytesPerPixel = 8;
};
void SetLibraryDecoder(PictureFormat format, LibraryDecoder decoder);
// The decoder set for `format`; nil where none was.
const LibraryDecoder* LibraryDecoderOf(PictureFormat format);

// What its decoding of the file of `probe` holds: the picture at its decoder's bytes a pixel,
// the file's bytes read whole, a copy the decoder may make and the library's own, and what
// libjpeg holds for a JPEG stream inside. No header makes it overflow: it saturates.
qint64 HeldByLibrary(const PictureProbe& probe);
// The picture of the source, decoded by its format's decoder, upright, with its profile: whole,
// or at `target` where its decoder reduced it there (rendered from 16 bits a sample).
DecodedPicture DecodeByLibrary(PictureSource& source, const PictureProbe& probe, bool inSRGB,
                               const QSize& target);

} // namespace fw
