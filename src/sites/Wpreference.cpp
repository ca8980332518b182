/*
 * Fills the window when it opens and writes its values back only from the Sortir handler.
 * Event_Open first passes the window to ChangeLangage, then loads the language menu from the
 * dictionary folder and the author cell from the application object. BtnSortir_Action reads both
 * back from the controls, updates the application object and stores the values by key through
 * FichierPreference. Row 0, column 1 of the list links the two ends, so it must stay the author's
 * cell.
 */
#include "sites/Wpreference.h"

#include "core/App.h"
#include "core/FichierPreference.h"
#include "framework/base/EventLoop.h"
#include "framework/base/Testing.h"
#include "framework/base/Text.h"

void Wpreference::Layout() {
    Describe({.size = {560, 335}, .title = "Watermark", .maximizeButton = false, .resizeable = false});
}

void Wpreference::CreateControls() {
    _CreateControls0();
}

void Wpreference::_CreateControls0() {
    GrpLang =
        add<fw::GroupBox>({.name = "GrpLang", .at = {23, 14, 253, 61}, .text = "Langue :", .bold = true});
    PopLang = add<fw::PopupMenu>({.name = "PopLang", .parent = GrpLang, .at = {34, 44, 231, 24}});
    TabPanelPref = add<fw::TabPanel>({.name = "TabPanelPref", .at = {23, 93, 496, 186}});
    // The two pages start without captions; Event_Open names them by index, 0 and 1.
    TabPanelPref->Append(QString());
    TabPanelPref->Append(QString());
    PrefListGene = add<ARListBox>(
        {.name = "PrefListGene", .parent = TabPanelPref, .page = 0, .at = {34, 135, 468, 132}});
    PrefListGene->SetColumnCount(2);
    PrefListGene->SetColumnWidths("40%,60%");
    PrefListGene->SetDefaultRowHeight(20);
    PrefListGene->SetScrollBarVertical(false);
    BtnSortir = add<fw::PushButton>({.name = "BtnSortir", .at = {423, 300, 96, 24}, .text = "Sortir"});

    PopLang->Open = [this] { PopLang_Open(); };
    PrefListGene->CellClick = [this](int row, int column, int x, int y) {
        return PrefListGene_CellClick(row, column, x, y);
    };
    PrefListGene->CellKeyDown = [this](int row, int column, const QString& key) {
        return PrefListGene_CellKeyDown(row, column, key);
    };
    BtnSortir->Action = [this] { BtnSortir_Action(); };
}

void Wpreference::Event_Open() {
    App().ChangeLangage(*this);
    listLanguages();
    if (PopLang->ListCount() == 0) {
        fw::MsgBox(App().Dico("KErrNotDico", "Fichiers Dictionnaire Inexistants"));
    } else {
        // Only the entry of the current language is selected: with none, nothing is,
        // and leaving then keeps the language as it is.
        for (int i = 0; i < PopLang->ListCount(); ++i) {
            if (fw::Equals(PopLang->List(i), App().PPrefLang)) {
                PopLang->SetListIndex(i);
                break;
            }
        }
    }
    TabPanelPref->SetCaption(0, "Général");
    TabPanelPref->SetCaption(1, "Réduction");
    PrefListGene->AddRow("Auteur par défaut :");
    PrefListGene->AddRow("Titre par défaut :");
    // Row 0 exists only once the first AddRow has run, so its cell is filled after it.
    PrefListGene->SetCell(0, 1, App().PPWprefAuthor);
}

// Item positions start at 1 and the first null item ends the walk. With no folder the menu stays
// empty, which Event_Open reports.
void Wpreference::listLanguages() {
    const fw::FolderItemPtr folder = FichierPreference::GetRepDico();
    if (!folder) return;
    for (int i = 1;; ++i) {
        const fw::FolderItemPtr item = folder->Item(i);
        if (!item) break;
        const QString name = item->Name();
        // 15 is the 11-character prefix plus the 4-character extension, so the length given to
        // mid() is never negative: VEMARIXMAC_Francais.LNG has 23 characters and yields the 8 of
        // "Francais".
        if (name.size() >= 15 && fw::Equals(name.right(4), ".LNG") &&
            fw::Equals(name.left(11), "VEMARIXMAC_"))
            PopLang->AddRow(name.mid(11, name.size() - 15));
        fw::backgroundTask();
    }
}

void Wpreference::PopLang_Open() {}

// Whichever column is clicked, the value of that row opens for editing.
bool Wpreference::PrefListGene_CellClick(int row, int, int, int) {
    // Column 1 is not made editable at creation; it becomes so here, at the click.
    PrefListGene->SetColumnType(1, fw::ListBox::TypeEditable);
    PrefListGene->EditCell(row, 1);
    return false;
}

bool Wpreference::PrefListGene_CellKeyDown(int, int, const QString&) {
    return false;
}

void Wpreference::BtnSortir_Action() {
    // Nothing selected: the language stays.
    if (PopLang->ListIndex() >= 0 && !fw::Equals(App().PPrefLang, PopLang->Text())) {
        // The value in memory changes too, so reopening the window selects the new entry and
        // leaving again shows no restart message.
        App().PPrefLang = PopLang->Text();
        FichierPreference::PrefItemEcriture("PPRefLang", PopLang->Text());
        fw::MsgBox(App().Dico("KMsgReboot", "Vous devez Redémarrer le logiciel"));
    }
    App().PPWprefAuthor = PrefListGene->Cell(0, 1);
    // Kept at once: the program may end by any way out after this.
    FichierPreference::PrefItemEcriture("PPWprefAuthor", App().PPWprefAuthor);
    App().MPrefSauvegarde();
    Close();
}
