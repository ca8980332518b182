/*
 * Keeps two parallel lists, the items and the QActions that show them, matched by index; Append
 * grows both together and Update and Press rely on that. Changes to an item's fields reach the
 * screen only when Update copies them to its action. For a push item, a click and a call of Press
 * both end in the action's triggered signal, which raises Event_Action.
 */
#include "framework/Toolbar.h"

#include "framework/Modal.h"
#include "framework/base/Text.h"

#include <QAction>
#include <QToolBar>

namespace fw {

Toolbar::Toolbar() : bar_(new QToolBar) {
    bar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar_->setIconSize(QSize(32, 32));
    bar_->setMovable(false);
    setWidget(bar_);
}

void Toolbar::Append(ToolItemPtr item) {
    items_.push_back(item);
    QAction* a = item->ItemStyle() == ToolItem::SeparatorItem ? bar_->addSeparator() : bar_->addAction(QString());
    actions_.push_back(a);
    if (item->ItemStyle() == ToolItem::PushItem) {
        // The handler holds a bare pointer: items_ shares ownership of the item and nothing here
        // takes items out again.
        ToolItem* raw = item.get();
        QObject::connect(a, &QAction::triggered, guard(), [this, raw] { fire([&] { Event_Action(*raw); }); });
    }
    Update();
}

ToolItemPtr Toolbar::Item(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return items_[size_t(index)];
}

ToolItemPtr Toolbar::Item(const QString& name) const {
    for (const auto& i : items_)
        if (Equals(i->Name, name)) return i;
    return nullptr;
}

void Toolbar::Update() {
    // Items without captions show their pictures alone, with no empty line of text below.
    bool captions = false;
    for (size_t i = 0; i < items_.size(); ++i) {
        const ToolItem& it = *items_[i];
        QAction* a = actions_[i];
        if (it.ItemStyle() == ToolItem::SeparatorItem) continue;
        a->setText(EscapeMnemonic(it.Caption));
        // The wrapper makes Qt treat the tip as rich text, which it can wrap over several lines;
        // escaping keeps typed markup characters literal.
        a->setToolTip(it.HelpTag.isEmpty() ? QString() : "<qt>" + it.HelpTag.toHtmlEscaped() + "</qt>");
        a->setIcon(it.Icon ? QIcon(QPixmap::fromImage(it.Icon->image())) : QIcon());
        a->setEnabled(it.Enabled);
        captions = captions || !it.Caption.isEmpty();
    }
    bar_->setToolButtonStyle(captions ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
}

void Toolbar::Press(const QString& name) {
    for (size_t i = 0; i < items_.size(); ++i)
        if (Equals(items_[i]->Name, name) && items_[i]->Enabled) actions_[i]->trigger();
}

} // namespace fw
