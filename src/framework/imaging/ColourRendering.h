#pragma once
// Pictures rendered from the colours of an ICC profile into sRGB, the colours of the web and
// of a picture without a profile, and back, by Little CMS. Every rendering is relative
// colorimetric with black-point compensation, as photo editors render photos by default: a
// colour the two spaces share keeps its measure, the white is sRGB's white, the darkest
// tone sRGB's black, and a colour beyond sRGB (Adobe RGB's deepest greens, say) becomes the
// nearest sRGB has.
//
// Each profile's rendering is made once and kept while it is in use (the last few
// profiles met), for every thread at once: the photos of a batch, which usually carry one
// profile, are rendered by one.
#include <QByteArray>
#include <QImage>
#include <memory>

namespace fw {

// The picture `image`, whose pixels are in `profile`'s colours, rendered in sRGB: a new
// image of the same size and format. A null image when nothing changes: no profile, one the
// colour engine does not read or that does not describe such pixels (a grey profile on a
// picture in colour, a printer's inks), one that says nothing sound (see
// ColourRendering_Soundness.h: it is set aside as a damaged one is), or one that renders as
// sRGB does (sRGB's own, within two levels).
QImage RenderedInSRGB(const QImage& image, const QByteArray& profile);

// The same, in place: `image`, a 32-bit picture, rendered where it lies (in a copy when its
// pixels are shared), as a 32-bit picture of straight or premultiplied colours. False, the
// image as it was, when nothing changes.
bool RenderInSRGB(QImage& image, const QByteArray& profile);

// Whether a picture in `profile`'s colours is to be rendered before it is reduced: a level
// of it renders several of sRGB's apart from the next (a linear profile's shadows), so that
// a picture reduced in its own 8-bit levels would come out several levels off.
bool RenderedBeforeReducing(const QByteArray& profile);

// The reverse: the picture `image`, in sRGB, in the colours of `profile`, an RGB profile
// (what is drawn onto a picture that keeps its profile). A null image when nothing changes,
// as above.
QImage RenderedIn(const QImage& image, const QByteArray& profile);

// Whether pictures in `profile`'s colours may keep it: an RGB profile the colour engine
// renders to sRGB and back, so that a picture kept in it shows its colours wherever it is
// rendered through it, and what is drawn onto it can be brought into it.
bool KeepsRGBProfile(const QByteArray& profile);

// The CMYK rows of a picture rendered in sRGB through its CMYK profile (see CMYKInks.h).
class CMYKRendering {
public:
    // The rendering of `profile` for rows whose inks are inverted (as Adobe's applications
    // write them) or not; nil when the profile is no CMYK profile the engine reads.
    static std::shared_ptr<const CMYKRendering> Of(const QByteArray& profile, bool inverted);
    // `width` pixels of four samples each into opaque 32-bit pixels.
    void Render(const uchar* cmyk, QRgb* out, int width) const;

    struct Engine;
    explicit CMYKRendering(std::shared_ptr<const Engine> engine) : engine_(std::move(engine)) {}

private:
    std::shared_ptr<const Engine> engine_;
};

} // namespace fw
