#pragma once
// The update notice: runs the application's update check, shows whether a newer version
// exists, and lists every entry of the update information file (name, version, date).
// Its timer closes it 20 seconds after it was made when it is not showing by then.
#include "framework/Controls.h"
#include "framework/Implicit.h"

class WNewVersion : public fw::Window, public fw::Implicit<WNewVersion> {
public:
    fw::Label* StatVersion = nullptr;
    fw::Label* ChApplic = nullptr;
    fw::Label* ChMess = nullptr;
    fw::GroupBox* GrpApplication = nullptr;
    fw::ListBox* LBApplic = nullptr;
    fw::PushButton* BtnNewControle = nullptr;
    fw::PushButton* BtnSortir = nullptr;
    fw::TimerControl* Timer1 = nullptr;

    bool LBApplic_SortColumn(int column);
    void BtnNewControle_Action();
    void Timer1_Action();
    void BtnSortir_Action();
    void Event_Open() override;
    // Shows the window and checks again; closes it when it is not showing after all.
    void MOuvrir();
    // Runs the check and shows its result.
    void MContrlDerVersion();
    // Fills the list from the update information text; the program's own entry as its
    // name, a blank and its version, or the empty text.
    QString MTraitReponse(const QString& reply);
    // The text less its last blank-separated word (the blank before it stays).
    static QString MExtractLeNom(const QString& text);

protected:
    void Layout() override;
    void CreateControls() override;

private:
    void _CreateControls0();
};
