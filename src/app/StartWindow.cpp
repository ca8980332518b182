/*
 * Builds a small fixed-size window with two labels, hands itself to the application object for
 * translation when it opens, and may end the program when it closes.
 */
#include "app/StartWindow.h"

#include "core/App.h"
#include "core/FichierPreference.h"
#include "core/MenuImage.h"
#include "framework/Application.h"
#include "framework/Label.h"

void StartWindow::Layout() {
    // The VemarixApp constructor sets this same bar, since Instance() makes only one.
    SetMenuBar(MenuImage::Instance());
    SetSize(360, 120);
    SetTitle(FichierPreference::AppliComposeTitre());
    SetResizeable(false);
}

void StartWindow::CreateControls() {
    auto* title = add<fw::Label>("StatTitre");
    title->SetBounds(20, 20, 320, 20);
    title->SetTextSize(13);
    title->SetBold(true);
    title->SetText(FichierPreference::AppliComposeTitre());
    auto* version = add<fw::Label>("StatVersion");
    version->SetBounds(20, 50, 320, 20);
    version->SetText(App().LongVersion());
}

void StartWindow::Event_Open() {
    App().ChangeLangage(*this);
}

// The last window closing ends the program.
void StartWindow::Event_Close() {
    // With two windows counted the program goes on; at one it quits.
    if (fw::WindowCount() <= 1) fw::Quit();
}
