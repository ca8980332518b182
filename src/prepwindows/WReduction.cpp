/*
 * Edits the options for reduced images: a prefix, a size, a folder and which side the size limits.
 * Event_Open fills the controls from the values in App(), and BtnOK_Action copies them back before
 * it calls MPrefEcritureXuWeb; BtnCancel_Action only closes, so App() keeps what it had. The three
 * default buttons go through preset, which fills the prefix, size and folder here and also sets
 * the size field of the main window at once, without waiting for BtnOK.
 */
#include "prepwindows/WReduction.h"

#include "core/App.h"

void WReduction::Layout() {
    Describe({.frame = Sheet, .size = {273, 448}, .resizeable = false});
}

void WReduction::CreateControls() {
    StatTitreOptionThumb = add<fw::Label>({.name = "StatTitreOptionThumb",
                                           .at = {20, 12, 233, 20},
                                           .text = "Options des Miniatures",
                                           .size = 14,
                                           .bold = true});
    StatTitreOptionThumb->SetTextAlign(fw::Label::AlignCenter);
    GRetaillage1 = add<fw::GroupBox>(
        {.name = "GRetaillage1", .at = {35, 114, 218, 121}, .text = "Taille Réduction Image :"});
    StatPixel = add<fw::Label>({.name = "StatPixel",
                                .parent = GRetaillage1,
                                .at = {149, 141, 60, 20},
                                .text = "Pixels",
                                .size = 12});
    RadioThumbLargHaut = add<fw::RadioButton>({.name = "RadioThumbLargHaut",
                                               .parent = GRetaillage1,
                                               .at = {49, 164, 189, 20},
                                               .text = "Largeur ou Hauteur Maxi",
                                               .size = 12});
    RadioThumbHauteur = add<fw::RadioButton>({.name = "RadioThumbHauteur",
                                              .parent = GRetaillage1,
                                              .at = {49, 186, 147, 20},
                                              .text = "Hauteur Maxi",
                                              .size = 12});
    RadioThumbLargeur = add<fw::RadioButton>({.name = "RadioThumbLargeur",
                                              .parent = GRetaillage1,
                                              .at = {49, 211, 147, 20},
                                              .text = "Largeur Maxi",
                                              .size = 12});
    // Stays the choice when App().PPRedBtRadio holds none of "1", "2" or "3", since Event_Open
    // then sets no button.
    RadioThumbLargeur->SetValue(true);
    GrpPrefixe =
        add<fw::GroupBox>({.name = "GrpPrefixe", .at = {35, 54, 218, 53}, .text = "Préfixe de l'image"});
    // The rows are parted by \r and counted from 0: "Aucun !" is 0, "TN-" 1 and "Rd-" 2.
    // ChPrefRed_Change and the default buttons rely on these numbers.
    ChPrefRed = add<fw::ComboBox>({.name = "ChPrefRed", .at = {99, 79, 69, 24}, .text = "Aucun !\rTN-\rRd-"});
    // BtnDefPiwi_Action picks "128" by its row, 3, so a size put in before it would change that
    // preset.
    ChTailRed = add<fw::ComboBox>({.name = "ChTailRed",
                                   .at = {62, 139, 80, 24},
                                   .text = "50\r80\r100\r128\r150\r200\r300\r400\r450\r500"});
    Separator1 = add<fw::Rectangle>({.name = "Separator1", .at = {-7, 41, 301, 1}});
    Separator1->SetFillColor(QColor(170, 170, 170));
    Separator1->SetBorderWidth(0);
    GrpFolderThumb = add<fw::GroupBox>(
        {.name = "GrpFolderThumb", .at = {35, 243, 203, 53}, .text = "Dossier des Miniatures"});
    // Row 0 must stay the one for no folder, as ChDossierRed_Change tests for it; the default
    // buttons also use rows 1, "thumbnail", and 2, "Mini".
    ChDossierRed = add<fw::ComboBox>({.name = "ChDossierRed",
                                      .parent = GrpFolderThumb,
                                      .at = {49, 267, 175, 24},
                                      .text = "Aucun !\rthumbnail\rMini"});
    BtnOK = add<fw::PushButton>({.name = "BtnOK", .at = {173, 408, 80, 24}, .text = "Valider"});
    BtnOK->SetDefault(true);
    BtnCancel = add<fw::PushButton>({.name = "BtnCancel", .at = {20, 408, 80, 24}, .text = "Annuler"});
    BtnCancel->SetCancel(true);
    BtnDefPiwi =
        add<fw::PushButton>({.name = "BtnDefPiwi", .at = {43, 309, 181, 24}, .text = "Défaut piwigo"});
    BtnDefForum =
        add<fw::PushButton>({.name = "BtnDefForum", .at = {43, 341, 181, 24}, .text = "Défaut Forum Photo"});
    BtnDefDiapo =
        add<fw::PushButton>({.name = "BtnDefDiapo", .at = {43, 373, 181, 24}, .text = "Défaut Diaporama"});

    ChPrefRed->Change = [this] { ChPrefRed_Change(); };
    ChDossierRed->Change = [this] { ChDossierRed_Change(); };
    BtnOK->Action = [this] { BtnOK_Action(); };
    BtnCancel->Action = [this] { BtnCancel_Action(); };
    BtnDefPiwi->Action = [this] { BtnDefPiwi_Action(); };
    BtnDefForum->Action = [this] { BtnDefForum_Action(); };
    BtnDefDiapo->Action = [this] { BtnDefDiapo_Action(); };
}

