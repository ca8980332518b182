/*
 * Renders rows of 16-bit samples into sRGB through tables looked up for each pixel, in place of
 * the engine's exact evaluation. A grey profile gets one finished colour per 16-bit level; a
 * matrix profile gets a curve per channel, one matrix into linear sRGB and an encoding table. The
 * matrix tables are kept only if a comparison with the exact transform passes; otherwise the
 * builder returns null and the caller renders with that transform. The same comparison also serves
 * callers judging a rendering of 8-bit levels. Once built, the tables are only read.
 */
#include "framework/imaging/colour/ColourRendering_Precise.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace fw {

namespace {

constexpr int kLevels = 65536;

// The XYZ of the profile's red, green and blue, as the columns of a matrix; false when one
// is missing.
bool colourantsOf(cmsHPROFILE profile, double (&m)[3][3]) {
    const cmsTagSignature tags[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
    for (int c = 0; c < 3; ++c) {
        const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, tags[c]));
        if (!xyz) return false;
        m[0][c] = xyz->X, m[1][c] = xyz->Y, m[2][c] = xyz->Z;
    }
    return true;
}

// Inverse by cofactors over the determinant. The indices run cyclically, so each cofactor's sign
// comes out by itself: for r = 0, c = 1 the line gives m[2][1] * m[0][2] - m[2][2] * m[0][1],
// already negated.
bool inverted(const double (&m)[3][3], double (&out)[3][3]) {
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    // Written as a negated comparison so that a determinant that is not a number is refused too.
    if (!(std::abs(det) > 1e-12)) return false;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            out[r][c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
        }
    return true;
}

} // namespace

bool RendersAsExact(const RowRendering& render, cmsHTRANSFORM exact, bool eightBit, int levels) {
    std::vector<quint16> in;
    const auto add = [&in](int r, int g, int b) {
        in.insert(in.end(), {quint16(r), quint16(g), quint16(b), 65535});
    };
    // Ramps of grey and of each primary. Steps of 257 meet each widened 8-bit level, 0 to 255 *
    // 257 = 65535; steps of 97 end at 65475, and the cube below adds 65535.
    for (int v = 0; v < 65536; v += eightBit ? 257 : 97) {
        add(v, v, v), add(v, 0, 0), add(0, v, 0), add(0, 0, v);
    }
    constexpr int kSteps = 17;
    // For 8 bits the grid stays on multiples of 257, so a renderer dividing by 257 loses nothing:
    // step 1 is 15 * 257 = 3855, against 4095 for 16 bits.
    const auto level = [eightBit](int step) {
        return eightBit ? step * 255 / (kSteps - 1) * 257 : step * 65535 / (kSteps - 1);
    };
    for (int r = 0; r < kSteps; ++r)
        for (int g = 0; g < kSteps; ++g)
            for (int b = 0; b < kSteps; ++b)
                add(level(r), level(g), level(b));
    const int count = int(in.size() / 4);
    std::vector<QRgb> mine(size_t(count), 0), theirs(size_t(count), 0);
    render(in.data(), mine.data(), count);
    cmsDoTransform(exact, in.data(), theirs.data(), cmsUInt32Number(count));
    for (int i = 0; i < count; ++i) {
        const QRgb a = mine[size_t(i)], b = theirs[size_t(i)];
        if (std::abs(qRed(a) - qRed(b)) > levels || std::abs(qGreen(a) - qGreen(b)) > levels ||
            std::abs(qBlue(a) - qBlue(b)) > levels)
            return false;
    }
    return true;
}

// Needs no comparison afterwards: the table is the exact transform's own output for every possible
// sample. `exact` must read four samples to a pixel, the first being the grey, and write 32-bit
// pixels.
std::unique_ptr<PreciseTables> PreciseTables::OfGrey(cmsHTRANSFORM exact) {
    auto tables = std::make_unique<PreciseTables>();
    std::vector<quint16> in(size_t(kLevels) * 4, 0);
    for (int v = 0; v < kLevels; ++v)
        in[size_t(4 * v)] = quint16(v);
    tables->greys_.assign(size_t(kLevels), 0);
    cmsDoTransform(exact, in.data(), tables->greys_.data(), kLevels);
    return tables;
}

