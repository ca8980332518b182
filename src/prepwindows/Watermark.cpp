/*
 * Builds the controls, fills them with default or stored settings, and copies each choice onto the
 * preview CvsWatermark. The two pop-ups are filled by their own Open handlers; Event_Open then
 * selects rows in them, so it needs the filled lists. From there a control's handler writes one
 * property of the preview and, where the size or place may change, calls DoCalPosition, which
 * measures the caption, sets its offsets and redraws. That method also leaves the measurement in
 * SaufFontSIze, SaufTextWidth and SaufTextHeight, from which BtnOK_Action takes it. Colour comes
 * by another way, from the picker window tied to this one through FenOrigine.
 */
#include "prepwindows/Watermark.h"

#include "core/App.h"
#include "framework/imaging/Fonts.h"
#include "preparation/WatermarkSettings.h"
#include "prepwindows/WPCouleur.h"
#include "prepwindows/placardButton.h"

#include <cmath>

void Watermark::Layout() {
    Describe({.frame = MovableModal,
              .size = {497, 355},
              .title = "Watermark",
              .maximizeButton = false,
              .resizeable = false});
}

void Watermark::CreateControls() {
    // Both halves must have run before a handler of the first is called: DoCalPosition, which most
    // of them end in, reads the radio buttons that the second half creates.
    _CreateControls0();
    _CreateControls1();
}

namespace {
// Every control but the preview is in "Geneva" 9; group boxes have bold captions.
fw::Control::Description geneva(fw::Control::Description d) {
    // The description is taken by value, so these two settings go on a copy that is handed back,
    // and replace any font or size the caller gave.
    d.font = "Geneva";
    d.size = 9;
    return d;
}
} // namespace

// The preview, the font, the style and the text.
void Watermark::_CreateControls0() {
    CvsWatermark = add<placardButton>({.name = "CvsWatermark", .at = {23, 15, 445, 144}});
    // Places are counted from the window's corner even for a control with a parent: PopTypeFont at
    // (33, 183) lies 10 to the right of and 20 below its group box at (23, 163). Moving a group
    // box therefore means changing the places of its contents too.
    GrpPolice = add<fw::GroupBox>(
        geneva({.name = "GrpPolice", .at = {23, 163, 141, 62}, .text = "Police :", .bold = true}));
    PopTypeFont =
        add<fw::PopupMenu>(geneva({.name = "PopTypeFont", .parent = GrpPolice, .at = {33, 183, 118, 20}}));
    PopFontSize =
        add<fw::PopupMenu>(geneva({.name = "PopFontSize", .parent = GrpPolice, .at = {33, 205, 118, 20}}));
    GrpStyle = add<fw::GroupBox>(
        geneva({.name = "GrpStyle", .at = {176, 163, 90, 81}, .text = "Style :", .bold = true}));
    CheckBold = add<fw::CheckBox>(
        geneva({.name = "CheckBold", .parent = GrpStyle, .at = {186, 178, 70, 20}, .text = "Gras"}));
    CheckItalic = add<fw::CheckBox>(
        geneva({.name = "CheckItalic", .parent = GrpStyle, .at = {186, 199, 70, 20}, .text = "Italique"}));
    CheckUnderline = add<fw::CheckBox>(
        geneva({.name = "CheckUnderline", .parent = GrpStyle, .at = {186, 219, 70, 20}, .text = "Souligné"}));
    GrpCaption = add<fw::GroupBox>(
        geneva({.name = "GrpCaption", .at = {23, 244, 445, 62}, .text = "Texte :", .bold = true}));
    TextWatermark =
        add<fw::TextField>(geneva({.name = "TextWatermark",
                                   .parent = GrpCaption,
                                   .at = {32, 272, 326, 18},
                                   .text = ModulePrepPhoto::WatermarkSettings::DefaultCaption()}));
    BtnColor = add<fw::PushButton>(
        geneva({.name = "BtnColor", .parent = GrpCaption, .at = {385, 274, 57, 17}, .text = "Couleur"}));
    BtnOK = add<fw::PushButton>(geneva({.name = "BtnOK", .at = {385, 318, 68, 17}, .text = "Valider"}));

    // The handlers are attached once the controls of this half exist, so the text given to
    // TextWatermark at its creation does not pass through TextWatermark_TextChange.
    // CvsWatermark_Open copies it to the preview instead.
    CvsWatermark->Open = [this] { CvsWatermark_Open(); };
    PopTypeFont->Open = [this] { PopTypeFont_Open(); };
    PopTypeFont->Change = [this] { PopTypeFont_Change(); };
    PopFontSize->Open = [this] { PopFontSize_Open(); };
    PopFontSize->Change = [this] { PopFontSize_Change(); };
    CheckBold->Action = [this] { CheckBold_Action(); };
    CheckItalic->Action = [this] { CheckItalic_Action(); };
    CheckUnderline->Action = [this] { CheckUnderline_Action(); };
    TextWatermark->TextChanged = [this] { TextWatermark_TextChange(); };
    BtnColor->Action = [this] { BtnColor_Action(); };
    BtnColor->MouseDown = [this](int, int) { return BtnColor_MouseDown(); };
    // The coordinates are dropped here, since the place of the release plays no part in opening
    // the picker.
    BtnColor->MouseUp = [this](int, int) { BtnColor_MouseUp(); };
    BtnOK->Action = [this] { BtnOK_Action(); };
}

