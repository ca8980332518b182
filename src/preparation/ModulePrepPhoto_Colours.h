#pragma once
// The colours of the pictures made of a photo. A photo whose file carries an ICC profile
// (a phone's Display P3, a camera's Adobe RGB, an edited photo's ProPhoto) has pixels in
// that profile's colours; the web knows sRGB, the colours of a picture without a profile.
// The renderings are the colour engine's (see framework/imaging/ColourRendering.h): relative
// colorimetric with black-point compensation.
#include "framework/imaging/Picture.h"

#include <QColor>

namespace ModulePrepPhoto {

// The photo in sRGB, as the web photo, its thumbnail, the preview and its export show it:
// a new picture rendered from the colours of its profile. The photo itself when it carries
// none, sRGB's own, or one the colour engine cannot use (a damaged profile): it is then
// taken as sRGB, as a photo without a profile is, and comes out as one does.
fw::PicturePtr InSRGB(const fw::PicturePtr& photo);

// The photo in the colours of the marked high-resolution copy: its own, its profile kept
// (an archive loses none of its colours), where a JPEG of it can carry that profile (an RGB
// one the colour engine reads); otherwise in sRGB, as above, carrying none. Either way the
// copy, rendered through what it carries, shows the photo.
fw::PicturePtr InArchiveColours(const fw::PicturePtr& photo);

// The mark to draw onto `picture`: its sRGB colours brought into the colours of the
// picture's profile, so that it shows as it was chosen; the mark itself when the picture
// carries none.
fw::PicturePtr MarkInColoursOf(const fw::PicturePtr& mark, const fw::Picture& picture);

// An sRGB colour (the frame's, say) as a picture in `picture`'s colours holds it, so that
// drawn on that picture it shows as it was chosen; the colour itself when the picture
// carries no profile.
QColor ColourOnto(const QColor& colour, const fw::Picture& picture);

} // namespace ModulePrepPhoto
