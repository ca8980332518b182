#include "framework/imaging/colour/CMYKInks.h"

namespace fw {

CMYKInks::CMYKInks(const QByteArray& profile, bool inverted)
    : profiled_(CMYKRendering::Of(profile, inverted)), inverted_(inverted) {}

void CMYKInks::Render(const uchar* cmyk, QRgb* out, int width) const {
    if (profiled_) {
        profiled_->Render(cmyk, out, width);
        return;
    }
    // What each ink leaves of the paper, times what the black leaves, cut to whole levels as
    // Qt's reader cuts them: an inverted JPEG comes out as it always did.
    const auto left = [this](uchar sample) { return inverted_ ? int(sample) : 255 - sample; };
    const auto times = [](int a, int b) { return a * b / 255; };
    for (int x = 0; x < width; ++x, cmyk += 4) {
        const int k = left(cmyk[3]);
        out[x] = qRgb(times(left(cmyk[0]), k), times(left(cmyk[1]), k), times(left(cmyk[2]), k));
    }
}

} // namespace fw
