#pragma once
// JPEG photos decoded row by row with libjpeg rather than by Qt's reader, which cannot be
// stopped: work nobody waits for any more stops at the next row instead of decoding the
// rest of a large photo on a core the photo now shown needs.
#include <QImage>
#include <QSize>

class QIODevice;

namespace fw {

// The picture in `device` from its current position as stored (not turned by its
// orientation tag), its sides divided by `divisor` (1, 2, 4 or 8) as libjpeg reduces while
// it decodes. A null image when the bytes are no JPEG the library reads, when they decode
// at another size than `expected` (what was charged), or when `stop` says so between rows.
QImage ReadJPEG(QIODevice& device, int divisor, const QSize& expected, bool (*stop)());

} // namespace fw
