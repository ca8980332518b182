// The source list's drag reordering: categories move among the top-level rows, other
// rows below a parent. A drop takes the dragged row out of the tree and puts a copy of it,
// sharing its subtree, in the new place, then shows the tree again with no row selected.
// A drop whose target is missing, is the dragged row or lies inside its subtree is
// refused before anything changes.
#include "gallery/sourcelist/AppleListbox.h"

bool AppleListbox::Event_DragRow(int row) {
    mRowBeingDragged = GetChildAtRowNumber(row);
    raise(DraggingRow, row);
    return true;
}

bool AppleListbox::Event_DragReorderRows(int newPosition, int parentRow) {
    // True refuses the drop; after a drop carried out the list box keeps the rebuilt rows.
    if (!mRowBeingDragged || !Root) return true;
    const bool category = mRowBeingDragged->IsCategory();
    if (parentRow == -1) return category ? DragCategory(newPosition) : true;
    return category ? true : DragRow(newPosition, parentRow);
}

bool AppleListbox::acceptsTarget(const AppleListboxRowPtr& target) const {
    return target && target != mRowBeingDragged && !mRowBeingDragged->HasChild(target);
}

bool AppleListbox::DragCategory(int position) {
    const int above = position - 1; // the visible row just above the drop point
    const AppleListboxRowPtr target = GetChildAtRowNumber(above);
    if (above >= 0 && !acceptsTarget(target)) return true;
    const AppleListboxRowPtr dragged = mRowBeingDragged;
    const AppleListboxRowPtr copy = dragged->Clone();
    RemoveChild(dragged);
    mRowBeingDragged = nullptr;
    int index = 0;
    if (above < 0) {
        index = 0;
    } else if (target->IsCategory()) {
        index = target->Index + 1;
    } else if (const AppleListboxRowPtr holder = GetRowCategory(target)) {
        index = holder->Index + 1; // right after the category that holds the target
    } else {
        index = int(Root->Children->size()); // no category above: the end of the top level
    }
    AddChildAtIndex(copy, Root, index);
    dropped(copy, Root, Root);
    return false;
}

bool AppleListbox::DragRow(int position, int parentRow) {
    const AppleListboxRowPtr newParent = GetChildAtRowNumber(parentRow);
    if (!acceptsTarget(newParent) || !newParent->IsFolder()) return true;
    const AppleListboxRowPtr dragged = mRowBeingDragged;
    // The place among the new parent's children: after those shown above the drop point.
    int index = 0;
    for (const auto& child : *newParent->Children) {
        const int shown = child == dragged ? -1 : GetChildRowNumber(child);
        if (shown >= 0 && shown < position) ++index;
    }
    const AppleListboxRowPtr copy = dragged->Clone();
    const AppleListboxRowPtr formerParent = dragged->Parent.lock();
    RemoveChild(dragged);
    mRowBeingDragged = nullptr;
    if (!newParent->Expanded())
        AppendRowToChild(copy, newParent);
    else
        AddChildAtIndex(copy, newParent, index);
    dropped(copy, newParent, formerParent);
    return false;
}

namespace {
// The rows below a moved copy know it as their parent and stand at their new depth.
void relink(const AppleListboxRowPtr& row) {
    for (const auto& child : *row->Children) {
        child->Parent = row;
        child->IndentLevel = row->IndentLevel + 1;
        relink(child);
    }
}
} // namespace

void AppleListbox::dropped(const AppleListboxRowPtr& copy, const AppleListboxRowPtr& newParent,
                           const AppleListboxRowPtr& formerParent) {
    relink(copy);
    Rebuild();
    SetListIndex(-1);
    raise(DragReorderTreeRows, copy, newParent, formerParent);
}
