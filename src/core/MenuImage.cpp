/*
 * Builds the program's single menu bar: three menus, each filled by its own method from the
 * constructor. Menus and items carry an internal name beside the French text shown, and the name
 * is what other code looks them up by. The application object and the start window both take the
 * bar from Instance().
 */
#include "core/MenuImage.h"

#include "core/App.h"

using fw::MenuItem;

std::shared_ptr<MenuImage> MenuImage::Instance() {
    // Built at the first call and shared by later ones, so a change to an item shows wherever the
    // bar is used.
    static auto bar = std::make_shared<MenuImage>();
    return bar;
}

MenuImage::MenuImage() {
    Untitled0();
    Untitled1();
    Untitled2();
}

void MenuImage::addMenu(const QString& name, const QString& title) {
    auto m = std::make_shared<MenuItem>(name, title);
    m->SetAutoEnable(true);
    m->SetKeyboardShortcut(QString());
    Append(m);
}

void MenuImage::addItem(const QString& menu, const QString& name, const QString& text, const QString& shortcut,
                        MenuItem::ItemKind kind) {
    auto item = std::make_shared<MenuItem>(name, text, kind);
    item->SetAutoEnable(true);
    if (text != "-") item->SetKeyboardShortcut(shortcut);
    // The menu is found by name, so addMenu must have run for it before.
    Menu(menu)->Append(item);
}

void MenuImage::Untitled0() {
    // VemarixProgram::Event_Open passes this name, like MnEdit and MnAide, to ChangeMenuItemLang;
    // rename them in both places.
    addMenu("MnFile", "Fichier");
    addItem("MnFile", "MnPreference", "Préférences", "Cmd+P", MenuItem::PreferencesItem);
    addItem("MnFile", "MnAjoute", "Ajouter Fichier...", "Cmd+O");
    addItem("MnFile", "MnOuvreDossier", "Ajouter Contenu Dossier...", "Cmd+D");
    // A text of "-" gets no shortcut in addItem.
    addItem("MnFile", "UntitledSeparator1", "-", QString());
    addItem("MnFile", "MnGestionnaire", "Gestionnaire de Sites", QString());
    addItem("MnFile", "UntitledSeparator0", "-", QString());
    addItem("MnFile", "MnNewVersion", "Rechercher Nouvelle Version...", QString(), MenuItem::ApplicationMenuItem);
    addItem("MnFile", "MnAPropos", "A Propos de...", QString(), MenuItem::ApplicationMenuItem);
    addItem("MnFile", "UntitledSeparator", "-", QString());
    // The quit shortcut is set only when the localizable constant gives one.
    const QString quitKey = VemarixApp::kFileQuitShortcut();
    addItem("MnFile", "MnQuit", "Quitter", quitKey, MenuItem::QuitItem);
}

void MenuImage::Untitled1() {
    addMenu("MnEdit", "Edition");
    addItem("MnEdit", "MnUndo", "Annuler", "Cmd+Z");
    addItem("MnEdit", "UntitledMenu1", "-", QString());
    addItem("MnEdit", "MnCut", "Couper", "Cmd+X");
    addItem("MnEdit", "MnCopy", "Copier", "Cmd+C");
    addItem("MnEdit", "MnPastePicture", "Coller", "Cmd+V");
}

void MenuImage::Untitled2() {
    addMenu("MnAide", "Aide");
    addItem("MnAide", "MnTuto", "Tutoriel", "Cmd+T");
}
