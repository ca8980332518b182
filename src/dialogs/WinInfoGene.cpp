/*
 * Lays out a two-column list with a default button that closes the window, and on opening replaces
 * the English title and headings with the wording App().Dico returns for them.
 */
#include "dialogs/WinInfoGene.h"

#include "core/App.h"

void WinInfoGene::Layout() {
    Describe({.size = {597, 463}, .title = "Name / Value Overview"});
}

void WinInfoGene::CreateControls() {
    _CreateControls0();
}

void WinInfoGene::_CreateControls0() {
    ListBox1 = add<fw::ListBox>(
        {.name = "ListBox1", .at = {20, 22, 557, 408}, .locks = "LTRB", .font = "Arial", .size = 10});
    ListBox1->SetColumnCount(2);
    ListBox1->SetHasHeading(true);
    ListBox1->SetColumnWidths("35%");
    ListBox1->SetInitialValue("Name\tValue");
    ListBox1->SetColumnsResizable(true);
    BtnQuit = add<fw::PushButton>({.name = "BtnQuit",
                                   .at = {508, 437, 69, 20},
                                   .locks = "LB",
                                   .text = "Close",
                                   .font = "Arial",
                                   .size = 10});
    BtnQuit->SetDefault(true);

    BtnQuit->Action = [this] { BtnQuit_Action(); };
}

void WinInfoGene::BtnQuit_Action() {
    Close();
}

void WinInfoGene::Event_Open() {
    // Runs before the title and headings are set, so the texts written below are the ones that
    // stand.
    App().ChangeLangage(*this);
    SetTitle(App().Dico("KMsgNomValue", "Nom  / Valeur "));
    // One string carries both headings; the tab parts them, one for each of the two columns.
    ListBox1->SetInitialValue(App().Dico("KMsgNomOnly", "Nom") + "\t" + App().Dico("KMsgValue", "Valeur "));
}
