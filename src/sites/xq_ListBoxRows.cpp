// The tree list box: construction, laying out the tree into rows, and the walks that
// match rows and nodes.
#include "sites/xq_ListBox.h"

#include "core/ResourcePictures.h"
#include "framework/base/EventLoop.h"
#include "framework/imaging/Graphics.h"
#include "framework/imaging/Picture.h"

xq_ListBox::xq_ListBox()
    : root(NewSiteNode("root", true)), tempExpanded(std::make_unique<xq_LBNodeArray>()),
      dTimer(std::make_unique<xq_LBDragTimer>(this)) {}

xq_ListBox::~xq_ListBox() = default;

void xq_ListBox::SetRoot(const xq_LBNodePtr& node) {
    if (!node) return; // the tree always has a top
    root = node;
    Rebuild(true);
    lastAddedNode = nullptr;
}

void xq_ListBox::Rebuild(bool redraw) {
    DeleteAllRows();
    const int count = root->CountChildren();
    for (int i = 1; i <= count; ++i)
        if (auto child = root->GetChild(i)) AddToHierarchy(child);
    FixExpandedStates();
    if (redraw) Refresh();
}

void xq_ListBox::AddToHierarchy(const xq_LBNodePtr& node) {
    if (!node) return;
    // Inside an expansion the row goes below the folder being expanded.
    if (node->IsContainer())
        AddFolder(node->GetName());
    else
        AddRow(node->GetName());
    const int row = LastIndex();
    SetRowPicture(row, imgreseau());
    // Expanding lays out the folder's children below it, and theirs in turn.
    if (node->IsContainer() && node->IsExpanded()) SetExpanded(row, true);
}

void xq_ListBox::AddToHierarchy(const QString& name) {
    AddToHierarchy(NewSiteNode(name, false));
}

void xq_ListBox::ExpandAll() {
    // Rows that an expansion adds come after the row expanded: the same pass reaches them.
    for (int row = 0; row < ListCount(); ++row)
        SetExpanded(row, true);
}

void xq_ListBox::FixExpandedStates() {
    for (int row = 0; row < ListCount(); ++row)
        if (auto node = GetNodeAtRow(row)) SetExpanded(row, node->IsExpanded());
}

xq_LBNodePtr xq_ListBox::GetSelectedNode() const {
    return ListIndex() >= 0 ? GetNodeAtRow(ListIndex()) : nullptr;
}

namespace {
// One step of the display-order walk: into the current node's children when `descend`,
// else to its next sibling, climbing back up the stack of parents when a level ends.
void step(std::vector<xq_LBNodePtr>& stack, xq_LBNodePtr& parent, xq_LBNodePtr& current, bool descend) {
    if (descend) {
        stack.push_back(parent);
        parent = current;
        current = nullptr;
    }
    current = parent->GetNextChild(current);
    while (!current && !stack.empty()) {
        xq_LBNodePtr popped = stack.back();
        stack.pop_back();
        current = popped->GetNextChild(parent);
        parent = popped;
    }
}
} // namespace

// Walks by the rows' expanded states as the list holds them.
xq_LBNodePtr xq_ListBox::GetNodeAtRow(int row) const {
    if (row < 0) return nullptr;
    std::vector<xq_LBNodePtr> stack;
    xq_LBNodePtr parent = root, current = root->GetChild(1);
    int counter = 0;
    while (current && counter < row) {
        step(stack, parent, current, current->CountChildren() >= 1 && Expanded(counter));
        if (current) ++counter;
    }
    return counter == row ? current : nullptr;
}

// Walks by the nodes' own flags, so it also serves while rows are being laid out.
int xq_ListBox::GetNodeRow(const xq_LBNodePtr& node) const {
    std::vector<xq_LBNodePtr> stack;
    xq_LBNodePtr parent = root, current = root->GetChild(1);
    int counter = 0;
    while (current) {
        if (current == node) return counter;
        step(stack, parent, current, current->CountChildren() >= 1 && current->IsExpanded());
        if (current) ++counter;
    }
    return -1;
}

void xq_ListBox::SetRowHeight() {
    fw::Picture scratch(1, 1); // only to measure a line of text
    fw::Graphics& g = scratch.graphics();
    g.TextSize = TextSize();
    g.TextFont = TextFont();
    g.Bold = Bold();
    g.Italic = Italic();
    g.Underline = Underline();
    int height = g.TextHeight();
    if (Hierarchical() && height < 18) height = 18;
    SetDefaultRowHeight(height);
}

void xq_ListBox::AddSampleData() {
    Append("Item 1", false);
    Append("Item 2", false);
    Append("Item 3", true);
    AddChildToLastAdded("Item 3a", false);
    InsertAfterLastAdded("Item 3b", true);
    xq_LBNodePtr item3b = lastAddedNode;
    AddChildToLastAdded("Item 3b1", false);
    InsertAfterLastAdded("Item 3b2", true);
    AddChildToLastAdded("Item 3b2a", false);
    InsertAfterLastAdded("Item 3b2b", false);
    InsertAfter(item3b, "Item 3c", false);
    InsertAfterLastAdded("Item 3d", false);
    Append("Item 4", false);
    Append("Item 5", false);
    Append("Item 6", true);
    AddChildToLastAdded("Item 6a", false);
    InsertAfterLastAdded("Item 6b", false);
    InsertAfterLastAdded("Item 6c", false);
    for (int i = 7; i <= 10; ++i)
        Append(QString("Item %1").arg(i), false);
    Append("Item 11", true);
    for (int i = 12; i <= 14; ++i)
        Append(QString("Item %1").arg(i), false);
    Append("Item 15", true);
    AddChildToLastAdded("Item 15a", false);
    for (int i = 16; i <= 30; ++i)
        Append(QString("Item %1").arg(i), false);
}

void xq_ListBox::CellReleased() {
    if (cellMouseMode == 2) {
        cellMouseMode = 0;
        tempExpanded->SetExpandedAll(false);
        tempExpanded->Clear();
        draggingNode = nullptr;
        Refresh();
        lastAddedNode = savedNode; // the moves of a drag leave the node added last alone
    } else {
        cellMouseMode = 0;
    }
    if (dTimer) dTimer->SetMode(fw::Timer::ModeOff);
}
