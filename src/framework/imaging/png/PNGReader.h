#pragma once
// PNG photos read by libpng directly, within the bounds the reading sets on it: the sides
// it takes, the memory a chunk may take and the chunks it may keep, and its own memory,
// capped at what the reading was charged. No chunk is inflated or kept but the image data
// and the colour profile (the program keeps no PNG text), and nothing after the last row
// is inflated or read: libpng is given the file's bytes as they come and stops being given
// them once the picture is whole. Work nobody waits for any more stops at the next row.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <functional>

class QIODevice;

namespace fw {

// The most bytes a chunk other than the image data is given to libpng with (libpng's own
// default): libpng gathers such a chunk whole, even to skip it. A longer ancillary chunk (text,
// metadata) is skipped unread, never given, where Qt's reader skipped it a few KB at a time (a
// chunk of 200 MB took it 12 seconds); a longer critical one refuses the file. A colour profile
// of kMaxProfileBytes deflated fits in it.
constexpr qint64 kMaxPNGChunkBytes = 8'000'000;

// What a PNG's header tells, read by libpng from the device's current position up to its
// image data, without inflating any of it.
struct PNGHeader {
    QSize size; // empty when the bytes are no PNG libpng reads
    // The image the reader makes of it, as Qt's reader made it: Mono for one bit a pixel
    // (grey or two palette colours), Indexed8 for other palettes and for grey of 2 or 4
    // bits or with a grey made transparent, Grayscale8 or Grayscale16 for other grey,
    // RGB32 or ARGB32 for 8-bit colour, with or without transparency (an alpha channel or
    // a transparent colour), RGBX64 or RGBA64 for 16-bit colour and transparent 16-bit
    // grey. Its samples are the file's, no gamma applied.
    QImage::Format format = QImage::Format_Invalid;
    bool interlaced = false;
    int fileBits = 0; // the bits of a pixel as the file stores it
    // The colour profile of its iCCP chunk, inflated no further than kMaxProfileBytes and
    // sound (see ColourProfile.h); empty for none, or when its checksum fails.
    QByteArray profile;
    bool operator==(const PNGHeader&) const = default;
};
PNGHeader ReadPNGHeader(QIODevice& device);

// What reading the picture of a file of `header` goes through at the most: the rows libpng
// hands on (each of the picture's in each pass that holds pixels, for an interlaced one), and
// the bytes of image data its rows let it take (ReadPNG).
struct PNGMostRead {
    qint64 rows = 0;
    qint64 imageBytes = 0;
};
PNGMostRead PNGMostReadOf(const PNGHeader& header);

// What libpng holds while it reads a file of `header`: its state and zlib's, its two rows
// and the chunk it gathers before it takes it (one of kMaxPNGChunkBytes at the most, as it
// grows); and the piece of the file the reading gives it.
qint64 PNGLibraryBytes(const PNGHeader& header);

// The picture in `device` from its current position, in the header's format, its
// palette or grey levels as Qt's reader set them; a null image when the bytes are no PNG
// libpng reads or it fails on them (a checksum wrong in the image data, the data cut short
// of the last row), when their header is not `charged`, when libpng would hold more than
// PNGLibraryBytes, when a critical chunk beside the image data is longer than
// kMaxPNGChunkBytes (a longer ancillary one is skipped unread), when the image data goes on
// past what the rows made so far could take deflated as any sound encoder deflates them, or
// when `stop` says so between rows. Whatever follows the last row
// (the rest of the image data, later chunks, the file's end) is not read.
// Given `rows`, the picture's rows are handed to it as they are made, none of them held
// beyond it: each a row of the picture's whole width in the header's format, of which the
// pixels `first`, `first + step`, ... are row `y`'s (all of them, from the top, for a picture
// stored in rows; those of each pass in turn for an interlaced one). The image returned, on
// success, is of one row.
using PNGRows = std::function<void(int y, int first, int step, const uchar* row)>;
QImage ReadPNG(QIODevice& device, const PNGHeader& charged, bool (*stop)(), const PNGRows& rows = {});

// For tests: called on the reading's thread as each reading of a PNG ends (its header's or
// its picture's), with the most libpng held at once and the file's bytes it was given. Nil
// for none.
struct PNGReadEnd {
    qint64 libraryPeak = 0;
    qint64 given = 0;
};
using PNGReadObserver = void (*)(const PNGReadEnd& end);
void SetPNGReadObserver(PNGReadObserver observer);

} // namespace fw
