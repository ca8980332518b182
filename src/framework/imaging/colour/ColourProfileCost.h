#pragma once
// What a colour profile may cost the colour engine, judged from its bytes before the engine
// reads them: a profile whose rendering would take more than a moment to build is no profile
// (the photo is then read as sRGB, as with a damaged one). What cameras, screens and scanners
// write is never dear: a matrix and three curves, or a few tables of a few thousand entries.
#include <QByteArray>
#include <QtGlobal>

namespace fw {

// The most tags a profile may hold: the engine's own bound. Real profiles hold 5 to 30.
constexpr int kMaxProfileTags = 100;
// The most entries of a curve, or of each table before and after a lut16 grid. Profiles
// write 256 to 4096; building the inverse of a curve for the way back into a profile costs
// the engine 4096 looks through it.
constexpr int kMaxCurveEntries = 16384;

// The most inputs of a CLUT, as the engine reads them.
constexpr int kMaxTableInputs = 15;
// The most bytes of a CLUT as a tag writes it: no more than a profile may take. A printer's
// profile writes tables of a few hundred KB to 2 MB, a camera's or a screen's a few KB.
constexpr qint64 kMaxTableBytes = 4 * 1024 * 1024;

// Whether the engine may be given `profile`, a profile whose header and tag table are sound
// (see SoundProfile): no more than kMaxProfileTags tags, no curve (a curv tag, or one of an
// lutAtoB's or lutBtoA's) or lut16 table beyond kMaxCurveEntries, every CLUT (of a lut8,
// lut16, lutAtoB or lutBtoA tag) of entries of 1 or 2 bytes, held whole in its tag's own
// bytes and within kMaxTableBytes (the engine allocates the table its header
// claims before it reads it: 3 inputs, 15 outputs and 255 grid points claim 497 MB in a
// profile of 240 bytes), and none of the floating-point tables (D2Bx, B2Dx) nor any tag of
// multi-process elements, which chain any number of steps, each inserted into the engine's
// list by a walk through it: 10,000 of them in 80 KB hold a core for minutes.
bool AffordableProfile(const QByteArray& profile);

// What the colour engine may hold at the most to make a rendering of a profile of
// `profileBytes` bytes, one the engine may be given (AffordableProfile), and then keep it:
// its copy of the profile's bytes, the tables it reads from them (a lut8's as 16-bit
// entries, twice their bytes), and the tables of the rendering it builds. The making of a
// rendering is charged this much to the memory budget, and refused beyond it.
constexpr qint64 kRenderingBaseBytes = 2 * 1024 * 1024, kRenderingBytesPerByte = 8;
constexpr qint64 RenderingBytes(qint64 profileBytes) {
    // Measured on the profiles of screens, cameras, printers and working spaces: at most
    // 1.5 MB (a camera's profile of 216 KB, rendered from sRGB into it), 0.3 to 0.9 MB for
    // most.
    return kRenderingBaseBytes + kRenderingBytesPerByte * profileBytes;
}

} // namespace fw
