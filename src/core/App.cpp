#include "core/App.h"

#include "mainwindow/MyFile_LBNodeArray.h"

VemarixApp::VemarixApp() = default;
VemarixApp::~VemarixApp() = default;

VemarixApp& App() {
    static VemarixApp app;
    return app;
}
