#pragma once
// Whether a profile's rendering into sRGB says anything a photo can be shown in. A profile
// may be well formed and still say nothing sound (its colourants all zero, two of them the
// same, a curve of gamma 0 that makes every level the brightest): rendered, it turns a
// photo black, magenta or red. Such a profile is set aside as a damaged one is. What is
// judged is the rendering the photo gets (relative colorimetric, black-point compensation,
// into sRGB, its colours clipped to sRGB's), not the profile's own numbers: a camera's
// profile whose white lies beyond the PCS's white and whose primaries mix wildly still
// renders its white as sRGB's white and its greys as greys.
#include <lcms2.h>

namespace fw {

// Whether `toSRGB`, a rendering of a profile of colour space `space` (RGB, grey or CMYK)
// from four 16-bit samples a pixel (red, green, blue and one unused; grey and three unused;
// the four inks) into 16-bit sRGB (TYPE_RGB_16), renders soundly: its white (an RGB or
// grey profile's brightest level, a CMYK profile's paper) near white; an RGB profile's red,
// green and blue independent around its greys (each moves the colour its own way: no two
// of them the same, none constant); a grey profile's black and a CMYK profile's inks darker
// than its white. A profile of another space is not sound.
bool RendersSoundly(cmsHTRANSFORM toSRGB, cmsUInt32Number space);

} // namespace fw
