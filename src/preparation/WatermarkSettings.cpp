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

// The caption in the font, sizes and style of the settings, `scale` times as large, its
// baseline at `baseline`. Sizes are pixels, as the watermark window measured the text with.
void drawCaption(fw::Graphics& g, const WatermarkSettings& s, const QColor& colour, double scale,
                 int baseline) {
    g.TextFont = s.textfont;
    g.TextSize = s.textsize * scale;
    g.Bold = s.bold;
    g.Underline = s.underline;
    g.Italic = s.italic;
    g.TextSize = s.FontSize * scale;
    g.ForeColor = colour;
    g.DrawString(s.Caption, int(std::lround(5 * scale)), baseline);
}

int scaled(int pixels, double scale) {
    return int(std::min(std::lround(pixels * scale), long(INT_MAX)));
}

} // namespace

// The caption is drawn alike on the picture, in its colour, and on the mask, in black.
fw::PicturePtr WatermarkSettings::Draw(double scale, int widthCap, int heightCap) const {
    int w = scaled(TextWidth + 10, scale);
    int h = scaled(TextHeight + 4, scale);
    if (widthCap >= 0 && widthCap < w) w = widthCap - scaled(10, scale);
    if (heightCap >= 0 && heightCap < h) h = heightCap;
    if (h < 1 || w < 1) return nullptr;
    fw::PicturePtr mark = fw::Picture::New(w, h);
    fw::PicturePtr mask = fw::Picture::New(w, h);
    if (!mark || !mask) return nullptr;
    const int baseline = scaled(textsize + 4, scale);
    drawCaption(mark->graphics(), *this, tcolor, scale, baseline);
    fw::Graphics& m = mask->graphics();
    m.ForeColor = QColor(255, 255, 255);
    m.FillRect(0, 0, w, h);
    drawCaption(m, *this, QColor(0, 0, 0), scale, baseline);
    mark->Mask().graphics().DrawPicture(*mask, 0, 0);
    return mark;
}

namespace {

// The text keeps this many pixels from the photo's edges it is put against.
constexpr int kMargin = 5;

// The caption's own pixels in the watermark picture: those its mask leaves opaque.
QRect inkOf(const fw::Picture& mark) {
    const QImage drawn = mark.masked();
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
// mark, lies against the photo's start or end, kMargin inside, or in its middle.
int placed(bool atStart, bool centred, int photoStart, int photoEnd, int inkStart, int inkEnd, int margin) {
    if (atStart) return photoStart + margin - inkStart;
    const int inkLength = inkEnd - inkStart + 1;
    if (centred) return photoStart + (photoEnd - photoStart + 1 - inkLength) / 2 - inkStart;
    return photoEnd - margin - inkEnd;
}

} // namespace

QPoint WatermarkSettings::PlaceOf(const fw::Picture& mark, const QRect& photo, double scale) const {
    const QRect ink = inkOf(mark);
    if (ink.isEmpty()) return photo.topLeft();
    const int margin = scaled(kMargin, scale);
    return {placed(Left, XCenter, photo.left(), photo.right(), ink.left(), ink.right(), margin),
            placed(Top, CenterY, photo.top(), photo.bottom(), ink.top(), ink.bottom(), margin)};
}

} // namespace ModulePrepPhoto
