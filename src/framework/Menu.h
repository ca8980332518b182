#pragma once
// The menu model: one menu bar shared by every window that names it. Each window shows
// its own Qt menu bar built from the model's shared actions, so a change of a text,
// shortcut or enabled state shows everywhere at once. Menus and items are found by name,
// ignoring case; a command goes to the front window's handler for the item's name.
#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace fw {

class MenuItem;
class MenuBar;
using MenuItemPtr = std::shared_ptr<MenuItem>;
using MenuBarPtr = std::shared_ptr<MenuBar>;

class MenuItem {
public:
    enum ItemKind { Ordinary = 0, PreferencesItem = 1, ApplicationMenuItem = 2, QuitItem = 3 };

    MenuItem(const QString& name, const QString& text, ItemKind kind = Ordinary);
    virtual ~MenuItem();

    const QString& Name() const { return name_; }
    ItemKind Kind() const { return kind_; }
    QString Text() const { return text_; }
    void SetText(const QString& text);
    bool IsSeparator() const { return text_ == "-"; }

    // "Cmd+X", "Ctrl+X" or a single character (both mean Ctrl and the key); empty: none.
    QString KeyboardShortcut() const { return shortcut_; }
    void SetKeyboardShortcut(const QString& shortcut);

    bool AutoEnable() const { return autoEnable_; }
    void SetAutoEnable(bool on) { autoEnable_ = on; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    void Enable() { SetEnabled(true); }

    // Children: the items of a menu, the menus of a bar.
    int Count() const { return int(children_.size()); }
    MenuItemPtr Item(int index) const;
    void Append(MenuItemPtr item);
    // The child of that name (ignoring case), searched through the whole tree.
    MenuItemPtr Child(const QString& name) const;

    QAction* action(); // the shared action of an item

protected:
    friend class MenuBar;
    void addTo(QMenu* menu);
    QMenu* buildMenu(QWidget* parent);
    void updateAction();

    QString name_;
    QString text_;
    QString shortcut_;
    ItemKind kind_;
    bool autoEnable_ = true;
    bool enabled_ = true;
    std::vector<MenuItemPtr> children_;
    MenuItem* parent_ = nullptr;
    QPointer<QAction> action_;
    std::vector<QPointer<QMenu>> menus_; // the menus shown for this item, one per window
};

class MenuBar : public MenuItem {
public:
    MenuBar() : MenuItem("MenuBar", QString()) {}
    MenuItemPtr Menu(const QString& name) const; // a menu of the bar by name
    // A Qt menu bar for one window, built from the shared model.
    QMenuBar* build(QWidget* window);
};

} // namespace fw
