#include "app/Startup.h"

#include "app/VemarixProgram.h"
#include "core/FileTypeSets.h"
#include "framework/Implicit.h"
#include "sites/WGestionnaireSite.h"

// The program starts in the site manager, where the user chooses the site to send to.
void OpenDefaultWindow() {
    WGestionnaireSite::Instance();
}

int RunVemarix() {
    RegisterFileTypeSets();
    fw::RegisterImplicit<WGestionnaireSite>("WGestionnaireSite");
    // The application object with its menu bar; its open event runs to completion
    // before the first window opens.
    VemarixProgram app;
    return app.Run(OpenDefaultWindow);
}
