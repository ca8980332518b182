#pragma once
// What a colour profile may cost the colour engine, judged from its bytes before the engine
// reads them: a profile whose rendering would take more than a moment to build is no profile
// (the photo is then read as sRGB, as with a damaged one). What cameras, screens and scanners
// write is never dear: a matrix and three curves, or a few tables of a few thousand entries.
#include <QByteArray>

namespace fw {

// The most tags a profile may hold: the engine's own bound. Real profiles hold 5 to 30.
constexpr int kMaxProfileTags = 100;
// The most entries of a curve, or of each table before and after a lut16 grid. Profiles
// write 256 to 4096; building the inverse of a curve for the way back into a profile costs
// the engine 4096 looks through it.
constexpr int kMaxCurveEntries = 16384;

// Whether the engine may be given `profile`, a profile whose header and tag table are sound
// (see SoundProfile): no more than kMaxProfileTags tags, no curve or lut16 table beyond
// kMaxCurveEntries, and none of the floating-point tables (D2Bx, B2Dx) nor any tag of
// multi-process elements, which chain any number of steps, each inserted into the engine's
// list by a walk through it: 10,000 of them in 80 KB hold a core for minutes.
bool AffordableProfile(const QByteArray& profile);

} // namespace fw
