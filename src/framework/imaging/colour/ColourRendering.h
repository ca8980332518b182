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
// image of the same size and format, each colour within 2 levels of the engine's exact
// rendering of it (where the engine's transform of 8-bit pixels departs further from it, a
// camera's profile's, judged once for each profile, the pixels are rendered from their
// samples widened to 16 bits). A null image when nothing changes: no profile, one the
// colour engine does not read or that does not describe such pixels (a grey profile on a
// picture in colour, a printer's inks), one that says nothing sound (see
// ColourRendering_Soundness.h: it is set aside as a damaged one is), or one that renders as
// sRGB does (sRGB's own, within two levels).
QImage RenderedInSRGB(const QImage& image, const QByteArray& profile);

// The same, in place: `image`, a 32-bit picture, rendered where it lies (in a copy when its
// pixels are shared), as a 32-bit picture of straight or premultiplied colours. False, the
// image as it was, when nothing changes.
bool RenderInSRGB(QImage& image, const QByteArray& profile);

// Whether a picture in `profile`'s colours is to be reduced in 16 bits a sample before it is
// rendered (see SixteenBitRendering): a level of it renders more than 4 of sRGB's apart from
// the next (a linear profile's shadows, a camera's), so that a picture reduced in its own
// 8-bit levels would come out more than 2 levels off. Judged once for each profile, from
// the rendering of its curves.
bool RenderedBeforeReducing(const QByteArray& profile);

// The reverse: the picture `image`, in sRGB, in the colours of `profile`, an RGB profile
// (what is drawn onto a picture that keeps its profile). A null image when nothing changes,
// as above.
QImage RenderedIn(const QImage& image, const QByteArray& profile);

// Whether the picture `image`, of any format, is grey: its red, green and blue alike in
// every pixel, what a grey profile renders.
bool GreyPicture(const QImage& image);

// Whether pictures in `profile`'s colours may keep it: an RGB profile the colour engine
// renders to sRGB and back, so that a picture kept in it shows its colours wherever it is
// rendered through it, and what is drawn onto it can be brought into it.
bool KeepsRGBProfile(const QByteArray& profile);

// One profile's rendering in one direction, as the engine made it.
struct RenderingEngine;

// The rows of a picture of 16 bits a sample (a 16-bit PNG's or TIFF's, or a picture reduced
// in 16 bits) rendered in sRGB through its RGB or grey profile from all their precision: a
// linear profile's first levels of 16 bits render to sRGB's 1, 2, 3, ... where its 8-bit
// levels jump from 0 to 13.
class SixteenBitRendering {
public:
    // The rendering of `profile` for such rows; nil when nothing changes: no profile, one the
    // engine does not read or that says nothing sound, a CMYK one, or one that renders as
    // sRGB does (see RenderedInSRGB).
    static std::shared_ptr<const SixteenBitRendering> Of(const QByteArray& profile);
    // A grey profile, which renders grey pictures only (whose samples are alike): the red
    // sample is taken as the grey.
    bool Grey() const;
    // `width` pixels of red, green, blue and one unused sample, 16 bits each (the layout of
    // QImage::Format_RGBX64), into the colours of 32-bit pixels, whose alpha is left as it is.
    void Render(const quint16* rgbx, QRgb* out, int width) const;

    explicit SixteenBitRendering(std::shared_ptr<const RenderingEngine> engine)
        : engine_(std::move(engine)) {}

private:
    std::shared_ptr<const RenderingEngine> engine_;
};

// The CMYK rows of a picture rendered in sRGB through its CMYK profile (see CMYKInks.h).
class CMYKRendering {
public:
    // The rendering of `profile` for rows whose inks are inverted (as Adobe's applications
    // write them) or not; nil when the profile is no CMYK profile the engine reads.
    static std::shared_ptr<const CMYKRendering> Of(const QByteArray& profile, bool inverted);
    // `width` pixels of four samples each into opaque 32-bit pixels.
    void Render(const uchar* cmyk, QRgb* out, int width) const;

    explicit CMYKRendering(std::shared_ptr<const RenderingEngine> engine) : engine_(std::move(engine)) {}

private:
    std::shared_ptr<const RenderingEngine> engine_;
};

} // namespace fw
