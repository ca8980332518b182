#pragma once
// The photo-information window: a list of name and value, which the main window fills
// with every metadata entry of the photo it shows. It only sets its title and headings
// and closes on its button; it never empties its list, so a new listing while it is open
// goes below the rows already there.
#include "framework/Controls.h"
#include "framework/Implicit.h"

class WinInfoGene : public fw::Window, public fw::Implicit<WinInfoGene> {
public:
    fw::ListBox* ListBox1 = nullptr;
    fw::PushButton* BtnQuit = nullptr;

    void BtnQuit_Action();
    void Event_Open() override;

protected:
    void Layout() override;
    void CreateControls() override;

private:
    void _CreateControls0();
};