std::unique_ptr<PreciseTables> PreciseTables::OfMatrixShaper(cmsHPROFILE profile, cmsHPROFILE srgb,
                                                             cmsHTRANSFORM exact) {
    // Of a profile that carries a table besides its matrix and curves, the engine renders
    // through the table (A2B1 for a relative colorimetric rendering, else A2B0, which the
    // engine takes for any intent whose table is missing): tables built from the matrix
    // would render as it does at the points they are checked at only.
    if (!cmsIsMatrixShaper(profile) || cmsIsCLUT(profile, INTENT_RELATIVE_COLORIMETRIC, LCMS_USED_AS_INPUT) ||
        cmsIsCLUT(profile, INTENT_PERCEPTUAL, LCMS_USED_AS_INPUT) || !cmsIsMatrixShaper(srgb))
        return nullptr;
    double from[3][3], to[3][3], back[3][3];
    if (!colourantsOf(profile, from) || !colourantsOf(srgb, to) || !inverted(to, back)) return nullptr;
    // The product takes the profile's linear channels to XYZ, then XYZ to linear sRGB, so a pixel
    // costs one matrix instead of two.
    auto tables = std::make_unique<PreciseTables>();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            tables->matrix_[r][c] =
                float(back[r][0] * from[0][c] + back[r][1] * from[1][c] + back[r][2] * from[2][c]);
    const cmsTagSignature curves[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
    for (int c = 0; c < 3; ++c) {
        const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(profile, curves[c]));
        if (!curve) return nullptr;
        tables->curves_[size_t(c)].resize(size_t(kLevels));
        for (int v = 0; v < kLevels; ++v)
            tables->curves_[size_t(c)][size_t(v)] = cmsEvalToneCurveFloat(curve, float(v) / (kLevels - 1));
    }
    // sRGB's curve, the same for its three channels, the way back.
    const auto* srgbCurve = static_cast<const cmsToneCurve*>(cmsReadTag(srgb, cmsSigRedTRCTag));
    // Unlike the curves read from tags, which belong to their profile, this one is ours to free: a
    // return added before cmsFreeToneCurve must free it.
    cmsToneCurve* encode = srgbCurve ? cmsReverseToneCurve(srgbCurve) : nullptr;
    if (!encode) return nullptr;
    tables->encoded_.resize(size_t(kLevels));
    for (int v = 0; v < kLevels; ++v)
        tables->encoded_[size_t(v)] = quint8(std::lround(
            255 * std::clamp(cmsEvalToneCurveFloat(encode, float(v) / (kLevels - 1)), 0.0f, 1.0f)));
    cmsFreeToneCurve(encode);
    const auto render = [&tables](const quint16* rgbx, QRgb* out, int width) {
        tables->Render(rgbx, out, width);
    };
    // Judged on 16-bit samples, with one level of tolerance in each channel.
    if (!RendersAsExact(render, exact, false, 1)) return nullptr;
    return tables;
}

// `out` is read as well as written, since its alpha is kept: it must hold initialised pixels. The
// fourth sample of each input pixel is ignored.
void PreciseTables::Render(const quint16* rgbx, QRgb* out, int width) const {
    if (!greys_.empty()) {
        for (int x = 0; x < width; ++x)
            out[x] = (greys_[rgbx[4 * x]] & 0xFFFFFF) | (out[x] & 0xFF000000);
        return;
    }
    // A colour beyond sRGB gives a channel below 0 or above 1, and the clamp keeps the index
    // within the table. The added half rounds to the nearest entry: 0.25 becomes 16384.25, so
    // entry 16384, which holds about 137.
    const auto level = [this](float linear) {
        return encoded_[size_t(std::clamp(linear, 0.0f, 1.0f) * (kLevels - 1) + 0.5f)];
    };
    for (int x = 0; x < width; ++x) {
        const float r = curves_[0][rgbx[4 * x]], g = curves_[1][rgbx[4 * x + 1]],
                    b = curves_[2][rgbx[4 * x + 2]];
        const float lr = matrix_[0][0] * r + matrix_[0][1] * g + matrix_[0][2] * b,
                    lg = matrix_[1][0] * r + matrix_[1][1] * g + matrix_[1][2] * b,
                    lb = matrix_[2][0] * r + matrix_[2][1] * g + matrix_[2][2] * b;
        out[x] = qRgba(level(lr), level(lg), level(lb), qAlpha(out[x]));
    }
}

} // namespace fw
