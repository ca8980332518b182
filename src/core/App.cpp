#include "core/App.h"

#include "core/MenuImage.h"
#include "mainwindow/MyFile_LBNodeArray.h"

// The application's menu bar is the single menu bar, set before the open event runs.
VemarixApp::VemarixApp() { SetMenuBar(MenuImage::Instance()); }
VemarixApp::~VemarixApp() = default;

VemarixApp& App() {
    static VemarixApp app;
    return app;
}
