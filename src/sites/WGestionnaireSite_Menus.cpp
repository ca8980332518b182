// The site manager's menus: the shared menu bar's items by name, and the three commands
// it handles (About, new version, preferences).
#include "dialogs/WHelp.h"
#include "dialogs/WNewVersion.h"
#include "sites/WGestionnaireSite.h"
#include "sites/Wpreference.h"

fw::MenuItemPtr WGestionnaireSite::menuItem(const char* name) const {
    const fw::MenuBarPtr bar = MenuBarModel();
    return bar ? bar->Child(name) : nullptr;
}

fw::MenuItemPtr WGestionnaireSite::MnFile() const {
    return menuItem("MnFile");
}
fw::MenuItemPtr WGestionnaireSite::MnPreference() const {
    return menuItem("MnPreference");
}
fw::MenuItemPtr WGestionnaireSite::MnAjoute() const {
    return menuItem("MnAjoute");
}
fw::MenuItemPtr WGestionnaireSite::MnOuvreDossier() const {
    return menuItem("MnOuvreDossier");
}
fw::MenuItemPtr WGestionnaireSite::UntitledSeparator1() const {
    return menuItem("UntitledSeparator1");
}
fw::MenuItemPtr WGestionnaireSite::MnGestionnaire() const {
    return menuItem("MnGestionnaire");
}
fw::MenuItemPtr WGestionnaireSite::UntitledSeparator0() const {
    return menuItem("UntitledSeparator0");
}
fw::MenuItemPtr WGestionnaireSite::MnNewVersion() const {
    return menuItem("MnNewVersion");
}
fw::MenuItemPtr WGestionnaireSite::MnAPropos() const {
    return menuItem("MnAPropos");
}
fw::MenuItemPtr WGestionnaireSite::UntitledSeparator() const {
    return menuItem("UntitledSeparator");
}
fw::MenuItemPtr WGestionnaireSite::MnQuit() const {
    return menuItem("MnQuit");
}
fw::MenuItemPtr WGestionnaireSite::MnEdit() const {
    return menuItem("MnEdit");
}
fw::MenuItemPtr WGestionnaireSite::MnUndo() const {
    return menuItem("MnUndo");
}
fw::MenuItemPtr WGestionnaireSite::UntitledMenu1() const {
    return menuItem("UntitledMenu1");
}
fw::MenuItemPtr WGestionnaireSite::MnCut() const {
    return menuItem("MnCut");
}
fw::MenuItemPtr WGestionnaireSite::MnCopy() const {
    return menuItem("MnCopy");
}
fw::MenuItemPtr WGestionnaireSite::MnPastePicture() const {
    return menuItem("MnPastePicture");
}
fw::MenuItemPtr WGestionnaireSite::MnAide() const {
    return menuItem("MnAide");
}
fw::MenuItemPtr WGestionnaireSite::MnTuto() const {
    return menuItem("MnTuto");
}

void WGestionnaireSite::AddMenuHandlers() {
    AddMenuHandler("MnAPropos", [this] { return _MnAPropos_Action(); });
    AddMenuHandler("MNNewVersion", [this] { return _MNNewVersion_Action(); });
    AddMenuHandler("MnPreference", [this] { return _MnPreference_Action(); });
}

void WGestionnaireSite::Event_EnableMenuItems() {
    if (const fw::MenuItemPtr about = MnAPropos()) about->Enable();
}

// Each window is its implicit instance: a second choice brings the open one back. Shown
// over this window when it runs modally over the main window, so it takes input.
bool WGestionnaireSite::_MnAPropos_Action() {
    WHelp::Instance()->ShowFrom(*this);
    return true;
}

// The update notice checks as it opens; nothing is checked here.
bool WGestionnaireSite::_MNNewVersion_Action() {
    WNewVersion::Instance()->ShowFrom(*this);
    return true;
}

bool WGestionnaireSite::_MnPreference_Action() {
    Wpreference::Instance()->ShowFrom(*this);
    return true;
}
