// The tree list box's own drag-reorder: a pressed row is dragged up or down to move its
// entry in the tree; the drag timer ends the drag once the button is up and scrolls the
// list while the pointer is held above or below it. The mouse is read through the
// framework's global mouse state.
#include "sites/xq_ListBox.h"

#include "framework/MouseState.h"

xq_LBDragTimer::xq_LBDragTimer(xq_ListBox* list) : mylistbox(list) {
    SetPeriod(100);
    SetMode(ModeOff); // repeating once a press switches it on
}

void xq_LBDragTimer::Event_Action() {
    xq_ListBox* list = mylistbox;
    if (!fw::MouseButtonDown()) {
        list->CellReleased();
        return;
    }
    if (list->IsMouseInside()) return;
    const QPoint corner = list->ScreenTopLeft();
    const int left = corner.x(), right = left + list->Width();
    const int top = corner.y(), bottom = top + list->Height();
    const QPoint pointer = fw::MousePosition();
    if (pointer.x() < left || pointer.x() > right) return;
    // One row a tick right at the edge, one more for every further 10 pixels.
    if (pointer.y() < top) {
        list->SetScrollPosition(std::max(0, list->ScrollPosition() - ((top - pointer.y()) / 10 + 1)));
        list->DoCellDrag(0, 0);
    } else {
        list->SetScrollPosition(list->ScrollPosition() + (pointer.y() - bottom) / 10 + 1);
        list->DoCellDrag(0, list->Height());
    }
}

bool xq_ListBox::Event_CellClick(int row, int column, int x, int y) {
    if (!doCustomDragReorder) return false;
    if (x < 15) return false; // near the left edge: the framework's (the triangle)
    mouseDownRow = row;
    SetListIndex(row);
    tempExpanded->Clear();
    draggingNode = nullptr;
    cellMouseMode = 1;
    if (!dTimer)
        dTimer = std::make_unique<xq_LBDragTimer>(this);
    else if (dTimer->Running())
        dTimer->SetMode(fw::Timer::ModeOff);
    dTimer->SetMode(fw::Timer::ModeMultiple); // a fresh period
    return true;
}

void xq_ListBox::Event_MouseMove(int x, int y) {
    if (doCustomDragReorder) {
        if (cellMouseMode == 1) {
            if (!fw::MouseButtonDown()) {
                CellReleased();
            } else {
                cellMouseMode = 2;
                savedNode = lastAddedNode;
                draggingNode = GetNodeAtRow(mouseDownRow);
            }
        }
        if (cellMouseMode == 2) {
            if (!fw::MouseButtonDown())
                CellReleased();
            else if (y != lastMouseY)
                DoCellDrag(x, y);
        }
    }
    lastMouseX = x;
    lastMouseY = y;
}

void xq_ListBox::DoCellDrag(int x, int y) {
    const int h = std::max(1, DefaultRowHeight());
    int target = y / h + ScrollPosition();
    if (target >= ListCount()) target = ListCount() - 1;
    // The pointer's distance from the middle of the target row, negative above it.
    const int offset = y - int((target - ScrollPosition() + 0.5) * h);
    const int dragged = GetNodeRow(draggingNode);
    if (target == dragged || target < 0 || !draggingNode) return;
    const xq_LBNodePtr draggedParent = root->ParentOf(draggingNode);
    // No entry moves into its own subtree: its rows are passed over as targets.
    xq_LBNodePtr targetNode = GetNodeAtRow(target);
    int skipped = 0;
    while (targetNode && draggingNode->ContainsNode(targetNode)) {
        ++target;
        ++skipped;
        targetNode = GetNodeAtRow(target);
    }
    if (!targetNode) return;
    const int formerRow = dragged;
    if (dragged < target) {
        if (target > dragged + skipped + 1 || offset > 0.33 * h) {
            const bool expanded = PrepareDragMove(dragged);
            InsertAfter(targetNode, draggingNode);
            FinalizeDragMove(GetNodeRow(draggingNode), expanded);
        } else if (root->ParentOf(targetNode) != draggedParent) {
            const bool expanded = PrepareDragMove(dragged);
            InsertBefore(targetNode, draggingNode);
            FinalizeDragMove(GetNodeRow(draggingNode), expanded);
        }
    } else {
        if (target < dragged - 1 || offset < -0.33 * h) {
            const bool expanded = PrepareDragMove(dragged);
            Insert(target, draggingNode, 0);
            FinalizeDragMove(target, expanded);
        } else if (targetNode != draggedParent) {
            const bool expanded = PrepareDragMove(dragged);
            if (targetNode->IsContainer() && targetNode->IsExpanded() && targetNode->CountChildren() == 0)
                AddChildToNode(targetNode, draggingNode);
            else
                InsertAfter(targetNode, draggingNode);
            FinalizeDragMove(target + 1, expanded);
        }
    }
    InvalidateCell(formerRow, -1);
}

bool xq_ListBox::PrepareDragMove(int row) {
    const bool expanded = Expanded(row);
    SetExpanded(row, false);
    RemoveRow(row);
    root->RemoveNode(draggingNode);
    return expanded;
}

void xq_ListBox::FinalizeDragMove(int row, bool expanded) {
    SetListIndex(row);
    if (expanded) SetExpanded(row, true);
}
