#pragma once
// What every loader's charge (PictureLoader.h) is made of, whatever its format: the sides of a
// picture decoded at a fraction of its size, what a picture decoded whole holds a pixel, and
// what making its profile's rendering holds.
#include "framework/imaging/PictureProbe.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QtGlobal>

namespace fw {

// The sides of a picture stored at `stored`, decoded with its sides divided by `divisor`.
QSize ReducedBy(const QSize& stored, int divisor);

// What decoding a picture whole (a JPEG's, a PNG's, a GIF's, one a format Qt reads) holds for
// `pixels` decoded, its reader making them as `stored` pixels, as measured: the image as the
// reader makes it (our JPEG reader: straight in the pictures' 32-bit layout), its copy in the
// pictures' format unless that is made in place (a 32-bit image), the turned copy of a photo
// on its side, and the reduced copy (no larger than the decoded image) when the picture is
// wanted smaller than it decodes (`reduced`); with `library`, what its library holds of its own.
qint64 HeldWhole(const PictureProbe& probe, QImage::Format stored, qint64 pixels, bool reduced,
                 qint64 library);

// Whether the picture, wanted in sRGB at `target`, is reduced in 16 bits a sample before it
// is rendered, its profile's shadows steep (a linear profile's, a camera's, see
// RenderedBeforeReducing).
bool ReducedIn16Bits(const PictureProbe& probe, const QSize& target, bool inSRGB);

// What making the rendering of a profile may hold (RenderingBytes): of `profile`, one its
// header carries (nothing for none); or of one as large as the file of `probe` may carry, for
// a format whose profile is read as it decodes.
qint64 RenderingCostOf(const QByteArray& profile);
qint64 RenderingCostAsRead(const PictureProbe& probe);

} // namespace fw
