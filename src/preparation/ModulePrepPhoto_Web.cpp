#include "preparation/ModulePrepPhoto_Web.h"

#include "framework/base/Text.h"
#include "framework/base/WorkQueue.h"
#include "framework/imaging/Graphics.h"
#include "framework/imaging/bound/SaturatingArithmetic.h"
#include "preparation/ModulePrepPhoto.h"
#include "preparation/ModulePrepPhoto_Colours.h"
#include "preparation/ModulePrepPhoto_Image.h"

namespace ModulePrepPhoto {

namespace {

struct Resize {
    int size;
    bool larger, height, width;
    int degrees; // the turn that follows
};

// The frame settings for the routines, and the size rules: each rule counts only with the
// resize box on.
Resize settingsOf(const OptionControls& options) {
    MReglagCadre(options.Value("CheckCadre"), options.Value("CheckBordure"), options.Value("CheckOmbre"),
                 fw::WholeNumber(options.Text("ChTailCadre")));
    const bool resize = options.Value("CheckSansModif");
    return {fw::WholeNumber(options.Text("ChTail")), resize && options.Value("RadioLargHaut"),
            resize && options.Value("RadioHauteur"), resize && options.Value("RadioLargeur"),
            TurnOf(options)};
}

// The size a photo of `full` size takes in its web picture, as it is opened; the size of a
// photo of that size is that size again.
QSize openedSize(const QSize& full, const Resize& r) {
    return MTaillePhotoTournee(full.width(), full.height(), r.size, r.larger, r.height, r.width, r.degrees);
}

// Draws the watermark onto the photo area of the picture, laid out there as the main
// window lays it out.
void drawWatermark(fw::Picture& picture, const PhotoRegion& photo, WatermarkSource& source) {
    const WatermarkSource::Layout layout = source.LayoutNow();
    const PlacedMark mark = layout ? layout(photo, 1) : PlacedMark{};
    source.SetPimageWaterMark(mark.picture);
    if (mark.picture) DrawMark(picture, photo, *mark.picture, mark.at);
}

// The road of a web picture, a step after the other:
// 1. the photo file decoded upright straight at the size the photo takes in the web
//    picture (photoAt);
// 2. its colours rendered in sRGB at that size, so that the rendering costs what the small
//    picture does (from 16 bits a sample where the photo has them or its profile's shadows
//    ask for them); before anything is drawn on it: the frame, its lines and the mark are
//    sRGB colours, chosen as they show (photoAt);
// 3. resized and framed (finish);
// 4. turned (finish);
// 5. marked, after the turn: the text always reads across the final picture (finish);
// 6. encoded as JPEG by whoever writes it.

// Steps 1 and 2.
fw::PicturePtr photoAt(const fw::FolderItem& file, const QSize& size, const fw::Picture::Probe& probe) {
    return fw::Picture::OpenInSRGB(file, size, probe);
}

// Steps 3 to 5, from the photo in sRGB.
fw::PicturePtr finish(const fw::PicturePtr& photo, const Resize& r, const OptionControls& options,
                      WatermarkSource* watermark) {
    if (!photo) return nullptr;
    fw::PicturePtr picture = MTraitImage(photo, openedSize(QSize(photo->Width(), photo->Height()), r), false);
    // A preview no longer shown stops between its steps.
    if (!picture || fw::WorkQueue::Dropped()) return nullptr;
    PhotoRegion area = PhotoAreaOf(*picture);
    picture = TurnAsSet(picture, area, options);
    if (picture && watermark && options.Value("CheckWatermark")) drawWatermark(*picture, area, *watermark);
    return picture;
}

} // namespace

void DrawMark(fw::Picture& picture, const PhotoRegion& photo, const fw::Picture& mark, const QPoint& at) {
    const QRect whole = QRect(at, QSize(mark.Width(), mark.Height())).intersected(photo.Bounds());
    const auto draw = [&](const QRect& drawn) {
        if (drawn.isEmpty()) return;
        picture.graphics().DrawPicture(mark, drawn.x(), drawn.y(), drawn.width(), drawn.height(),
                                       drawn.x() - at.x(), drawn.y() - at.y(), drawn.width(), drawn.height());
    };
    if (!photo.Slanted()) return draw(whole);
    // A row at a time, each to the pixels of the region on that row.
    for (int y = whole.top(); y <= whole.bottom(); ++y)
        draw(whole.intersected(photo.Band(y, 1)));
}

int TurnOf(const OptionControls& options) {
    return options.Value("CheckRotation") ? MTourNormal(fw::WholeNumber(options.Text("ChRot"))) : 0;
}

fw::PicturePtr TurnAsSet(const fw::PicturePtr& picture, PhotoRegion& photo, const OptionControls& options) {
    if (!picture || !options.Value("CheckRotation")) return picture;
    const int degrees = TurnOf(options);
    const QSize before(picture->Width(), picture->Height());
    // The corners of a slanted turn take the frame's colour when the options draw a frame,
    // in the colours of the picture's profile, so that they show it as it was chosen.
    fw::PicturePtr turned = mRotate(picture, degrees, ColourOnto(PCouleurCadre, *picture));
    if (!turned) return nullptr;
    photo = RotatedArea(photo.Bounds(), before, degrees);
    turned->SetColourProfile(picture->ColourProfile()); // its pixels' colours, turned
    return turned;
}

bool DecodedPhoto::sameFile(const fw::FolderItem& file) const {
    return file.NativePath() == path_ && file.ModificationDate() == modified_ && file.Length() == length_;
}

void DecodedPhoto::take(const fw::FolderItem& file) {
    if (sameFile(file)) return;
    path_ = file.NativePath();
    modified_ = file.ModificationDate();
    length_ = file.Length();
    probe_ = fw::Picture::ProbeFile(file);
    size_ = QSize();
    picture_ = nullptr;
}

const fw::Picture::Probe& DecodedPhoto::ProbeOf(const fw::FolderItem& file) {
    take(file);
    return probe_;
}

fw::PicturePtr DecodedPhoto::At(const fw::FolderItem& file, const QSize& size) {
    take(file);
    if (size != size_ || !picture_) {
        picture_ = nullptr; // the old one goes before the new one is decoded
        picture_ = photoAt(file, size, probe_);
        size_ = size;
    }
    return picture_;
}

QSize WebSize(const QSize& full, const OptionControls& options) {
    return openedSize(full, settingsOf(options));
}

qint64 WorkingSet(const fw::Picture::Probe& photo, const OptionControls& options) {
    const QSize full = photo.size;
    if (full.isEmpty()) return 0;
    const Resize r = settingsOf(options);
    const QSize size = openedSize(full, r);
    // Turned, as large as the framed picture or larger (its bounding box).
    const QSize turned = MTailleTournee(MTailleCadree(size, false), r.degrees);
    // At most: the photo, the framed picture and its turned copy; or the finished picture,
    // its copy handed to the JPEG writer and the JPEG bytes; with room for the painter's own.
    constexpr qint64 kBytesPerFramedPixel = 16;
    return std::max(fw::Picture::OpenCost(photo, size, true),
                    fw::SaturatedProduct(kBytesPerFramedPixel * turned.width(), turned.height()));
}

fw::PicturePtr MImageWeb(const fw::FolderItem& photo, const OptionControls& options,
                         WatermarkSource* watermark, DecodedPhoto* kept) {
    if (!kept) return MImageWeb(photo, fw::Picture::ProbeFile(photo), options, watermark);
    const Resize r = settingsOf(options);
    const QSize full = kept->ProbeOf(photo).size;
    if (full.isEmpty()) return nullptr;
    return finish(kept->At(photo, openedSize(full, r)), r, options, watermark);
}

fw::PicturePtr MImageWeb(const fw::FolderItem& photo, const fw::Picture::Probe& probe,
                         const OptionControls& options, WatermarkSource* watermark) {
    const Resize r = settingsOf(options);
    if (probe.size.isEmpty()) return nullptr;
    return finish(photoAt(photo, openedSize(probe.size, r), probe), r, options, watermark);
}

fw::PicturePtr MImageWeb(const fw::PicturePtr& photo, const OptionControls& options,
                         WatermarkSource* watermark, DecodedPhoto* kept) {
    if (!photo) return nullptr;
    if (fw::FolderItemPtr file = photo->SourceFile()) return MImageWeb(*file, options, watermark, kept);
    return finish(InSRGB(photo), settingsOf(options), options, watermark);
}

} // namespace ModulePrepPhoto
