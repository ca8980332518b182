// The text watermark: its picture, made from the settings the watermark window left, and
// its place on the picture it is drawn on. The preview and the preparation draw it.
#include "core/App.h"
#include "framework/base/Graphics.h"
#include "mainwindow/Wimage.h"
#include "preparation/WatermarkSettings.h"

namespace {

ModulePrepPhoto::WatermarkSettings settings() {
    return App().PPLacard ? ModulePrepPhoto::WatermarkSettings::Read(*App().PPLacard)
                          : ModulePrepPhoto::WatermarkSettings{};
}

// The caption in the font, sizes and style of the settings, its baseline at `baseline`. Sizes
// are pixels, as the watermark window measured the text with.
void drawCaption(fw::Graphics& g, const ModulePrepPhoto::WatermarkSettings& s, const QColor& colour,
                 int baseline) {
    g.TextFont = s.textfont;
    g.TextSize = s.textsize;
    g.Bold = s.bold;
    g.Underline = s.underline;
    g.Italic = s.italic;
    g.TextSize = s.FontSize;
    g.ForeColor = colour;
    g.DrawString(s.Caption, 5, baseline);
}

} // namespace

// The caption on a picture whose mask leaves only the caption's pixels opaque: the caption
// is drawn alike on the picture, in its colour, and on the mask, in black.
fw::PicturePtr Wimage::MakeImgWatermark() {
    if (!App().PPLacard) return nullptr;
    const ModulePrepPhoto::WatermarkSettings s = settings();
    int w = s.TextWidth + 10;
    const int h = s.TextHeight + 4;
    // No narrower than the shown photo; with no photo shown there is nothing to measure.
    if (PImage && PImage->FullSize().width() < w) w = PImage->FullSize().width() - 10;
    if (h < 1 || w < 1) return nullptr;
    fw::PicturePtr mark = fw::Picture::New(w, h);
    fw::PicturePtr mask = fw::Picture::New(w, h);
    if (!mark || !mask) return nullptr;
    const int baseline = h - (s.TextHeight - s.textsize);
    drawCaption(mark->graphics(), s, s.tcolor, baseline);
    fw::Graphics& m = mask->graphics();
    m.ForeColor = QColor(255, 255, 255);
    m.FillRect(0, 0, w, h);
    drawCaption(m, s, QColor(0, 0, 0), baseline);
    mark->Mask().graphics().DrawPicture(*mask, 0, 0);
    return mark;
}

// Left, centred or right on the photo.
int Wimage::RetPosXWatermark(const fw::Picture& mark, const QRect& photo) {
    return settings().PlaceOf(mark, photo).x();
}

// Top, centred or bottom on the photo.
int Wimage::RetPosYWatermark(const fw::Picture& mark, const QRect& photo) {
    return settings().PlaceOf(mark, photo).y();
}

// The settings of this moment, copied: the placement runs on the preparation's threads.
ModulePrepPhoto::WatermarkSource::Placement Wimage::PlacementNow() {
    return [s = settings()](const fw::Picture& mark, const QRect& photo) { return s.PlaceOf(mark, photo); };
}
