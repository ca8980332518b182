#pragma once
// Whether a profile the colour engine reads describes colours a photo can be rendered from.
// A profile may be well formed and still say nothing sound (its colourants all zero, two of
// them the same, a curve of gamma 0 that makes every level the brightest): rendered, it
// turns a photo black, magenta or red. Such a profile is set aside as a damaged one is.
#include <lcms2.h>

namespace fw {

// Whether `profile` (open in the engine) renders soundly, judged from a few of its colours
// in the PCS, relative colorimetric: its white (an RGB or grey profile's brightest level, a
// CMYK profile's paper) near white; an RGB profile's red, green and blue independent (no
// two of them, nor the three, on one line or plane with its black: a singular matrix, a
// constant curve); a grey profile's black and a CMYK profile's inks darker than its white.
// A profile of another space, or one the engine cannot render to the PCS, is not sound.
bool RendersSoundly(cmsHPROFILE profile);

} // namespace fw
