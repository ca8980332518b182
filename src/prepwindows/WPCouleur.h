#pragma once
// The colour picker of the watermark text: red, green and blue in 16 levels each, or one
// of seven presets; a swatch and its code show the colour. "Valider" sets the text colour
// of the preview of the watermark window activated last, if it is still open, and closes.
#include "framework/Controls.h"
#include "framework/Implicit.h"

#include <memory>

class Watermark;

class WPCouleur : public fw::Window, public fw::Implicit<WPCouleur> {
public:
    // The window that opened the picker, held weakly: the picker never keeps it alive.
    std::weak_ptr<Watermark> FenOrigine;

    // ---- controls, in creation order
    fw::Slider* SLRouge = nullptr;
    fw::Slider* SLVert = nullptr;
    fw::Slider* SLBleu = nullptr;
    fw::Label* StatRed = nullptr;
    fw::Label* StatVert = nullptr;
    fw::Label* StatBlue = nullptr;
    fw::Canvas* Rectangle1 = nullptr;
    fw::Canvas* CVCouleur = nullptr; // the swatch
    fw::PushButton* BtnOK = nullptr;
    fw::TextField* ChCouleur = nullptr; // the colour's code
    fw::PopupMenu* PopColor = nullptr;  // the presets
    fw::PushButton* BtnCancel = nullptr;

    // The colour the sliders give, each level times 17.
    QColor Colour() const;

    // ---- handlers
    void SLRouge_ValueChanged();
    void SLVert_ValueChanged();
    void SLBleu_ValueChanged();
    void CVCouleur_Paint(fw::Graphics& g);
    void BtnOK_Action();
    void PopColor_Change();
    void PopColor_Open();
    void BtnCancel_Action();
    void Event_Open() override;

protected:
    void Layout() override;
    void CreateControls() override;
};