// The two groups of places and "Annuler".
void Watermark::_CreateControls1() {
    GrpPosX = add<fw::GroupBox>(
        geneva({.name = "GrpPosX", .at = {278, 163, 90, 81}, .text = "Position Y :", .bold = true}));
    RadioYCenter = add<fw::RadioButton>(
        geneva({.name = "RadioYCenter", .parent = GrpPosX, .at = {285, 200, 73, 18}, .text = "Centré"}));
    // Set before the Action handlers are attached below, so this starting choice cannot call
    // DoCalPosition. With RadioXCenter it gives a caption centred both ways.
    RadioYCenter->SetValue(true);
    RadioBottom = add<fw::RadioButton>(
        geneva({.name = "RadioBottom", .parent = GrpPosX, .at = {285, 220, 73, 18}, .text = "Bas"}));
    RadioTop = add<fw::RadioButton>(
        geneva({.name = "RadioTop", .parent = GrpPosX, .at = {285, 179, 73, 18}, .text = "Haut"}));
    GrpPosY = add<fw::GroupBox>(
        geneva({.name = "GrpPosY", .at = {378, 163, 90, 81}, .text = "Position X :", .bold = true}));
    RadioXCenter = add<fw::RadioButton>(
        geneva({.name = "RadioXCenter", .parent = GrpPosY, .at = {385, 200, 73, 18}, .text = "Centré"}));
    RadioXCenter->SetValue(true);
    RadioRight = add<fw::RadioButton>(
        geneva({.name = "RadioRight", .parent = GrpPosY, .at = {385, 220, 73, 18}, .text = "Droite"}));
    RadioLeft = add<fw::RadioButton>(
        geneva({.name = "RadioLeft", .parent = GrpPosY, .at = {385, 179, 73, 18}, .text = "Gauche"}));
    BtnCancel =
        add<fw::PushButton>(geneva({.name = "BtnCancel", .at = {300, 318, 68, 17}, .text = "Annuler"}));

    RadioYCenter->Action = [this] { RadioYCenter_Action(); };
    RadioBottom->Action = [this] { RadioBottom_Action(); };
    RadioTop->Action = [this] { RadioTop_Action(); };
    RadioXCenter->Action = [this] { RadioXCenter_Action(); };
    RadioRight->Action = [this] { RadioRight_Action(); };
    RadioLeft->Action = [this] { RadioLeft_Action(); };
    BtnCancel->Action = [this] { BtnCancel_Action(); };
}

// Run from the preview's own opening, before its first drawing, so that the first picture already
// has the text of the field.
void Watermark::CvsWatermark_Open() {
    CvsWatermark->caption = TextWatermark->Text();
    DoCalPosition();
}

void Watermark::PopTypeFont_Open() {
    for (int i = 0; i < fw::FontCount(); ++i) {
        const QString name = fw::Font(i);
        PopTypeFont->AddRow(name);
        // Case is ignored, since the same font may be spelt otherwise in the system's list. The
        // row just added is the last one, hence ListCount() - 1; without a match no row is
        // selected here.
        if (name.compare(CvsWatermark->textFont, Qt::CaseInsensitive) == 0)
            PopTypeFont->SetListIndex(PopTypeFont->ListCount() - 1);
    }
}

// A change that leaves no row selected names no font: the preview keeps its own, so a
// font missing from the list (the default "Geneva" on most systems) survives a reopening.
void Watermark::PopTypeFont_Change() {
    if (PopTypeFont->ListIndex() < 0) return;
    CvsWatermark->textFont = PopTypeFont->Text();
    DoCalPosition();
}

void Watermark::PopFontSize_Open() {
    // Twenty rows, where the row is the size less 6: row 0 is "6", row 3 is "9" and row 19 is
    // "25". The stored row numbers and kDefaultSizeRow depend on this order.
    for (int size = 6; size <= 25; ++size)
        PopFontSize->AddRow(QString::number(size));
    PopFontSize->SetListIndex(3); // "9"
}

