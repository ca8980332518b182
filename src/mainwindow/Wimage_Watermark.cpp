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

// No wider than the shown photo; with no photo shown there is nothing to measure.
fw::PicturePtr Wimage::MakeImgWatermark() {
    if (!App().PPLacard) return nullptr;
    return settings().Draw(1, PImage ? PImage->FullSize().width() : -1);
}

// Left, centred or right on the photo.
int Wimage::RetPosXWatermark(const fw::Picture& mark, const QRect& photo) {
    return settings().PlaceOf(mark, photo).x();
}

// Top, centred or bottom on the photo.
int Wimage::RetPosYWatermark(const fw::Picture& mark, const QRect& photo) {
    return settings().PlaceOf(mark, photo).y();
}

// The settings of this moment, copied: the placement and the drawing run on the
// preparation's threads.
ModulePrepPhoto::WatermarkSource::Placement Wimage::PlacementNow() {
    return [s = settings()](const fw::Picture& mark, const QRect& photo, double scale) {
        return s.PlaceOf(mark, photo, scale);
    };
}

ModulePrepPhoto::WatermarkSource::Drawing Wimage::DrawingNow() {
    if (!App().PPLacard) return [](double, const QSize&) { return fw::PicturePtr(); };
    return [s = settings()](double scale, const QSize& bounds) {
        return s.Draw(scale, bounds.width(), bounds.height());
    };
}
