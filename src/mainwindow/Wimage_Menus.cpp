// The main window's menu items: the items of the shared menu bar by name, the four
// commands it handles and the items it enables while it is in front.
#include "mainwindow/Wimage.h"

namespace {
// Looks the item up in the window's menu bar at every call, so nothing is kept if the bar changes.
// The result is null for a window without a menu bar, and the accessors below pass that null on:
// test it before use.
fw::MenuItemPtr menuItem(const fw::Window& w, const char* name) {
    const fw::MenuBarPtr bar = w.MenuBarModel();
    return bar ? bar->Child(name) : nullptr;
}
} // namespace

fw::MenuItemPtr Wimage::MnAide() const {
    return menuItem(*this, "MnAide");
}
fw::MenuItemPtr Wimage::MnTuto() const {
    return menuItem(*this, "MnTuto");
}
fw::MenuItemPtr Wimage::MnEdit() const {
    return menuItem(*this, "MnEdit");
}
fw::MenuItemPtr Wimage::MnPastePicture() const {
    return menuItem(*this, "MnPastePicture");
}
fw::MenuItemPtr Wimage::MnCopy() const {
    return menuItem(*this, "MnCopy");
}
fw::MenuItemPtr Wimage::MnCut() const {
    return menuItem(*this, "MnCut");
}
fw::MenuItemPtr Wimage::UntitledMenu1() const {
    return menuItem(*this, "UntitledMenu1");
}
fw::MenuItemPtr Wimage::MnUndo() const {
    return menuItem(*this, "MnUndo");
}
fw::MenuItemPtr Wimage::MnFile() const {
    return menuItem(*this, "MnFile");
}
fw::MenuItemPtr Wimage::MnQuit() const {
    return menuItem(*this, "MnQuit");
}
fw::MenuItemPtr Wimage::UntitledSeparator() const {
    return menuItem(*this, "UntitledSeparator");
}
fw::MenuItemPtr Wimage::MnAPropos() const {
    return menuItem(*this, "MnAPropos");
}
fw::MenuItemPtr Wimage::MnNewVersion() const {
    return menuItem(*this, "MnNewVersion");
}
fw::MenuItemPtr Wimage::UntitledSeparator0() const {
    return menuItem(*this, "UntitledSeparator0");
}
fw::MenuItemPtr Wimage::MnGestionnaire() const {
    return menuItem(*this, "MnGestionnaire");
}
fw::MenuItemPtr Wimage::UntitledSeparator1() const {
    return menuItem(*this, "UntitledSeparator1");
}
fw::MenuItemPtr Wimage::MnOuvreDossier() const {
    return menuItem(*this, "MnOuvreDossier");
}
fw::MenuItemPtr Wimage::MnAjoute() const {
    return menuItem(*this, "MnAjoute");
}
fw::MenuItemPtr Wimage::MnPreference() const {
    return menuItem(*this, "MnPreference");
}

// Each handler is tied to its item by the same name string the accessors use, so a renamed item
// must be changed in both places; the compiler notices no mismatch. The lambdas hold a bare this
// and must not run after the window is gone.
void Wimage::AddMenuHandlers() {
    AddMenuHandler("MnAPropos", [this] { return _MnAPropos_Action(); });
    AddMenuHandler("MnAjoute", [this] { return _MnAjoute_Action(); });
    AddMenuHandler("MnOuvreDossier", [this] { return _MnOuvreDossier_Action(); });
    AddMenuHandler("MnGestionnaire", [this] { return _MnGestionnaire_Action(); });
    AddMenuHandler("MnPreference", [this] { return _MnPreference_Action(); });
}

// A command added to AddMenuHandlers needs its item in this list too, as registering a handler
// enables nothing here. MnAide is listed although it has no handler in AddMenuHandlers.
void Wimage::Event_EnableMenuItems() {
    // The braced list keeps its pointers alive until the loop ends, so binding item by reference
    // is sound.
    for (const fw::MenuItemPtr& item :
         {MnAjoute(), MnOuvreDossier(), MnAPropos(), MnAide(), MnGestionnaire(), MnPreference()})
        if (item) item->Enable();
}

// The result is true even when no WHelp instance is found and nothing opens.
bool Wimage::_MnAPropos_Action() {
    if (auto about = fw::ImplicitInstance("WHelp")) about->Show();
    return true;
}

// The preferences window belongs to the site manager's part of the program: it is
// reached by name.
bool Wimage::_MnPreference_Action() {
    if (auto preferences = fw::ImplicitInstance("Wpreference")) preferences->ShowFrom(*this);
    return true;
}

// Returns true whatever comes of Do_AjouteFile, whose outcome is not passed to the menu; the two
// actions below do likewise.
bool Wimage::_MnAjoute_Action() {
    Do_AjouteFile();
    return true;
}

bool Wimage::_MnOuvreDossier_Action() {
    Do_AppendFolder();
    return true;
}

bool Wimage::_MnGestionnaire_Action() {
    Do_GestionnaireSite();
    return true;
}