void WReduction::Event_Open() {
    App().ChangeLangage(*this);
    // Set as text rather than by row, since a stored value may be outside the lists, such as the
    // 250 of BtnDefForum_Action.
    ChPrefRed->SetText(App().PPRedPrefix);
    ChTailRed->SetText(App().PPRedTail);
    ChDossierRed->SetText(App().PPRedDossier);
    if (App().PPRedBtRadio == "1")
        RadioThumbLargHaut->SetValue(true);
    else if (App().PPRedBtRadio == "2")
        RadioThumbHauteur->SetValue(true);
    else if (App().PPRedBtRadio == "3")
        RadioThumbLargeur->SetValue(true);
}

// The first row, "Aucun !", stands for none: an empty text.
void WReduction::ChPrefRed_Change() {
    // Left in the field, the row's label would be stored by BtnOK_Action as the prefix itself.
    if (ChPrefRed->ListIndex() == 0) ChPrefRed->SetText("");
}

void WReduction::ChDossierRed_Change() {
    if (ChDossierRed->ListIndex() == 0) ChDossierRed->SetText("");
}

void WReduction::BtnOK_Action() {
    App().PPRedPrefix = ChPrefRed->Text();
    App().PPRedTail = ChTailRed->Text();
    App().PPRedDossier = ChDossierRed->Text();
    // These codes must match the ones Event_Open tests, or the choice would not come back at the
    // next opening.
    if (RadioThumbLargHaut->Value())
        App().PPRedBtRadio = "1";
    else if (RadioThumbHauteur->Value())
        App().PPRedBtRadio = "2";
    else if (RadioThumbLargeur->Value())
        App().PPRedBtRadio = "3";
    App().MPrefEcritureXuWeb();
    Close();
}

void WReduction::BtnCancel_Action() {
    Close();
}

// With `sizeRow` at 0 or above the size is picked by row and `size` is ignored; a negative one
// puts `size` in as text, needed for 250, which has no row. `mainSize` goes to the ChTail field of
// the window "Wimage", and is dropped when that window or field is not found. The radio buttons
// keep their choice.
void WReduction::preset(int prefixRow, const QString& size, int sizeRow, int folderRow,
                        const QString& mainSize) {
    ChPrefRed->SetListIndex(prefixRow);
    if (sizeRow >= 0)
        ChTailRed->SetListIndex(sizeRow);
    else
        ChTailRed->SetText(size);
    ChDossierRed->SetListIndex(folderRow);
    // The main window recomputes its preview as its size field changes.
    if (auto main = fw::ImplicitInstance("Wimage"))
        if (auto* limit = main->control<fw::ComboBox>("ChTail")) limit->SetText(mainSize);
}

void WReduction::BtnDefPiwi_Action() {
    // Prefix "TN-", size 128, folder "thumbnail"; 1024 in the main window.
    preset(1, {}, 3, 1, "1024");
}
void WReduction::BtnDefForum_Action() {
    // Prefix "Rd-", size 250, no folder; 800 in the main window.
    preset(2, "250", -1, 0, "800");
}
void WReduction::BtnDefDiapo_Action() {
    // No prefix, size 200, folder "Mini"; 1024 in the main window.
    preset(0, "200", -1, 2, "1024");
}
