// The tree list box: its handling of the framework list box's events. Expanding a folder
// row lays out the folder's children below it from the tree; collapsing clears the
// folder's flag (the list box removes the rows). Together they keep each folder's flag
// equal to its row's state.
#include "sites/xq_ListBox.h"

#include "framework/base/EventLoop.h"

void xq_ListBox::Event_Open() {
    SetHierarchical(true);
    SetHasHeading(false);
    SetRowHeight();
    // The design setting of the framework's drag-reorder turns the list's own on; the
    // framework's stays off, so rows move only the way the tree allows.
    doCustomDragReorder = EnableDragReorder();
    SetEnableDragReorder(false);
    ListBox::Event_Open();
}

void xq_ListBox::Event_Change() {
    ListBox::Event_Change();
}

void xq_ListBox::Event_CellLostFocus(int row, int column) {
    ListBox::Event_CellLostFocus(row, column);
}

void xq_ListBox::Event_ExpandRow(int row) {
    const xq_LBNodePtr node = GetNodeAtRow(row);
    if (!node) return;
    node->SetExpanded(true);
    const int count = node->CountChildren();
    for (int i = 1; i <= count; ++i) {
        if (auto child = node->GetChild(i)) AddToHierarchy(child);
        fw::backgroundTask();
    }
}

void xq_ListBox::Event_CollapseRow(int row) {
    if (const xq_LBNodePtr node = GetNodeAtRow(row)) node->SetExpanded(false);
}

void xq_ListBox::Event_MouseEnter() {
    mouseInside = true;
}

void xq_ListBox::Event_MouseExit() {
    mouseInside = false;
}
