#pragma once
// A floating window that shows one picture fitted into its image field and closes when it
// is clicked. While it is open App().PWPrev names it.
#include "framework/Controls.h"
#include "framework/Implicit.h"

class ClChampImage;

class WPrev : public fw::Window, public fw::Implicit<WPrev> {
public:
    ClChampImage* ChPrev = nullptr;

    bool Event_MouseDown(int x, int y) override;
    void Event_MouseUp(int x, int y) override;
    void Event_Resized() override;
    void Event_Resizing() override;
    void Event_Close() override;

protected:
    void Layout() override;
    void CreateControls() override;
};
