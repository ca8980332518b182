#include "core/Startup.h"

#include "core/App.h"
#include "core/FileTypeSets.h"
#include "core/StartWindow.h"

void OpenDefaultWindow() { StartWindow::Instance(); }

int RunVemarix() {
    RegisterFileTypeSets();
    // App() makes the application object with its menu bar; its open event runs to
    // completion before the first window opens.
    return App().Run(OpenDefaultWindow);
}
