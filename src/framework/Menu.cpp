/*
 * Builds each window's Qt menus from one shared tree of items. An item without children lends the
 * same QAction to every menu, while one with children gets a new QMenu per build, remembered in
 * menus_. The setters store the value first, then pass it to the action and to the menus still
 * alive. Triggered actions go to MenuCommand.
 */
#include "framework/Menu.h"

#include "framework/Application.h"
#include "framework/Modal.h"
#include "framework/base/Text.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

namespace fw {

namespace {
QKeySequence toSequence(const QString& shortcut) {
    QString s = shortcut.trimmed();
    if (s.isEmpty()) return {};
    // A single character gets Ctrl: "s" becomes Ctrl+S, and "Cmd+Shift+N" becomes Ctrl+Shift+N.
    if (s.size() == 1) return QKeySequence(QStringLiteral("Ctrl+") + s.toUpper());
    s.replace(QStringLiteral("Cmd+"), QStringLiteral("Ctrl+"), Qt::CaseInsensitive);
    return QKeySequence(s);
}
} // namespace

MenuItem::MenuItem(const QString& name, const QString& text, ItemKind kind)
    : name_(name), text_(text), kind_(kind) {}

MenuItem::~MenuItem() {
    // Deleting the action takes it out of every menu and ends its connection, which holds a bare
    // this. Either pointer is already null if Qt deleted the object first.
    if (action_) delete action_.data();
    for (auto& m : menus_)
        if (m) m->deleteLater();
}

void MenuItem::SetText(const QString& text) {
    text_ = text;
    updateAction();
    // A submenu's title belongs to its own QMenu, which updateAction does not reach.
    for (auto& m : menus_)
        if (m) m->setTitle(EscapeMnemonic(text_));
}

void MenuItem::SetKeyboardShortcut(const QString& shortcut) {
    shortcut_ = shortcut;
    updateAction();
}

void MenuItem::SetEnabled(bool on) {
    enabled_ = on;
    updateAction();
    for (auto& m : menus_)
        if (m) m->menuAction()->setEnabled(on);
}

MenuItemPtr MenuItem::Item(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return children_[size_t(index)];
}

void MenuItem::Append(MenuItemPtr item) {
    item->parent_ = this;
    children_.push_back(item);
    // Menus already built get the new item too.
    for (auto& m : menus_)
        if (m) item->addTo(m);
}

MenuItemPtr MenuItem::Child(const QString& name) const {
    // Direct children are tried before any deeper level, so a near match wins over one inside an
    // earlier submenu.
    for (const auto& c : children_)
        if (Equals(c->name_, name)) return c;
    for (const auto& c : children_)
        if (auto found = c->Child(name)) return found;
    return nullptr;
}

QAction* MenuItem::action() {
    if (!action_) {
        // Owned by the Qt application object, so it goes before Qt does.
        action_ = new QAction(QCoreApplication::instance());
        // Without this, macOS may move items such as Quit or Preferences to the application menu
        // by their text.
        action_->setMenuRole(QAction::NoRole);
        QObject::connect(action_, &QAction::triggered, [this] { MenuCommand(*this); });
        // Setters called before the action existed changed only the fields, so they are applied
        // now.
        updateAction();
    }
    return action_;
}

void MenuItem::updateAction() {
    if (!action_) return;
    action_->setSeparator(IsSeparator());
    // A separator is a line: some styles draw a separator's text as a section heading.
    action_->setText(IsSeparator() ? QString() : EscapeMnemonic(text_));
    action_->setShortcut(toSequence(shortcut_));
    action_->setEnabled(enabled_);
}

void MenuItem::addTo(QMenu* menu) {
    // The children present at this moment decide whether a submenu or a plain action is added.
    if (!children_.empty()) menu->addMenu(buildMenu(menu));
    else menu->addAction(action());
}

QMenu* MenuItem::buildMenu(QWidget* parent) {
    auto* m = new QMenu(EscapeMnemonic(text_), parent);
    m->menuAction()->setEnabled(enabled_);
    // Menus of windows that have gone are forgotten.
    menus_.erase(std::remove_if(menus_.begin(), menus_.end(), [](const QPointer<QMenu>& p) { return p.isNull(); }),
                 menus_.end());
    // Recorded so that later changes of text, enabled state or items reach this menu; parent owns
    // it.
    menus_.push_back(m);
    for (const auto& c : children_) c->addTo(m);
    return m;
}

MenuItemPtr MenuBar::Menu(const QString& name) const {
    // Looks only at the bar's own menus, unlike Child, which searches the whole tree.
    for (const auto& c : children_)
        if (Equals(c->Name(), name)) return c;
    return nullptr;
}

QMenuBar* MenuBar::build(QWidget* window) {
    auto* bar = new QMenuBar(window);
    // The bar itself is not recorded in menus_, so menus should be appended before it is built.
    // The connections below hold a bare this, so the model must outlive them.
    for (const auto& c : children_) {
        QMenu* m = c->buildMenu(bar);
        bar->addMenu(m);
        // Before a menu opens the items are brought up to date for the front window.
        QObject::connect(m, &QMenu::aboutToShow, [this] { UpdateMenus(*this); });
    }
    return bar;
}

} // namespace fw
