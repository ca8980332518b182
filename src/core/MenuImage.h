#pragma once
// The program's single menu bar: the File, Edit and Help menus, shared by every window
// that names it. Windows handle its items by item name.
#include "framework/Menu.h"

class MenuImage : public fw::MenuBar {
public:
    // The single menu bar, made on the first call and kept for the run.
    static std::shared_ptr<MenuImage> Instance();
    MenuImage();

private:
    void Untitled0(); // File
    void Untitled1(); // Edit
    void Untitled2(); // Help
    // Appends an item to the menu of that name.
    void addItem(const QString& menu, const QString& name, const QString& text, const QString& shortcut,
                 fw::MenuItem::ItemKind kind = fw::MenuItem::Ordinary);
    void addMenu(const QString& name, const QString& title);
};
