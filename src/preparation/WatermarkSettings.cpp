#include "preparation/WatermarkSettings.h"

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

} // namespace ModulePrepPhoto
