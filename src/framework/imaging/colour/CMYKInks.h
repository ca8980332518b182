#pragma once
// The inks of a CMYK picture shown in sRGB, whichever reader decodes it (a JPEG's libjpeg, a
// TIFF's image library): through the picture's CMYK profile where it carries one the colour
// engine reads, otherwise as the inks lie on white paper, each colour what its ink and the
// black leave of the paper (how the image library converts them).
#include "framework/imaging/colour/ColourRendering.h"

#include <QByteArray>
#include <QRgb>
#include <memory>

namespace fw {

class CMYKInks {
public:
    // For rows whose samples are the inks (0: none) or, `inverted`, what the inks leave of
    // the paper (0: the most ink), as Adobe's applications write a JPEG's and say so in its
    // Adobe segment.
    CMYKInks(const QByteArray& profile, bool inverted);
    // `width` pixels of four samples each into opaque 32-bit pixels.
    void Render(const uchar* cmyk, QRgb* out, int width) const;

private:
    std::shared_ptr<const CMYKRendering> profiled_;
    bool inverted_;
};

} // namespace fw
