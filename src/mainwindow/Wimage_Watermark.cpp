// The text watermark: its picture, made from the settings the watermark window left, and
// its place on the picture it is drawn on. The preview and the preparation draw it.
#include "core/App.h"
#include "mainwindow/Wimage.h"
#include "preparation/WatermarkSettings.h"

namespace {

ModulePrepPhoto::WatermarkSettings settings() {
    return App().PPLacard ? ModulePrepPhoto::WatermarkSettings::Read(*App().PPLacard)
                          : ModulePrepPhoto::WatermarkSettings{};
}

} // namespace

// The caption whole: what shows of it depends on the photo it is laid out on.
fw::PicturePtr Wimage::MakeImgWatermark() {
    if (!App().PPLacard) return nullptr;
    return settings().Draw();
}

// Left, centred or right on the photo.
int Wimage::RetPosXWatermark(const fw::Picture& mark, const QRect& photo) {
    return settings().PlaceOf(mark, photo).x();
}

// Top, centred or bottom on the photo.
int Wimage::RetPosYWatermark(const fw::Picture& mark, const QRect& photo) {
    return settings().PlaceOf(mark, photo).y();
}

// The settings of this moment, copied: the layout runs on the preparation's threads.
ModulePrepPhoto::WatermarkSource::Layout Wimage::LayoutNow() {
    using ModulePrepPhoto::PhotoRegion;
    if (!App().PPLacard) return [](const PhotoRegion&, double) { return ModulePrepPhoto::PlacedMark{}; };
    return [s = settings()](const PhotoRegion& photo, double scale) { return s.LayOut(photo, scale); };
}
