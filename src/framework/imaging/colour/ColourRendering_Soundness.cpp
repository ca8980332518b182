#include "framework/imaging/colour/ColourRendering_Soundness.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace fw {

namespace {

// Every real profile's white renders at L* 100, a* and b* 0. Around a grey, a little more of
// red, green or blue moves the colour in directions that span at least 5 % of the volume
// they would at right angles (0.05 to 0.2 for cameras' own matrices, which mix their
// colourants far more than a screen's: 0.52 for SMPTE-C, 0.55 for sRGB, 0.87 for the
// widest gamuts); only a profile that says nothing sound spans none.
constexpr double kWhiteLightness = 85, kWhiteChroma = 10;
constexpr double kDarkerThanWhite = 30; // L*
constexpr double kIndependent = 0.01;   // of the volume at right angles

using Sample = std::array<cmsUInt16Number, 4>;
using RGB = std::array<cmsUInt16Number, 3>;

// sRGB's 16-bit samples as the PCS's XYZ (D50), by sRGB's curve and its primaries adapted to
// D50, as the engine's own sRGB profile holds them.
cmsCIEXYZ xyzOf(const RGB& rgb) {
    double linear[3];
    for (int i = 0; i < 3; ++i) {
        const double v = rgb[size_t(i)] / 65535.0;
        linear[i] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    }
    return {0.4360747 * linear[0] + 0.3850649 * linear[1] + 0.1430804 * linear[2],
            0.2225045 * linear[0] + 0.7168786 * linear[1] + 0.0606169 * linear[2],
            0.0139322 * linear[0] + 0.0971045 * linear[1] + 0.7141733 * linear[2]};
}

cmsCIELab labOf(const RGB& rgb) {
    const cmsCIEXYZ xyz = xyzOf(rgb);
    cmsCIELab lab;
    cmsXYZ2Lab(cmsD50_XYZ(), &lab, &xyz);
    return lab;
}

// Written so that a value that is not a number fails.
bool nearWhite(const RGB& rgb) {
    const cmsCIELab lab = labOf(rgb);
    return lab.L >= kWhiteLightness && std::hypot(lab.a, lab.b) <= kWhiteChroma;
}

bool darker(const RGB& dark, const RGB& white) {
    return labOf(white).L - labOf(dark).L >= kDarkerThanWhite;
}

// The rendering of `count` samples.
template <size_t N> std::array<RGB, N> rendered(cmsHTRANSFORM toSRGB, const std::array<Sample, N>& in) {
    std::array<RGB, N> out{};
    cmsDoTransform(toSRGB, in.data(), out.data(), cmsUInt32Number(N));
    return out;
}

// Whether red, green and blue, each a little more and a little less than `grey` (from 0 to
// 65535), move the rendered colour in directions that span a volume: |det| against the
// product of their lengths, in XYZ.
double independence(cmsHTRANSFORM toSRGB, int grey) {
    constexpr int kDelta = 2000; // about 8 of 256 levels
    std::array<Sample, 6> in{};
    for (size_t c = 0; c < 3; ++c)
        for (size_t side = 0; side < 2; ++side) {
            Sample& s = in[2 * c + side];
            s.fill(cmsUInt16Number(grey));
            s[c] = cmsUInt16Number(side ? grey + kDelta : grey - kDelta);
        }
    const std::array<RGB, 6> out = rendered(toSRGB, in);
    double v[3][3], lengths = 1;
    for (size_t c = 0; c < 3; ++c) {
        const cmsCIEXYZ less = xyzOf(out[2 * c]), more = xyzOf(out[2 * c + 1]);
        v[c][0] = more.X - less.X, v[c][1] = more.Y - less.Y, v[c][2] = more.Z - less.Z;
        lengths *= std::sqrt(v[c][0] * v[c][0] + v[c][1] * v[c][1] + v[c][2] * v[c][2]);
    }
    const double det = v[0][0] * (v[1][1] * v[2][2] - v[1][2] * v[2][1]) -
                       v[0][1] * (v[1][0] * v[2][2] - v[1][2] * v[2][0]) +
                       v[0][2] * (v[1][0] * v[2][1] - v[1][1] * v[2][0]);
    return lengths > 0 ? std::abs(det) / lengths : 0;
}

} // namespace

bool RendersSoundly(cmsHTRANSFORM toSRGB, cmsUInt32Number space) {
    if (!toSRGB) return false;
    constexpr cmsUInt16Number kMost = 65535;
    if (space == cmsSigRgbData) {
        const auto white = rendered(toSRGB, std::array<Sample, 1>{Sample{kMost, kMost, kMost, 0}});
        if (!nearWhite(white[0])) return false;
        // Around a dark, a middle and a light grey: a grey where the rendering clips (a log
        // profile's lighter levels, beyond sRGB's white) moves nothing, another does.
        double most = 0;
        for (const int grey : {16384, 32768, 49152})
            most = std::max(most, independence(toSRGB, grey));
        return most >= kIndependent;
    }
    if (space == cmsSigGrayData) {
        const auto c = rendered(toSRGB, std::array<Sample, 2>{Sample{kMost}, Sample{0}});
        return nearWhite(c[0]) && darker(c[1], c[0]);
    }
    if (space == cmsSigCmykData) {
        // The paper, and every ink at its most.
        const auto c =
            rendered(toSRGB, std::array<Sample, 2>{Sample{0, 0, 0, 0}, Sample{kMost, kMost, kMost, kMost}});
        return nearWhite(c[0]) && darker(c[1], c[0]);
    }
    return false;
}

} // namespace fw
