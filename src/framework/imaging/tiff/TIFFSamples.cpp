#include "framework/imaging/tiff/TIFFSamples.h"

#include "framework/imaging/PictureRows.h"
#include "framework/imaging/colour/ColourProfile.h"
#include "framework/imaging/tiff/TIFFReader.h"
#include "framework/imaging/tiff/TIFFRoad.h"

#include <algorithm>
#include <cmath>
#include <tiffio.h>

namespace fw {

int TIFFColourSamples(int photometric) {
    switch (photometric) {
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_PALETTE:
        return 1;
    case PHOTOMETRIC_SEPARATED:
        return 4;
    default:
        return 3;
    }
}

namespace {

// A colour taken out of its associated alpha, as GraphicsMagick does in 16 bits.
template <typename Sample> Sample unassociated(Sample colour, Sample alpha) {
    constexpr double kMost = sizeof(Sample) == 1 ? 255 : 65535;
    if (alpha == 0 || alpha == Sample(kMost)) return colour;
    const double level = std::min(65535.0, std::floor(colour * (65535.0 / kMost) * kMost / alpha + 0.5));
    return sizeof(Sample) == 1 ? Sample(EightBitLevel(quint16(level))) : Sample(level);
}

} // namespace

TIFFRowConverter::TIFFRowConverter(TIFF* tif, const TIFFForm& form)
    : photometric_(form.photometric), deep_(form.bitsPerSample == 16), outDeep_(TIFFDeepRows(form)) {
    const int colours = TIFFColourSamples(form.photometric);
    // GraphicsMagick's reading: an RGB picture of four samples without its extra
    // samples' meaning has an associated alpha, which its colours are taken out of.
    const bool alpha = form.samplesPerPixel > colours;
    associated_ = photometric_ == PHOTOMETRIC_RGB && alpha &&
                  (form.firstExtra == EXTRASAMPLE_ASSOCALPHA || (form.extraSamples == 0 && form.samplesPerPixel == 4));
    alphaSample_ = colours;
    if (TIFFBilevelRows(form)) levels_.resize(size_t(form.size.width()));
    if (photometric_ == PHOTOMETRIC_SEPARATED) {
        inks_.emplace(SoundProfile(form.profile), false);
        cmyk_.resize(size_t(form.size.width()) * 4);
    }
    if (photometric_ == PHOTOMETRIC_PALETTE) {
        uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
        if (TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue) != 1 || !red || !green || !blue) return;
        const size_t count = size_t(1) << form.bitsPerSample;
        // An old writer's map of 8-bit levels, as GraphicsMagick reads it.
        const bool narrow = std::all_of(red, red + count, [](uint16_t v) { return v < 256; }) &&
                            std::all_of(green, green + count, [](uint16_t v) { return v < 256; }) &&
                            std::all_of(blue, blue + count, [](uint16_t v) { return v < 256; });
        const double range = narrow ? 256 : 65535;
        const auto level = [range](uint16_t v) {
            return EightBitLevel(quint16(std::min(65535.0, std::floor(65535.0 * v / range + 0.5))));
        };
        colours_.resize(count);
        for (size_t i = 0; i < count; ++i)
            colours_[i] = qRgb(level(red[i]), level(green[i]), level(blue[i]));
    }
}

bool TIFFRowConverter::Ready() const {
    return photometric_ != PHOTOMETRIC_PALETTE || !colours_.empty();
}

void TIFFRowConverter::Convert(const TIFFSampleRow& row, int count, uchar* out) {
    if (!levels_.empty()) {
        // Each bit, the first the byte's highest, a level of 0 or 255, then read as 8-bit grey.
        const uchar* bits = row.planes[0];
        for (int x = 0; x < count && x < int(levels_.size()); ++x)
            levels_[size_t(x)] = bits[x / 8] & (0x80 >> (x % 8)) ? 255 : 0;
        TIFFSampleRow spread;
        spread.planes[0] = levels_.data();
        convert<uchar>(spread, std::min(count, int(levels_.size())), out);
        return;
    }
    if (deep_)
        convert<quint16>(row, count, out);
    else
        convert<uchar>(row, count, out);
}

// Each kind's loop apart, its pixels' samples walked by pointer: a photo's rows go through
// here by the hundred million.
template <typename Sample> void TIFFRowConverter::convert(const TIFFSampleRow& row, int count, uchar* out) {
    constexpr bool wide = sizeof(Sample) == 2;
    constexpr Sample kMost = wide ? 65535 : 255;
    auto* narrowOut = reinterpret_cast<QRgb*>(out);
    auto* wideOut = reinterpret_cast<quint16*>(out);
    const size_t step = size_t(row.step);
    const auto plane = [&row](int c) { return reinterpret_cast<const Sample*>(row.planes[c]); };
    // Red, green and blue (a grey's level thrice) into the layout handed on: grey and RGB of 16
    // bits come in 16 bits a sample (TIFFDeepRows).
    const auto put = [&](int x, Sample r, Sample g, Sample b) {
        if constexpr (wide) {
            quint16* p = wideOut + 4 * size_t(x);
            p[0] = r, p[1] = g, p[2] = b, p[3] = 65535;
        } else {
            narrowOut[x] = 0xFF000000u | uint(r) << 16 | uint(g) << 8 | uint(b);
        }
    };
    switch (photometric_) {
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE: {
        const Sample* s = plane(0);
        const Sample flip = photometric_ == PHOTOMETRIC_MINISWHITE ? kMost : 0;
        for (int x = 0; x < count; ++x, s += step) {
            const Sample g = Sample(flip ? flip - *s : *s);
            put(x, g, g, g);
        }
        break;
    }
    case PHOTOMETRIC_PALETTE: {
        const Sample* s = plane(0);
        for (int x = 0; x < count; ++x, s += step)
            narrowOut[x] = colours_[*s];
        break;
    }
    case PHOTOMETRIC_SEPARATED: {
        const Sample *c = plane(0), *m = plane(1), *y = plane(2), *k = plane(3);
        uchar* ink = cmyk_.data();
        const auto narrow = [](Sample v) { return wide ? uchar(EightBitLevel(quint16(v))) : uchar(v); };
        for (int x = 0; x < count; ++x, c += step, m += step, y += step, k += step, ink += 4)
            ink[0] = narrow(*c), ink[1] = narrow(*m), ink[2] = narrow(*y), ink[3] = narrow(*k);
        inks_->Render(cmyk_.data(), narrowOut, count);
        break;
    }
    default: { // RGB
        const Sample *r = plane(0), *g = plane(1), *b = plane(2);
        if (!associated_ && step == 3 && g == r + 1 && b == r + 2) {
            // The commonest: each pixel's three samples together, walked at a step the
            // compiler knows.
            for (int x = 0; x < count; ++x, r += 3)
                put(x, r[0], r[1], r[2]);
            break;
        }
        if (!associated_) {
            for (int x = 0; x < count; ++x, r += step, g += step, b += step)
                put(x, *r, *g, *b);
            break;
        }
        const Sample* a = plane(alphaSample_);
        for (int x = 0; x < count; ++x, r += step, g += step, b += step, a += step)
            put(x, unassociated(*r, *a), unassociated(*g, *a), unassociated(*b, *a));
        break;
    }
    }
}

} // namespace fw
