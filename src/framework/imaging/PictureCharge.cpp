/*
 * Works out, before any pixel is decoded, the sizes and bytes that a loader's charge is built
 * from. No state is kept between calls.
 */
#include "framework/imaging/PictureCharge.h"

#include "framework/imaging/bound/SaturatingArithmetic.h"
#include "framework/imaging/colour/ColourProfile.h"
#include "framework/imaging/colour/ColourProfileCost.h"
#include "framework/imaging/colour/ColourRendering.h"

#include <algorithm>

namespace fw {

// Rounded up in 64 bits: a side may be the largest a header can say.
QSize ReducedBy(const QSize& stored, int divisor) {
    // Adding divisor - 1 rounds up: 1001 divided by 8 gives 1008 / 8 = 126.
    const auto reduced = [divisor](int side) { return int((qint64(side) + divisor - 1) / divisor); };
    return QSize(reduced(stored.width()), reduced(stored.height()));
}

qint64 HeldWhole(const PictureProbe& probe, QImage::Format stored, qint64 pixels, bool reduced,
                 qint64 library) {
    const int bits = stored == QImage::Format_Invalid ? 64 : QImage::toPixelFormat(stored).bitsPerPixel();
    qint64 bytes = (bits + 7) / 8;
    // A 24-bit picture takes 3 bytes, plus 4 for its copy: 7 a pixel, 11 if turned, 15 if reduced
    // as well.
    if (bits != 32) bytes += 4;
    if (probe.Turned()) bytes += 4;
    if (reduced) bytes += 4;
    return SaturatedSum(SaturatedProduct(pixels, bytes), library);
}

bool ReducedIn16Bits(const PictureProbe& probe, const QSize& target, bool inSRGB) {
    return inSRGB && target != probe.size && !probe.profile.isEmpty() &&
           RenderedBeforeReducing(probe.profile);
}

qint64 RenderingCostOf(const QByteArray& profile) {
    return profile.isEmpty() ? 0 : RenderingBytes(profile.size());
}

qint64 RenderingCostAsRead(const PictureProbe& probe) {
    // The profile's size is not known yet, so the file's length bounds it, up to kMaxProfileBytes.
    return RenderingBytes(std::min(probe.fileBytes, kMaxProfileBytes));
}

} // namespace fw
