#pragma once
// The sheet that asks to confirm the deletion of the selected remote items. It only
// answers: the opener shows it modally, reads PRetour once it is hidden, then closes it.
#include "framework/Controls.h"

class WValider : public fw::Window {
public:
    // True once OK has been pressed.
    bool PRetour = false;

    fw::Label* StatValSupFile = nullptr;
    fw::PushButton* BtnOK = nullptr;
    fw::PushButton* BtnCancel = nullptr;

    void BtnOK_Action();
    void BtnCancel_Action();
    void Event_Open() override;

protected:
    void Layout() override;
    void CreateControls() override;
};
