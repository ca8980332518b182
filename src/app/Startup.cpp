#include "app/Startup.h"

#include "app/StartWindow.h"
#include "app/VemarixProgram.h"
#include "core/FileTypeSets.h"

void OpenDefaultWindow() {
    StartWindow::Instance();
}

int RunVemarix() {
    RegisterFileTypeSets();
    // The application object with its menu bar; its open event runs to completion
    // before the first window opens.
    VemarixProgram app;
    return app.Run(OpenDefaultWindow);
}
