#pragma once
// The preferences window: the interface language, chosen among the dictionary files of
// the data folder, and the default author. Only Sortir stores them: the author at once,
// a new language as a preference that takes effect at the next start.
#include "framework/Controls.h"
#include "framework/Implicit.h"
#include "sites/ARListBox.h"

class Wpreference : public fw::Window, public fw::Implicit<Wpreference> {
public:
    fw::GroupBox* GrpLang = nullptr;
    fw::PopupMenu* PopLang = nullptr;
    fw::TabPanel* TabPanelPref = nullptr;
    ARListBox* PrefListGene = nullptr;
    fw::PushButton* BtnSortir = nullptr;

    void Event_Open() override;
    void PopLang_Open();
    bool PrefListGene_CellClick(int row, int column, int x, int y);
    bool PrefListGene_CellKeyDown(int row, int column, const QString& key);
    void BtnSortir_Action();

protected:
    void Layout() override;
    void CreateControls() override;

private:
    void _CreateControls0();
    // The languages of the dictionary files in the data folder, in the folder's order.
    void listLanguages();
};
