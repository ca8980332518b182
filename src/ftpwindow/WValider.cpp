#include "ftpwindow/WValider.h"

#include "core/App.h"

void WValider::Layout() {
    Describe({.frame = Sheet, .size = {343, 88}, .title = "Validation", .resizeable = false});
}

// Created in the tab order: OK, Cancel, then the question.
void WValider::CreateControls() {
    BtnOK = add<fw::PushButton>({.name = "BtnOK", .at = {243, 48, 80, 24}, .text = "OK"});
    BtnOK->SetDefault(true);
    BtnCancel = add<fw::PushButton>({.name = "BtnCancel", .at = {151, 48, 80, 24}, .text = "Annuler"});
    BtnCancel->SetCancel(true);
    StatValSupFile = add<fw::Label>({.name = "StatValSupFile",
                                     .at = {20, 14, 303, 22},
                                     .text = "Vous validez la suppression des fichiers ?"});
    StatValSupFile->SetTextAlign(fw::Label::AlignLeft);

    BtnOK->Action = [this] { BtnOK_Action(); };
    BtnCancel->Action = [this] { BtnCancel_Action(); };
}

void WValider::Event_Open() {
    App().ChangeLangage(*this);
}

// Hiding ends the opener's wait and keeps the answer readable until it closes the sheet.
void WValider::BtnOK_Action() {
    PRetour = true;
    Hide();
}

void WValider::BtnCancel_Action() {
    Hide();
}
