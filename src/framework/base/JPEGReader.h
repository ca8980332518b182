#pragma once
// JPEG photos decoded row by row with libjpeg rather than by Qt's reader, which cannot be
// stopped: work nobody waits for any more stops at the next row instead of decoding the
// rest of a large photo on a core the photo now shown needs.
#include <QImage>
#include <QSize>

class QIODevice;

namespace fw {

// What a JPEG's header tells the library will hold to decode it, read by the library
// itself from the device's current position, without decoding anything.
struct JPEGHeader {
    QSize size; // as stored; empty when the bytes are no JPEG the library reads
    int components = 0;
    // A progressive file, or one whose components come in scans of their own, is held
    // whole by the library as coefficients at full size (128 bytes for each block of 8 x 8
    // of each component at its sampling), whatever the reduction; 0 for a file of one
    // scan, decoded as it is read.
    qint64 coefficientBytes = 0;
    bool operator==(const JPEGHeader&) const = default;
};
JPEGHeader ReadJPEGHeader(QIODevice& device);

// What the library holds of its own while it decodes a file of `header` at 1/`divisor`:
// the coefficients, its tables and the few rows it works on.
qint64 JPEGLibraryBytes(const JPEGHeader& header, int divisor);

// The most scans a file may have. Encoders write up to a few dozen; each scan, even an
// empty one, costs a pass over every block of the picture (about 60 ms for the largest
// picture the budget decodes), so a small file repeating scans would hold a core for
// minutes: at this many it is refused within seconds.
constexpr int kMaxJPEGScans = 200;

// The picture in `device` from its current position as stored (not turned by its
// orientation tag), its sides divided by `divisor` (1, 2, 4 or 8) as libjpeg reduces while
// it decodes, the library's own memory capped at what `charged` needs. A null image when
// the bytes are no JPEG the library reads, when their header is not `charged` (what was
// charged for), when the library would go beyond its cap, when the file has more than
// kMaxJPEGScans scans, or when `stop` says so between rows.
QImage ReadJPEG(QIODevice& device, int divisor, const JPEGHeader& charged, bool (*stop)());

} // namespace fw
