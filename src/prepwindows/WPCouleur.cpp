/*
 * Lets the user mix a colour on three sliders or take a preset, and hands it to the watermark
 * preview. The sliders hold the only state: Colour computes the colour from them, both for the
 * swatch and for BtnOK_Action, and the text field is output that nothing here reads back. A slider
 * handler refreshes the swatch, and the swatch's paint handler writes the hex code; a preset sets
 * the sliders, then puts its own name in the field.
 */
#include "prepwindows/WPCouleur.h"

#include "core/App.h"
#include "core/MenuImage.h"
#include "prepwindows/Watermark.h"
#include "prepwindows/placardButton.h"

#include <array>

namespace {
struct Preset {
    const char* key;
    const char* text;
    int red, green, blue; // -1: the row only divides the list
};
// PopColor_Open adds the rows in this order and PopColor_Change uses the row number as an index
// here, so the divider needs its own entry.
const std::array<Preset, 8> kPresets{{
    {"KBlack", "Noir", 0, 0, 0},
    {"KWhite", "Blanc", 255, 255, 255},
    {"KMinus", "-", -1, -1, -1},
    {"KRed", "Rouge", 255, 0, 0},
    {"KYellow", "Jaune", 255, 255, 0},
    {"KBlue", "Bleu", 0, 0, 255},
    {"KGreen", "Vert", 0, 255, 0},
    {"KGrey", "Gris", 127, 127, 127},
}};

// The padding goes in front and the last two characters are kept: 0 gives "000", hence "00", and
// 255 gives "00FF", hence "FF".
QString hexPair(int component) {
    return ("00" + QString::number(component, 16).toUpper()).right(2);
}
} // namespace

void WPCouleur::Layout() {
    Describe({.size = {292, 191}, .title = "Choix Couleur"});
    SetMenuBar(MenuImage::Instance());
}

void WPCouleur::CreateControls() {
    auto slider = [this](const char* name, fw::Control::Bounds at) {
        auto* s = add<fw::Slider>({.name = name, .at = at});
        s->SetMinimum(0);
        s->SetMaximum(15);
        s->SetLineStep(1);
        s->SetPageStep(1);
        s->SetLiveScroll(true);
        return s;
    };
    SLRouge = slider("SLRouge", {71, 21, 120, 16});
    SLVert = slider("SLVert", {71, 49, 120, 16});
    SLBleu = slider("SLBleu", {71, 77, 120, 16});
    StatRed = add<fw::Label>({.name = "StatRed", .at = {8, 17, 50, 20}, .text = "Rouge :", .size = 12});
    StatVert = add<fw::Label>({.name = "StatVert", .at = {8, 45, 50, 20}, .text = "Vert :", .size = 12});
    StatBlue = add<fw::Label>({.name = "StatBlue", .at = {8, 73, 50, 20}, .text = "Bleu :", .size = 12});
    Rectangle1 = add<fw::Canvas>({.name = "Rectangle1", .at = {206, 21, 70, 70}});
    // The swatch lies on Rectangle1, made after it so that it is drawn above.
    CVCouleur = add<fw::Canvas>({.name = "CVCouleur", .at = {206, 21, 70, 70}});
    BtnOK = add<fw::PushButton>({.name = "BtnOK", .at = {166, 151, 110, 24}, .text = "Valider", .size = 12});
    BtnOK->SetDefault(true);
    ChCouleur = add<fw::TextField>({.name = "ChCouleur", .at = {132, 105, 146, 24}, .size = 12});
    ChCouleur->SetReadOnly(true);
    ChCouleur->SetBorder(true);
    ChCouleur->SetTextColor(QColor(0, 0, 0));
    ChCouleur->SetBackColor(QColor(255, 255, 255));
    PopColor = add<fw::PopupMenu>({.name = "PopColor", .at = {56, 107, 64, 24}, .size = 12});
    BtnCancel =
        add<fw::PushButton>({.name = "BtnCancel", .at = {27, 151, 110, 24}, .text = "Annuler", .size = 12});

    // Hooked up once the controls all exist: the sliders' handlers use CVCouleur, which is made
    // after them.
    SLRouge->ValueChanged = [this] { SLRouge_ValueChanged(); };
    SLVert->ValueChanged = [this] { SLVert_ValueChanged(); };
    SLBleu->ValueChanged = [this] { SLBleu_ValueChanged(); };
    CVCouleur->Paint = [this](fw::Graphics& g) { CVCouleur_Paint(g); };
    BtnOK->Action = [this] { BtnOK_Action(); };
    PopColor->Change = [this] { PopColor_Change(); };
    PopColor->Open = [this] { PopColor_Open(); };
    BtnCancel->Action = [this] { BtnCancel_Action(); };
}

// 15 times 17 is 255, so the 16 levels span the whole range of a component. Level 10 gives 170,
// "AA" in the code.
QColor WPCouleur::Colour() const {
    return QColor(SLRouge->Value() * 17, SLVert->Value() * 17, SLBleu->Value() * 17);
}

// Each move redraws the swatch at once, which writes the code.
void WPCouleur::SLRouge_ValueChanged() {
    CVCouleur->Refresh();
}
void WPCouleur::SLVert_ValueChanged() {
    CVCouleur->Refresh();
}
void WPCouleur::SLBleu_ValueChanged() {
    CVCouleur->Refresh();
}

void WPCouleur::CVCouleur_Paint(fw::Graphics& g) {
    const QColor c = Colour();
    g.ForeColor = c;
    g.FillRect(0, 0, 80, 80);
    ChCouleur->SetText("#" + hexPair(c.red()) + hexPair(c.green()) + hexPair(c.blue()));
}

// The preview of the watermark window activated last takes the colour, when that window
// is still open; the picker closes either way.
void WPCouleur::BtnOK_Action() {
    auto target = App().PFenActive.lock();
    if (target && target->IsOpen()) {
        target->Show();
        target->CvsWatermark->textColor = Colour();
        target->CvsWatermark->redraw();
    }
    Close();
}

void WPCouleur::PopColor_Change() {
    const int row = PopColor->ListIndex();
    // The divider's red of -1 fails the last test, so choosing it leaves the sliders alone.
    if (row >= 0 && row < int(kPresets.size()) && kPresets[size_t(row)].red >= 0) {
        const Preset& p = kPresets[size_t(row)];
        // Integer division turns a component into a level: 255 gives 15, and grey's 127 gives 7,
        // which Colour turns into 119.
        SLRouge->SetValue(p.red / 17);
        SLVert->SetValue(p.green / 17);
        SLBleu->SetValue(p.blue / 17);
        // Comes after the sliders, because a repaint of the swatch writes the hex code into this
        // same field.
        ChCouleur->SetText(PopColor->List(row));
    }
    // No row stays selected, so the same preset can be chosen again at once.
    if (row >= 0) PopColor->SetListIndex(-1);
}

void WPCouleur::PopColor_Open() {
    // Emptied first, or each opening would add the eight rows again.
    PopColor->DeleteAllRows();
    for (const Preset& p : kPresets)
        PopColor->AddRow(App().Dico(p.key, p.text));
}

void WPCouleur::BtnCancel_Action() {
    Close();
}

void WPCouleur::Event_Open() {
    App().ChangeLangage(*this);
}
