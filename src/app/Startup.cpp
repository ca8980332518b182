#include "app/Startup.h"

#include "app/VemarixProgram.h"
#include "core/FileTypeSets.h"
#include "dialogs/WHelp.h"
#include "dialogs/WNewVersion.h"
#include "framework/Implicit.h"
#include "ftpwindow/WXuFTP.h"
#include "mainwindow/Wimage.h"
#include "plugins/GMPictureReader.h"
#include "preparation/ModulePrepPhoto_Windows.h"
#include "prepwindows/WPCouleur.h"
#include "prepwindows/WPrev.h"
#include "prepwindows/WReduction.h"
#include "prepwindows/Watermark.h"
#include "sites/WGestionnaireSite.h"
#include "sites/Wpreference.h"
#include "uploadwindow/WXuPOST.h"

void RegisterWindows() {
    fw::RegisterImplicit<WGestionnaireSite>("WGestionnaireSite");
    fw::RegisterImplicit<Wimage>("Wimage");
    fw::RegisterImplicit<WHelp>("WHelp");
    fw::RegisterImplicit<WNewVersion>("WNewVersion");
    fw::RegisterImplicit<Wpreference>("Wpreference");
    fw::RegisterImplicit<Watermark>("Watermark");
    fw::RegisterImplicit<WReduction>("WReduction");
    fw::RegisterImplicit<WPCouleur>("WPCouleur");
    fw::RegisterImplicit<WPrev>("WPrev");
    // The main window's transfer opens it for an FTP site.
    fw::RegisterImplicit<WXuFTP>("WXuFTP");
    // And the upload window for a gallery site.
    fw::RegisterImplicit<WXuPOST>("WXuPOST");
    auto& prep = ModulePrepPhoto::PrepWindows();
    prep.MainWindowOptions = [] {
        return std::make_shared<ModulePrepPhoto::WindowOptionControls>(Wimage::Instance());
    };
    prep.MainWindowWatermark = [] {
        return std::shared_ptr<ModulePrepPhoto::WatermarkSource>(Wimage::Instance());
    };
}

// The program starts in the site manager, where the user chooses the site to send to.
void OpenDefaultWindow() {
    WGestionnaireSite::Instance();
}

int RunVemarix() {
    RegisterFileTypeSets();
    RegisterWindows();
    InstallPictureDecoders();
    // The application object with its menu bar; its open event runs to completion
    // before the first window opens.
    VemarixProgram app;
    return app.Run(OpenDefaultWindow);
}
