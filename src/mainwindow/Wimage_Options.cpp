// The batch options: what the window does when one of them changes. The preview, the
// export, the preparation and the settings write-back read their values by name.
#include "framework/base/Text.h"
#include "mainwindow/Wimage.h"
#include "preparation/ModulePrepPhoto.h"

#include <array>

namespace {
// The frame colours, by the position of their name in ChCouleurCadre.
struct FrameColour {
    const char* name;
    QColor colour;
};
const std::array<FrameColour, 8> kFrameColours{{
    {"Blanc", QColor(255, 255, 255)},
    {"Noir", QColor(0, 0, 0)},
    {"Gris", QColor(136, 136, 136)},
    {"Gris Clair", QColor(204, 204, 204)},
    {"Gris Foncé", QColor(68, 68, 68)},
    {"Rouge", QColor(128, 0, 0)},
    {"Bleu", QColor(0, 71, 150)},
    {"Vert", QColor(0, 112, 0)},
}};
} // namespace

// The preview shows the mark as soon as the box is ticked, and loses it as it is cleared.
void Wimage::CheckWatermark_Action() {
    const bool on = CheckWatermark->Value();
    BtnOptionWatermark->SetEnabled(on);
    CheckWatermarkOnHD->SetEnabled(on);
    mPrevisu();
}

void Wimage::BtnOptionWatermark_Action() {
    if (auto settings = fw::ImplicitInstance("Watermark")) settings->ShowModal();
    mPrevisu();
}

// The preparation reads the box itself when a batch starts.
void Wimage::CheckWatermarkOnHD_Action() {}

void Wimage::CheckCadre_Action() {
    MCalculPos();
    mPrevisu();
}

void Wimage::CheckBordure_Action() {
    mPrevisu();
}

void Wimage::CheckOmbre_Action() {
    mPrevisu();
}

void Wimage::ChTailCadre_Open() {
    ChTailCadre->AddRows({"10", "15", "20", "25", "30"});
    ChTailCadre->SetListIndex(2);
}

void Wimage::ChTailCadre_TextChanged() {
    mPrevisu();
}

void Wimage::ChCouleurCadre_Change() {
    const int i = ChCouleurCadre->ListIndex();
    if (i >= 0 && i < int(kFrameColours.size()))
        ModulePrepPhoto::PCouleurCadre = kFrameColours[size_t(i)].colour;
    mPrevisu();
}

void Wimage::ChCouleurCadre_Open() {
    ChCouleurCadre->DeleteAllRows();
    for (const FrameColour& c : kFrameColours)
        ChCouleurCadre->AddRow(c.name);
}

void Wimage::CheckSansModif_Action() {
    MCalculPos();
    mPrevisu();
}

void Wimage::RadioHauteur_Action() {
    mPrevisu();
}

void Wimage::RadioLargeur_Action() {
    mPrevisu();
}

void Wimage::RadioLargHaut_Action() {
    mPrevisu();
}

void Wimage::ChTail_TextChanged() {
    mPrevisu();
}

void Wimage::BtnThumbOptions_Action() {
    if (auto settings = fw::ImplicitInstance("WReduction")) settings->ShowModalWithin(*this);
}

void Wimage::CheckHighResol_Action() {
    MCalculPos();
}

void Wimage::CheckRotation_Action() {
    MCalculPos();
    mPrevisu();
}

void Wimage::ChRot_TextChanged() {
    PImage = PImageTemp; // each angle turns the photo as opened, not the last turn
    mPrevisu();
}

// The JPEG writer here always takes a quality, so the slider starts usable.
void Wimage::SLQualite_Open() {
    SLQualite->SetEnabled(true);
}

void Wimage::SLQualite_ValueChanged() {
    MMessageQualite();
    StatQual->SetEnabled(SLQualite->Value() != 50);
}

void Wimage::SLQualite_MouseEnter() {
    MMessageQualite();
}

void Wimage::SLQualite_MouseExit() {
    MMessage("", -10, -10);
}

void Wimage::MMessageQualite() {
    MMessage(fw::Str(qint64(SLQualite->Value())) + "% compr.  ", StatQual->Left() + StatQual->Width(),
             StatQual->Top());
}
