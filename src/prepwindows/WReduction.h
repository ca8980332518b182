#pragma once
// The thumbnail settings sheet of the main window: the thumbnail file-name prefix, size
// and size rule, and the remote sub-folder. Three presets fill the fields and set the
// main window's size limit at once; "Valider" stores the four settings in App() and
// rewrites the preferences file, "Annuler" stores nothing.
#include "framework/Controls.h"
#include "framework/Implicit.h"

class WReduction : public fw::Window, public fw::Implicit<WReduction> {
public:
    // ---- controls, in creation order
    fw::Label* StatTitreOptionThumb = nullptr;
    fw::GroupBox* GRetaillage1 = nullptr;
    fw::Label* StatPixel = nullptr;
    fw::RadioButton* RadioThumbLargHaut = nullptr; // size rule "1"
    fw::RadioButton* RadioThumbHauteur = nullptr;  // "2"
    fw::RadioButton* RadioThumbLargeur = nullptr;  // "3"
    fw::GroupBox* GrpPrefixe = nullptr;
    fw::ComboBox* ChPrefRed = nullptr;
    fw::ComboBox* ChTailRed = nullptr;
    fw::Rectangle* Separator1 = nullptr;
    fw::GroupBox* GrpFolderThumb = nullptr;
    fw::ComboBox* ChDossierRed = nullptr;
    fw::PushButton* BtnOK = nullptr;
    fw::PushButton* BtnCancel = nullptr;
    fw::PushButton* BtnDefPiwi = nullptr;
    fw::PushButton* BtnDefForum = nullptr;
    fw::PushButton* BtnDefDiapo = nullptr;

    // ---- handlers
    void ChPrefRed_Change();
    void ChDossierRed_Change();
    void BtnOK_Action();
    void BtnCancel_Action();
    void BtnDefPiwi_Action();
    void BtnDefForum_Action();
    void BtnDefDiapo_Action();
    void Event_Open() override;

protected:
    void Layout() override;
    void CreateControls() override;

private:
    // Fills the three fields as a preset does and sets the main window's size limit.
    void preset(int prefixRow, const QString& size, int sizeRow, int folderRow, const QString& mainSize);
};
