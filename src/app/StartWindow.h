#pragma once
// The window the program opens first until the site manager takes its place: the
// version title and the menu bar (whose Quit item ends the program).
#include "framework/Implicit.h"
#include "framework/Window.h"

class StartWindow : public fw::Window, public fw::Implicit<StartWindow> {
public:
    void Event_Open() override;
    void Event_Close() override;

protected:
    void Layout() override;
    void CreateControls() override;
};
