#pragma once
// The toolbar: push items with a picture, a caption and a help tag, and separators.
// A click on an item raises Action with the item. The captions stand under the pictures;
// a toolbar whose items have no captions shows the pictures alone.
#include "framework/Control.h"
#include "framework/imaging/Picture.h"

#include <vector>

class QToolBar;
class QAction;

namespace fw {

class ToolItem {
public:
    enum Style { PushItem = 0, SeparatorItem = 1 };
    ToolItem(const QString& name, Style style = PushItem) : Name(name), style_(style) {}
    QString Name;
    QString Caption;
    QString HelpTag;
    PicturePtr Icon;
    bool Enabled = true;
    Style ItemStyle() const { return style_; }

private:
    Style style_;
};

using ToolItemPtr = std::shared_ptr<ToolItem>;

class Toolbar : public Control {
public:
    Toolbar();
    void Append(ToolItemPtr item);
    int Count() const { return int(items_.size()); }
    ToolItemPtr Item(int index) const;
    ToolItemPtr Item(const QString& name) const;
    // Shows changes of items' captions, pictures and enabled states.
    void Update();
    // Clicks the item (as the user does).
    void Press(const QString& name);

    std::function<void(ToolItem& item)> Action;

protected:
    virtual void Event_Action(ToolItem& item) { raise(Action, item); }

private:
    QToolBar* bar_;
    std::vector<ToolItemPtr> items_;
    std::vector<QAction*> actions_;
};

} // namespace fw
