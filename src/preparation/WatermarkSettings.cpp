#include "preparation/WatermarkSettings.h"

#include "framework/imaging/Fonts.h"
#include "framework/imaging/Graphics.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace ModulePrepPhoto {

CaptionSize MeasureCaption(const QString& caption, const QString& font, int size, bool bold) {
    // Any picture's graphics measure alike; a wide one, as the window has always used.
    fw::PicturePtr scratch = fw::Picture::New(2000, 100);
    fw::Graphics& g = scratch->graphics();
    g.TextSize = size;
    g.TextFont = font;
    g.Bold = bold;
    return {double(g.StringWidth(caption)), g.TextHeight()};
}

QString WatermarkSettings::DefaultCaption() {
    return QStringLiteral("© Tous droits réservés");
}

WatermarkSettings WatermarkSettings::Defaults() {
    WatermarkSettings s;
    s.Caption = DefaultCaption();
    s.textfont = kDefaultFont;
    s.textsize = kDefaultSize;
    s.SaufPopSize = kDefaultSizeRow;
    // The window selects the first font of that name, and takes the name as the list has it.
    s.SaufPopFont = -1;
    for (int i = 0; i < fw::FontCount() && s.SaufPopFont < 0; ++i)
        if (fw::Font(i).compare(s.textfont, Qt::CaseInsensitive) == 0) {
            s.SaufPopFont = i;
            s.textfont = fw::Font(i);
        }
    const CaptionSize measured = MeasureCaption(s.Caption, s.textfont, s.textsize, s.bold);
    s.FontSize = s.textsize;
    s.TextWidth = int(measured.width);
    s.TextHeight = measured.height;
    return s;
}

namespace {
// Keeps `value` when the key is missing or of another kind.
template <class T> void read(const fw::Dictionary& d, const char* key, T& value) {
    const QVariant v = d.Value(key);
    if (v.isValid() && v.canConvert<T>()) value = v.value<T>();
}
} // namespace

void WatermarkSettings::Write(fw::Dictionary& into) const {
    into.Clear();
    into.SetValue("Caption", Caption);
    into.SetValue("tcolor", tcolor);
    into.SetValue("textfont", textfont);
    into.SetValue("textsize", textsize);
    into.SetValue("bold", bold);
    into.SetValue("underline", underline);
    into.SetValue("italic", italic);
    into.SetValue("transparent", transparent);
    into.SetValue("Top", Top);
    into.SetValue("XCenter", XCenter);
    into.SetValue("Bottom", Bottom);
    into.SetValue("Left", Left);
    into.SetValue("CenterY", CenterY);
    into.SetValue("Rigth", Rigth);
    into.SetValue("FontSize", FontSize);
    into.SetValue("TextWidth", TextWidth);
    into.SetValue("SaufPopFont", SaufPopFont);
    into.SetValue("SaufPopSize", SaufPopSize);
    into.SetValue("TextHeight", TextHeight);
}

WatermarkSettings WatermarkSettings::Read(const fw::Dictionary& from) {
    WatermarkSettings s;
    read(from, "Caption", s.Caption);
    read(from, "tcolor", s.tcolor);
    read(from, "textfont", s.textfont);
    read(from, "textsize", s.textsize);
    read(from, "bold", s.bold);
    read(from, "underline", s.underline);
    read(from, "italic", s.italic);
    read(from, "transparent", s.transparent);
    read(from, "Top", s.Top);
    read(from, "XCenter", s.XCenter);
    read(from, "Bottom", s.Bottom);
    read(from, "Left", s.Left);
    read(from, "CenterY", s.CenterY);
    read(from, "Rigth", s.Rigth);
    read(from, "FontSize", s.FontSize);
    read(from, "TextWidth", s.TextWidth);
    read(from, "SaufPopFont", s.SaufPopFont);
    read(from, "SaufPopSize", s.SaufPopSize);
    read(from, "TextHeight", s.TextHeight);
    return s;
}

namespace {

// The caption in the font, sizes and style of the settings, its baseline at `baseline` and
// its start 5 pixels in, at their size, the whole drawn `scale` times as large. Sizes are
// pixels, as the watermark window measured the text with. Laid out at the size the window
// measured and enlarged, the caption keeps its proportions at any scale: a font's hinting
// at a larger size would make it narrower or wider than the mark made for it.
void drawCaption(fw::Graphics& g, const WatermarkSettings& s, const QColor& colour, double scale,
                 int baseline) {
    g.TextFont = s.textfont;
    g.TextSize = s.textsize;
    g.Bold = s.bold;
    g.Underline = s.underline;
    g.Italic = s.italic;
    g.TextSize = s.FontSize;
    g.ForeColor = colour;
    g.DrawStringScaled(s.Caption, 5, baseline, scale);
}

int scaled(int pixels, double scale) {
    return int(std::min(std::lround(pixels * scale), long(INT_MAX)));
}

// The text keeps this many pixels from the photo's edges it is put against.
constexpr int kMargin = 5;

} // namespace

// The caption is drawn alike on the picture, in its colour, and on the mask, in black.
fw::PicturePtr WatermarkSettings::Draw(double scale, int widthCap, int heightCap) const {
    int w = scaled(TextWidth + 10, scale);
    int h = scaled(TextHeight + 4, scale);
    if (widthCap >= 0) w = std::min(w, widthCap);
    if (heightCap >= 0) h = std::min(h, heightCap);
    if (h < 1 || w < 1) return nullptr;
    fw::PicturePtr mark = fw::Picture::New(w, h);
    if (!mark) return nullptr;
    const int baseline = textsize + 4; // the picture's height less what the line holds below it
    drawCaption(mark->graphics(), *this, tcolor, scale, baseline);
    // Straight into the picture's own mask: at a large photo's scale a mask drawn apart, then
    // copied in, would hold as much again.
    fw::Graphics& m = mark->Mask().graphics();
    m.ForeColor = QColor(255, 255, 255);
    m.FillRect(0, 0, w, h);
    drawCaption(m, *this, QColor(0, 0, 0), scale, baseline);
    return mark;
}

