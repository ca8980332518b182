// The settings write-back: the settings to keep between runs go into the preference
// records, then the preferences file is rewritten whole.
#include "core/App.h"
#include "core/FichierPreference.h"
#include "core/MainWindowOptions.h"
#include "framework/Application.h"
#include "framework/Implicit.h"
#include "framework/PopupMenu.h"
#include "framework/ToggleButtons.h"
#include "framework/base/Testing.h"

namespace {

// The main window's implicit instance, made when none lives (its open event fills the
// option controls from the preferences), except while the program quits: then no window
// is made any more, and only a main window still there is read.
fw::WindowPtr mainWindow() {
    return fw::Quitting() ? fw::ExistingInstance("Wimage") : fw::ImplicitInstance("Wimage");
}

} // namespace

void VemarixApp::MPrefEcritureXuWeb() {
    writeBack(mainWindow);
}

void VemarixApp::MPrefEcritureEnQuittant() {
    writeBack([] { return fw::ExistingInstance("Wimage"); });
}

void VemarixApp::MPrefEcritureXuWeb(fw::Window& mainWindow) {
    // The caller's window, not owned here: it lives at least as long as this call.
    writeBack([&mainWindow] { return fw::WindowPtr(fw::WindowPtr(), &mainWindow); });
}

void VemarixApp::writeBack(const std::function<fw::WindowPtr()>& mainWindow) {
    using namespace FichierPreference;
    PrefItemEcriture("PPRedPrefix", PPRedPrefix);
    PrefItemEcriture("PPRedTail", PPRedTail);
    PrefItemEcriture("PPRedDossier", PPRedDossier);
    PrefItemEcriture("PPRedBtRadio", PPRedBtRadio);
    PrefItemEcriture("PPBtPreview", PPBtPreview);
    for (const MainWindowOption& o : kMainWindowOptions) {
        // The window is asked for anew for every control, as it may be made by the first.
        fw::WindowPtr w = mainWindow();
        if (!w) break;
        fw::Control* c = w->FindControl(o.control);
        QString value;
        if (o.kind == MainWindowOption::Check) {
            auto* check = dynamic_cast<fw::CheckBox*>(c);
            if (!check) continue;
            value = MBool2Text(check->Value());
        } else if (o.kind == MainWindowOption::Radio) {
            auto* radio = dynamic_cast<fw::RadioButton*>(c);
            if (!radio) continue;
            value = MBool2Text(radio->Value());
        } else if (o.kind == MainWindowOption::Text) {
            auto* combo = dynamic_cast<fw::PopupMenu*>(c);
            if (!combo) continue;
            value = combo->Text();
        } else {
            auto* popup = dynamic_cast<fw::PopupMenu*>(c);
            if (!popup) continue;
            value = MInteger2Text(popup->ListIndex());
        }
        PrefItemEcriture(o.key, value);
    }
    PrefItemEcriture("PPWprefAuthor", PPWprefAuthor);
    MPrefSauvegarde();
}

bool VemarixApp::MPrefSauvegarde() {
    if (FichierPreference::PrefEcriture()) return true;
    fw::MsgBox(Dico("KerrSaufOff", "Pb de sauvegarde !"));
    return false;
}
