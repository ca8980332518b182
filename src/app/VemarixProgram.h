#pragma once
// The program's application object: the state and services of VemarixApp, with the
// application's open and close events, which make the photo list and the work folder
// ready at start and remove the work folder at the end. The start-up makes the one
// object; App() gives it for as long as it lives.
#include "core/App.h"

class VemarixProgram : public VemarixApp {
public:
    void Event_Open() override;
    void Event_Close() override;
};
