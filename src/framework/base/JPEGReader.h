#pragma once
// JPEG photos decoded row by row with libjpeg rather than by Qt's reader, which cannot be
// stopped: work nobody waits for any more stops at the next row instead of decoding the
// rest of a large photo on a core the photo now shown needs.
#include <QImage>
#include <QSize>
#include <array>

class QIODevice;

namespace fw {

// The most components a frame may have, as the library reads them.
constexpr int kMaxJPEGComponents = 10;

// What a JPEG's header tells the library will hold to decode it, read by the library
// itself from the device's current position, without decoding anything.
struct JPEGHeader {
    QSize size; // as stored; empty when the bytes are no JPEG the library reads
    int components = 0;
    // How many samples of each component stand for a group of the picture's pixels across
    // and down (1 to 4 each): the library sizes its buffers by them.
    struct Sampling {
        int h = 0, v = 0;
        bool operator==(const Sampling&) const = default;
    };
    std::array<Sampling, kMaxJPEGComponents> sampling{};
    // A progressive file, or one whose components come in scans of their own: held whole
    // by the library as coefficients at full size, whatever the reduction.
    bool multiScan = false;
    // The orientation (1 to 8) of its first EXIF record; 0 for none.
    int orientation = 0;
    bool operator==(const JPEGHeader&) const = default;
};
// Nothing else of its marker segments is held: the first EXIF segment is read, within its
// 64 KB, for the orientation, every other segment skipped (seeked over where the device
// allows).
JPEGHeader ReadJPEGHeader(QIODevice& device);

// What the library holds of its own while it decodes a file of `header` at 1/`divisor`
// (1, 2, 4 or 8), as it sizes its buffers: its tables, the rows it works on and, for a
// file of several scans, the coefficients.
qint64 JPEGLibraryBytes(const JPEGHeader& header, int divisor);
// Of that, the whole picture's coefficients a file of several scans holds (128 bytes for
// each block of 8 x 8 of each component at its sampling); 0 for a file of one scan,
// decoded as it is read.
qint64 JPEGCoefficientBytes(const JPEGHeader& header);

// The most scans a file may have. Encoders write up to a few dozen.
constexpr int kMaxJPEGScans = 200;
// The most times the scans of a file of several scans may go over its picture, counting
// each scan's blocks: a scan costs its blocks whatever data it holds, so a file of a few
// KB of scans that code nothing (arithmetic coding codes a flat picture in a few bytes)
// would hold a core for minutes. libjpeg's own progressions go over a picture 4.7 (4:4:4)
// to 6 times (grey, CMYK) and other encoders' about as often; at this many the largest
// picture the budget lets decode costs a few seconds before it is refused.
constexpr int kMaxJPEGPasses = 20;

// The picture in `device` from its current position as stored (not turned by its
// orientation tag), its sides divided by `divisor` (1, 2, 4 or 8) as libjpeg reduces while
// it decodes, the library's own memory capped at JPEGLibraryBytes(charged, divisor). A
// null image when the bytes are no JPEG the library reads, when their header is not
// `charged` (what was charged for), when the library would go beyond its cap, when their
// coded data is corrupt or missing (but for a file cut short, which shows what it holds),
// when the file has more than kMaxJPEGScans scans or its scans go over its picture more
// than kMaxJPEGPasses times, or when `stop` says so between rows.
QImage ReadJPEG(QIODevice& device, int divisor, const JPEGHeader& charged, bool (*stop)());

// For tests: called on the decoding thread with the library's decompression state (a
// jpeg_decompress_struct) once the last row is read, while the library still holds all
// it allocated. Nil for none.
using JPEGDecodedObserver = void (*)(const void* decompression);
void SetJPEGDecodedObserver(JPEGDecodedObserver observer);

} // namespace fw
