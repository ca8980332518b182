#include "framework/imaging/ColourRendering_Soundness.h"

#include <array>
#include <cmath>
#include <memory>

namespace fw {

namespace {

// Every real profile's white renders at L* 100, a* and b* 0; its red, green and blue (less
// its black) span at least half the volume their lengths would at right angles (0.52 for
// SMPTE-C, 0.55 for sRGB, 0.87 for the widest gamuts).
constexpr double kWhiteLightness = 85, kWhiteChroma = 10;
constexpr double kDarkerThanWhite = 30; // L*
constexpr double kIndependent = 0.05;   // of the volume at right angles

struct Closer {
    void operator()(void* transform) const { cmsDeleteTransform(transform); }
};

cmsCIELab labOf(const cmsCIEXYZ& xyz) {
    cmsCIELab lab;
    cmsXYZ2Lab(cmsD50_XYZ(), &lab, &xyz);
    return lab;
}

// Written so that a value that is not a number fails.
bool nearWhite(const cmsCIEXYZ& xyz) {
    const cmsCIELab lab = labOf(xyz);
    return lab.L >= kWhiteLightness && std::hypot(lab.a, lab.b) <= kWhiteChroma;
}

bool darker(const cmsCIEXYZ& dark, const cmsCIEXYZ& white) {
    return labOf(white).L - labOf(dark).L >= kDarkerThanWhite;
}

// Whether red, green and blue, less black, span a volume: |det| against the product of
// their lengths.
bool independent(const std::array<cmsCIEXYZ, 5>& c) {
    double v[3][3], lengths = 1;
    for (int i = 0; i < 3; ++i) {
        const cmsCIEXYZ& p = c[size_t(2 + i)];
        v[i][0] = p.X - c[1].X, v[i][1] = p.Y - c[1].Y, v[i][2] = p.Z - c[1].Z;
        lengths *= std::sqrt(v[i][0] * v[i][0] + v[i][1] * v[i][1] + v[i][2] * v[i][2]);
    }
    const double det = v[0][0] * (v[1][1] * v[2][2] - v[1][2] * v[2][1]) -
                       v[0][1] * (v[1][0] * v[2][2] - v[1][2] * v[2][0]) +
                       v[0][2] * (v[1][0] * v[2][1] - v[1][1] * v[2][0]);
    return lengths > 0 && std::abs(det) / lengths >= kIndependent;
}

} // namespace

bool RendersSoundly(cmsHPROFILE profile) {
    // As a number: a profile's header may name a space the engine's list does not.
    const cmsUInt32Number space = cmsGetColorSpace(profile);
    const cmsUInt32Number format = space == cmsSigRgbData    ? TYPE_RGB_DBL
                                   : space == cmsSigGrayData ? TYPE_GRAY_DBL
                                   : space == cmsSigCmykData ? TYPE_CMYK_DBL
                                                             : 0;
    if (!format) return false;
    cmsHPROFILE xyz = cmsCreateXYZProfile();
    if (!xyz) return false;
    // A few colours: evaluated as they are, no table built.
    const std::unique_ptr<void, Closer> toPCS(cmsCreateTransform(profile, format, xyz, TYPE_XYZ_DBL,
                                                                 INTENT_RELATIVE_COLORIMETRIC,
                                                                 cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE));
    cmsCloseProfile(xyz);
    if (!toPCS) return false;
    if (space == cmsSigRgbData) {
        // White, black, red, green, blue.
        const double rgb[5][3] = {{1, 1, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        std::array<cmsCIEXYZ, 5> c{};
        cmsDoTransform(toPCS.get(), rgb, c.data(), 5);
        return nearWhite(c[0]) && independent(c);
    }
    if (space == cmsSigGrayData) {
        const double grey[2] = {1, 0};
        cmsCIEXYZ c[2]{};
        cmsDoTransform(toPCS.get(), grey, c, 2);
        return nearWhite(c[0]) && darker(c[1], c[0]);
    }
    // The paper, and every ink at its most (the engine's inks go from 0 to 100).
    const double inks[2][4] = {{0, 0, 0, 0}, {100, 100, 100, 100}};
    cmsCIEXYZ c[2]{};
    cmsDoTransform(toPCS.get(), inks, c, 2);
    return nearWhite(c[0]) && darker(c[1], c[0]);
}

} // namespace fw
