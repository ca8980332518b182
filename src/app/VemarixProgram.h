#pragma once
// The program's application object: the state and services of VemarixApp, with the
// application's open and close events, which make the photo list and the work folder
// ready at start and remove the work folder at the end. The start-up makes the one
// object; App() gives it for as long as it lives. Only one copy of the program runs
// for a user at a time.
#include "core/App.h"
#include "framework/base/RunLock.h"

#include <memory>

class VemarixProgram : public VemarixApp {
public:
    void Event_Open() override;
    void Event_Close() override;

private:
    // One copy per user: a second one tells so and ends before it reads or writes any
    // file, so the two never share the sites, the preferences or the work folder.
    std::unique_ptr<fw::RunLock> PRunLock;
    bool PMadeWorkFolder = false; // this run made the work folder
};
