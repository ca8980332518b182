#pragma once
// A rendering into sRGB from 16-bit samples built once as tables, which render each pixel in
// a few steps where the engine, evaluating every colour exactly, takes some 200 ns: a grey
// profile's every level; an RGB profile of matrix and curves (a working space's, a linear
// one, a camera's) as its curves, its matrix into sRGB's and sRGB's curve, which the engine
// builds for 8-bit pictures but, for 16-bit ones, would replace by a table of a few dozen
// points a side that loses the shadows they are for.
#include <QColor>
#include <array>
#include <functional>
#include <lcms2.h>
#include <memory>
#include <vector>

namespace fw {

// A rendering of `width` pixels of red, green, blue and one unused sample, 16 bits each,
// into the colours of 32-bit pixels.
using RowRendering = std::function<void(const quint16* rgbx, QRgb* out, int width)>;

// Whether `render` renders as `exact` does (the same samples into 32-bit pixels, each colour
// evaluated exactly), within `levels` of each channel, the ramps of red, green, blue and the
// greys and a grid of 17 levels a side over the cube: of every 8-bit level (each 257 of 16)
// where `eightBit`, of 16-bit levels between them otherwise.
bool RendersAsExact(const RowRendering& render, cmsHTRANSFORM exact, bool eightBit, int levels);

class PreciseTables {
public:
    // A grey profile's 65536 levels as `exact` renders them (four 16-bit samples a pixel,
    // the first the grey, into 32-bit pixels).
    static std::unique_ptr<PreciseTables> OfGrey(cmsHTRANSFORM exact);
    // An RGB profile of matrix and curves, `profile` (into `srgb`, both open in the engine),
    // as tables; nil when it is no such profile or carries a table the engine renders it
    // through instead (A2B0), or when the tables do not render its
    // colours as `exact` (red, green, blue and one unused, 16 bits each, into 32-bit pixels)
    // does, within a level (black-point compensation that moves its black, say).
    static std::unique_ptr<PreciseTables> OfMatrixShaper(cmsHPROFILE profile, cmsHPROFILE srgb,
                                                         cmsHTRANSFORM exact);
    // `width` pixels of red, green, blue and one unused sample, 16 bits each, into the
    // colours of 32-bit pixels, whose alpha is left as it is.
    void Render(const quint16* rgbx, QRgb* out, int width) const;

private:
    std::vector<QRgb> greys_;                  // a grey profile's
    std::array<std::vector<float>, 3> curves_; // each channel's 16-bit levels, linear
    float matrix_[3][3] = {};                  // linear RGB of the profile into sRGB's
    std::vector<quint8> encoded_;              // sRGB's linear levels of 16 bits, encoded
};

} // namespace fw
