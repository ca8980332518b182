#include "preparation/WatermarkSettings.h"

#include <algorithm>

namespace ModulePrepPhoto {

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
int placed(bool atStart, bool centred, int photoStart, int photoEnd, int inkStart, int inkEnd) {
    if (atStart) return photoStart + kMargin - inkStart;
    const int inkLength = inkEnd - inkStart + 1;
    if (centred) return photoStart + (photoEnd - photoStart + 1 - inkLength) / 2 - inkStart;
    return photoEnd - kMargin - inkEnd;
}

} // namespace

QPoint WatermarkSettings::PlaceOf(const fw::Picture& mark, const QRect& photo) const {
    const QRect ink = inkOf(mark);
    if (ink.isEmpty()) return photo.topLeft();
    return {placed(Left, XCenter, photo.left(), photo.right(), ink.left(), ink.right()),
            placed(Top, CenterY, photo.top(), photo.bottom(), ink.top(), ink.bottom())};
}

} // namespace ModulePrepPhoto
