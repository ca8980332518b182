#include "preparation/ModulePrepPhoto_Colours.h"

#include "framework/imaging/colour/ColourRendering.h"

namespace ModulePrepPhoto {

namespace {

// A new picture of those pixels in the colours of that profile; nil when there are none.
fw::PicturePtr pictureOf(QImage image, const QByteArray& profile = {}) {
    if (image.isNull()) return nullptr;
    auto picture = std::make_shared<fw::Picture>(std::move(image));
    picture->SetColourProfile(profile);
    return picture;
}

} // namespace

fw::PicturePtr InSRGB(const fw::PicturePtr& photo) {
    if (!photo || photo->ColourProfile().isEmpty()) return photo;
    const fw::Picture& given = *photo; // read only: the photo stays its file's
    fw::PicturePtr rendered = pictureOf(fw::RenderedInSRGB(given.image(), given.ColourProfile()));
    return rendered ? rendered : photo;
}

fw::PicturePtr InArchiveColours(const fw::PicturePtr& photo) {
    if (!photo || photo->ColourProfile().isEmpty() || fw::KeepsRGBProfile(photo->ColourProfile()))
        return photo;
    const fw::Picture& given = *photo;
    fw::PicturePtr rendered = pictureOf(fw::RenderedInSRGB(given.image(), given.ColourProfile()));
    // A profile it cannot keep nor be rendered from: its pixels, taken as sRGB, carry none.
    return rendered ? rendered : pictureOf(given.image());
}

fw::PicturePtr MarkInColoursOf(const fw::PicturePtr& mark, const fw::Picture& picture) {
    if (!mark || picture.ColourProfile().isEmpty()) return mark;
    fw::PicturePtr rendered = pictureOf(fw::RenderedIn(mark->masked(), picture.ColourProfile()));
    return rendered ? rendered : mark;
}

QColor ColourOnto(const QColor& colour, const fw::Picture& picture) {
    if (picture.ColourProfile().isEmpty()) return colour;
    QImage one(1, 1, QImage::Format_ARGB32_Premultiplied);
    one.fill(colour);
    const QImage rendered = fw::RenderedIn(one, picture.ColourProfile());
    return rendered.isNull() ? colour : QColor(rendered.pixel(0, 0));
}

} // namespace ModulePrepPhoto
