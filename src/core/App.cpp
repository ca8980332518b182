#include "core/App.h"

#include "core/MenuImage.h"

// The application's menu bar is the single menu bar, set before the open event runs.
VemarixApp::VemarixApp() {
    SetMenuBar(MenuImage::Instance());
}
VemarixApp::~VemarixApp() = default;

VemarixApp& App() {
    if (auto* app = dynamic_cast<VemarixApp*>(fw::Application::Instance())) return *app;
    static VemarixApp plain;
    return plain;
}