void Watermark::PopFontSize_Change() {
    // With no row selected there is no number to read, and toInt would give 0, which the preview
    // takes as the system's size. The size is kept instead.
    if (PopFontSize->ListIndex() < 0) return;
    CvsWatermark->textSize = PopFontSize->Text().toInt();
    DoCalPosition();
}

// Bold is one of the inputs of MeasureCaption, so the offsets are worked out again and not just
// the picture.
void Watermark::CheckBold_Action() {
    CvsWatermark->bold = CheckBold->Value();
    DoCalPosition();
}

// Italic and underline leave the measured width as it is.
void Watermark::CheckItalic_Action() {
    CvsWatermark->italic = CheckItalic->Value();
    CvsWatermark->redraw();
}

void Watermark::CheckUnderline_Action() {
    CvsWatermark->underline = CheckUnderline->Value();
    CvsWatermark->redraw();
}

// A longer or shorter text has another width, on which the left and right places depend, so each
// change measures again.
void Watermark::TextWatermark_TextChange() {
    CvsWatermark->caption = TextWatermark->Text();
    DoCalPosition();
}

// The press is taken, so its release opens the picker wherever it lands.
bool Watermark::BtnColor_MouseDown() {
    return true;
}

// Nothing is left to do for a click, as BtnColor_MouseUp opens the picker.
void Watermark::BtnColor_Action() {}

// The colour picker, without modality, above this window and closing with it.
void Watermark::BtnColor_MouseUp() {
    auto picker = WPCouleur::Instance();
    // Set before the picker is shown, so that it knows its window from the start. shared_from_this
    // needs this window to be held by a shared pointer.
    picker->FenOrigine = std::static_pointer_cast<Watermark>(shared_from_this());
    picker->ShowOver(*this);
}

void Watermark::BtnOK_Action() {
    // The dictionary exists only from the first confirmation on; Event_Open takes its absence to
    // mean that the defaults apply.
    if (!App().PPLacard) App().PPLacard = std::make_shared<fw::Dictionary>();
    ModulePrepPhoto::WatermarkSettings s;
    s.Caption = TextWatermark->Text();
    // Colour, font and size are read from the preview, not from the controls: the colour has no
    // control that holds it, and a font missing from the list has no row to be read from.
    s.tcolor = CvsWatermark->textColor;
    s.textfont = CvsWatermark->textFont;
    s.textsize = CvsWatermark->textSize;
    s.bold = CheckBold->Value();
    s.underline = CheckUnderline->Value();
    s.italic = CheckItalic->Value();
    s.transparent = 1;
    s.Top = RadioTop->Value();
    s.XCenter = RadioXCenter->Value();
    s.Bottom = RadioBottom->Value();
    s.Left = RadioLeft->Value();
    s.CenterY = RadioYCenter->Value();
    s.Rigth = RadioRight->Value();
    // The measurement is the one DoCalPosition made last. It is up to date because changes of
    // text, font, size and bold each go through that method.
    s.FontSize = SaufFontSIze;
    s.TextWidth = SaufTextWidth;
    // The row is negative when no font is selected. It is stored as it is, and restore hands it
    // back to the list.
    s.SaufPopFont = PopTypeFont->ListIndex();
    s.SaufPopSize = PopFontSize->ListIndex();
    s.TextHeight = SaufTextHeight;
    s.Write(*App().PPLacard); // the same dictionary, emptied and filled again
    Close();
}

// The six radio handlers pass nothing on: DoCalPosition reads the buttons itself, so it makes no
// difference which of them was clicked.
void Watermark::RadioYCenter_Action() {
    DoCalPosition();
}
void Watermark::RadioBottom_Action() {
    DoCalPosition();
}
void Watermark::RadioTop_Action() {
    DoCalPosition();
}
void Watermark::RadioXCenter_Action() {
    DoCalPosition();
}
void Watermark::RadioRight_Action() {
    DoCalPosition();
}
void Watermark::RadioLeft_Action() {
    DoCalPosition();
}

// PPLacard is left alone, so the settings confirmed last, if any, stay in force and the next
// opening starts from them.
void Watermark::BtnCancel_Action() {
    Close();
}

void Watermark::Event_Activate() {
    App().PFenActive = std::static_pointer_cast<Watermark>(shared_from_this());
}