namespace {

// The caption's own pixels in the watermark picture: those its mask leaves opaque.
QRect inkOf(const QImage& drawn) {
    int left = drawn.width(), top = drawn.height(), right = -1, bottom = -1;
    for (int y = 0; y < drawn.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        for (int x = 0; x < drawn.width(); ++x)
            if (qAlpha(line[x]) > 0) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Where the mark goes on one axis so that its text, from `inkStart` to `inkEnd` in the
// mark, lies against the photo's start or end, `margin` inside, or in its middle. Text
// `longer` than the photo less its margins starts at the first margin: its start is read,
// its end cut.
int placed(bool atStart, bool centred, bool longer, int photoStart, int photoEnd, int inkStart, int inkEnd,
           int margin) {
    if (atStart || longer) return photoStart + margin - inkStart;
    if (centred) return photoStart + (photoEnd - photoStart + 1 - (inkEnd - inkStart + 1)) / 2 - inkStart;
    return photoEnd - margin - inkEnd;
}

// `cutAcross` and `cutDown`: the text was drawn cut on that side, longer than its ink.
QPoint placeOf(const WatermarkSettings& s, const QRect& ink, const QRect& photo, double scale,
               bool cutAcross = false, bool cutDown = false) {
    const int margin = scaled(kMargin, scale);
    const bool wider = cutAcross || ink.width() > photo.width() - 2 * margin;
    const bool higher = cutDown || ink.height() > photo.height() - 2 * margin;
    return {placed(s.Left, s.XCenter, wider, photo.left(), photo.right(), ink.left(), ink.right(), margin),
            placed(s.Top, s.CenterY, higher, photo.top(), photo.bottom(), ink.top(), ink.bottom(), margin)};
}

// On a slanted photo, the rows of the text and its margins where the photo is wide enough
// for them, as an upright area of their height, `ink` the text's pixels at that scale. They
// are found on the photo at the web photo's size, for the text as it is drawn there, and
// enlarged, in the photo's own measures rather than in whole pixels of the picture: along a
// slanted edge a part of a row higher or lower moves the text across several times as much,
// and the text would not lie in proportion on the web photo and its larger copy.
QRect bandFor(const WatermarkSettings& s, const PhotoRegion& region, const QRect& ink, double scale) {
    const PhotoRegion web = scale == 1 ? region : region.Scaled(1 / scale);
    QRect text = ink;
    if (scale != 1) {
        const fw::PicturePtr drawn = s.Draw(1, web.Bounds().width(), web.Bounds().height());
        text = drawn ? inkOf(drawn->masked()) : QRect();
        if (text.isEmpty()) return {};
    }
    const QRectF band =
        web.BandFor(text.width() + 2 * kMargin, text.height() + 2 * kMargin, s.Top, !s.Top && !s.CenterY);
    if (band.isEmpty()) return {};
    const int top = int(std::lround(band.top() * scale));
    const int left = int(std::ceil(band.left() * scale)), right = int(std::floor(band.right() * scale));
    if (right <= left) return {};
    return QRect(left, top, right - left, ink.height() + 2 * scaled(kMargin, scale));
}

} // namespace

QPoint WatermarkSettings::PlaceOf(const fw::Picture& mark, const QRect& photo, double scale) const {
    const QRect ink = inkOf(mark.masked());
    if (ink.isEmpty()) return photo.topLeft();
    return placeOf(*this, ink, photo, scale);
}

PlacedMark WatermarkSettings::LayOut(const PhotoRegion& region, double scale) const {
    const int margin = scaled(kMargin, scale);
    const QRect bounds = region.Bounds();
    if (bounds.adjusted(margin, margin, -margin, -margin).isEmpty()) return {};
    // Drawn no larger than the photo: a long caption at the scale of a large photo would
    // otherwise take more memory than the photo. Text that reaches the edge it was cut at
    // goes on beyond it.
    fw::PicturePtr mark = Draw(scale, bounds.width(), bounds.height());
    if (!mark) return {};
    QImage drawn = mark->masked();
    mark.reset(); // its picture and mask: only the masked copy is drawn from here
    const QRect ink = inkOf(drawn);
    if (ink.isEmpty()) return {};
    const bool cutAcross = drawn.width() < scaled(TextWidth + 10, scale) && ink.right() == drawn.width() - 1;
    const bool cutDown = drawn.height() < scaled(TextHeight + 4, scale) && ink.bottom() == drawn.height() - 1;
    const QRect photo = region.Slanted() ? bandFor(*this, region, ink, scale) : bounds;
    const QRect inside = photo.adjusted(margin, margin, -margin, -margin);
    if (inside.isEmpty()) return {};
    const QPoint at = placeOf(*this, ink, photo, scale, cutAcross, cutDown);
    // What lies beyond the margins is the end of a caption too long for the photo.
    const QRect shown = QRect(at, drawn.size()).intersected(inside);
    if (shown.isEmpty()) return {};
    const QRect kept = shown.translated(-at);
    return {std::make_shared<fw::Picture>(kept == drawn.rect() ? std::move(drawn) : drawn.copy(kept)),
            shown.topLeft()};
}

} // namespace ModulePrepPhoto
