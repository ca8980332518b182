/*
 * Asks for a category name in a sheet and returns it through PNomCat, which Ask reads once the
 * sheet has closed. While the user types, one handler turns path separators away and another keeps
 * OK in step with the field. OK stores the trimmed text, Annuler an empty one, and both then close
 * the dialog.
 */
#include "uploadwindow/WCreatCategorie.h"

#include "core/App.h"
#include "framework/base/Text.h"

void WCreatCategorie::Layout() {
    Describe({.frame = Sheet, .size = {343, 113}, .title = "Création de Dossier", .resizeable = false});
}

void WCreatCategorie::CreateControls() {
    _CreateControls0();
}

void WCreatCategorie::_CreateControls0() {
    StatNewCat =
        add<fw::Label>({.name = "StatNewCat", .at = {20, 14, 303, 20}, .text = "Nouvelle Catégorie :"});
    StatNewCat->SetTextAlign(fw::Label::AlignCenter);
    ChNomCat = add<fw::TextField>({.name = "ChNomCat", .at = {20, 39, 303, 22}});
    ChNomCat->SetBorder(true);
    ChNomCat->SetLimitText(kMaxName);
    BtnCancel = add<fw::PushButton>({.name = "BtnCancel", .at = {131, 73, 80, 24}, .text = "Annuler"});
    BtnCancel->SetCancel(true);
    // Disabled at first because the field starts empty; ChNomCat_TextChange turns it on.
    BtnOK = add<fw::PushButton>({.name = "BtnOK", .at = {243, 73, 80, 24}, .text = "OK", .enabled = false});
    BtnOK->SetDefault(true);

    BtnOK->Action = [this] { BtnOK_Action(); };
    BtnCancel->Action = [this] { BtnCancel_Action(); };
    ChNomCat->KeyDown = [this](const QString& key) { return ChNomCat_KeyDown(key); };
    ChNomCat->TextChanged = [this] { ChNomCat_TextChange(); };
}

QString WCreatCategorie::Ask(fw::Window& parent) {
    auto dialog = Instance();
    // Returns only after the sheet has closed, so the next line reads the final answer.
    dialog->ShowModalWithin(parent);
    return dialog->PNomCat;
}

void WCreatCategorie::BtnOK_Action() {
    PNomCat = fw::Trim(ChNomCat->Text());
    Close();
}

void WCreatCategorie::BtnCancel_Action() {
    PNomCat.clear();
    Close();
}

// The characters that separate folder paths are refused as they are typed.
bool WCreatCategorie::ChNomCat_KeyDown(const QString& key) {
    // True keeps the key out of the field.
    return fw::IsPathSeparator(key);
}

void WCreatCategorie::ChNomCat_TextChange() {
    // A name of spaces alone trims to nothing and leaves OK disabled.
    BtnOK->SetEnabled(!fw::Trim(ChNomCat->Text()).isEmpty());
}

void WCreatCategorie::Event_Open() {
    App().ChangeLangage(*this);
}