void Watermark::Event_Open() {
    App().ChangeLangage(*this);
    if (!App().PPLacard) {
        using Defaults = ModulePrepPhoto::WatermarkSettings;
        CvsWatermark->textSize = Defaults::kDefaultSize;
        // Written straight to the preview, since the loop below selects a row only if the system
        // has this font. Without that row the name still stands.
        CvsWatermark->textFont = Defaults::kDefaultFont;
        for (int i = 0; i < PopTypeFont->ListCount(); ++i) {
            if (PopTypeFont->List(i).compare(Defaults::kDefaultFont, Qt::CaseInsensitive) == 0) {
                PopTypeFont->SetListIndex(i);
                break;
            }
        }
        PopFontSize->SetListIndex(Defaults::kDefaultSizeRow);
    } else {
        restore();
    }
    // A value restored equal to the one shown raises no change, so the preview and the
    // measurement that "Valider" stores are brought up to date once more here.
    DoCalPosition();
}

// The settings confirmed last, set through the controls so their handlers update the
// preview; the measurement is made anew rather than read back.
void Watermark::restore() {
    const auto s = ModulePrepPhoto::WatermarkSettings::Read(*App().PPLacard);
    TextWatermark->SetText(s.Caption);
    // Colour, font and size go straight to the preview, and before the pop-ups are set at the end.
    // A stored row of -1 makes PopTypeFont_Change return at once, so the name written here is
    // kept; a valid row replaces it with the name in that row.
    CvsWatermark->textColor = s.tcolor;
    CvsWatermark->textFont = s.textfont;
    CvsWatermark->textSize = s.textsize;
    CheckBold->SetValue(s.bold);
    CheckUnderline->SetValue(s.underline);
    CheckItalic->SetValue(s.italic);
    // While the six buttons are set one after the other, the handlers may see a mixture of old and
    // new places. The DoCalPosition call at the end of Event_Open settles the final one.
    RadioTop->SetValue(s.Top);
    RadioXCenter->SetValue(s.XCenter);
    RadioBottom->SetValue(s.Bottom);
    RadioLeft->SetValue(s.Left);
    RadioYCenter->SetValue(s.CenterY);
    RadioRight->SetValue(s.Rigth);
    // A row past the end of the list (a font removed since) selects nothing new.
    if (s.SaufPopFont < PopTypeFont->ListCount()) PopTypeFont->SetListIndex(s.SaufPopFont);
    if (s.SaufPopSize < PopFontSize->ListCount()) PopFontSize->SetListIndex(s.SaufPopSize);
}

// The picker goes with the window it was opened from.
void Watermark::Event_Close() {
    // The comparison spares a picker that belongs to another window. If its window is gone, lock()
    // gives null, which never equals this.
    if (auto picker = WPCouleur::Existing(); picker && picker->FenOrigine.lock().get() == this)
        picker->Close();
}

// The offsets are counted from the centred place that placardButton::drawCaption works out, so 0
// means centred. Each pair of buttons is tested the same way: first the near edge, then not
// centred, which leaves the far edge. If no button of a group is set, the far edge is taken.
void Watermark::DoCalPosition() {
    const ModulePrepPhoto::CaptionSize measured = ModulePrepPhoto::MeasureCaption(
        CvsWatermark->caption, CvsWatermark->textFont, CvsWatermark->textSize, CvsWatermark->bold);
    SaufFontSIze = CvsWatermark->textSize;
    const double w = measured.width;
    // The stored width loses its fraction, while the offsets below use the full value: 101.7 is
    // stored as 101.
    SaufTextWidth = int(w);
    const int th = measured.height;
    SaufTextHeight = th;
    // Kept as double, so that the halves below are not cut: 445 / 2 is 222.5, and rounding comes
    // once, at the end.
    const double H = CvsWatermark->Height(), W = CvsWatermark->Width(), s = CvsWatermark->textSize;
    double dy = 0, dx = 0;
    // Half of the height less half of the line, with a margin of 2. For H = 144, s = 9 and a line
    // height of 12, the top gives -72 + 4.5 + 1.5 + 2 = -64 and the bottom gives 64.
    if (RadioTop->Value())
        dy = -H / 2 + s / 2 + (th - s) / 2 + 2;
    else if (!RadioYCenter->Value())
        dy = H / 2 - s / 2 - (th - s) / 2 - 2;
    // For W = 445 and w = 101, the left gives -222.5 + 50.5 + 2 = -170. The centred caption starts
    // at 172, so it now starts at 2; the right gives 170, and the caption ends 2 before the edge.
    if (RadioLeft->Value())
        dx = -W / 2 + w / 2 + 2;
    else if (!RadioXCenter->Value())
        dx = W / 2 - w / 2 - 2;
    CvsWatermark->captionDY = int(std::lround(dy));
    CvsWatermark->captionDX = int(std::lround(dx));
    CvsWatermark->redraw();
}
