// The source list's frame: the display-order walk between visible rows and tree rows,
// Rebuild, opening and closing folders, and selection.
#include "gallery/sourcelist/AppleListbox.h"

#include "framework/base/EventLoop.h"

AppleListbox::AppleListbox() : Root(std::make_shared<AppleListboxRow>("root", true, false, nullptr)) {
    SetHierarchical(true);
    SetDefaultRowHeight(18); // the pointer tracking and the drawing count on it
}

AppleListbox::~AppleListbox() = default;

// ---- display-order walk

void AppleListbox::walk(const std::function<bool(const AppleListboxRowPtr&, int)>& visit) const {
    if (!Root) return;
    // Positions rather than identity searches, so a row listed twice cannot hold the walk.
    struct Level {
        const AppleListboxRow* parent;
        size_t next;
    };
    std::vector<Level> stack{{Root.get(), 0}};
    int number = 0;
    while (!stack.empty()) {
        fw::backgroundTask();
        Level& level = stack.back();
        if (level.next >= level.parent->Children->size()) {
            stack.pop_back();
            continue;
        }
        const AppleListboxRowPtr current = (*level.parent->Children)[level.next++];
        if (!current) continue;
        if (visit(current, number++)) return;
        if (current->Expanded() && !current->Children->empty()) stack.push_back({current.get(), 0});
    }
}

AppleListboxRowPtr AppleListbox::GetChildAtRowNumber(int row) const {
    AppleListboxRowPtr found;
    if (row < 0) return found;
    walk([&](const AppleListboxRowPtr& r, int n) {
        if (n != row) return false;
        found = r;
        return true;
    });
    return found;
}

int AppleListbox::GetChildRowNumber(const AppleListboxRowPtr& row) const {
    int found = -1;
    if (!row) return found;
    walk([&](const AppleListboxRowPtr& r, int n) {
        if (r != row) return false;
        found = n;
        return true;
    });
    return found;
}

// ---- rebuilding, opening and closing

void AppleListbox::Rebuild() {
    if (!Root) return;
    DeleteAllRows();
    const AppleListboxRowList top = *Root->Children; // a handler may change the tree
    for (const auto& row : top) {
        AddToHierarchy(row);
        fw::backgroundTask();
    }
}

void AppleListbox::AddToHierarchy(const AppleListboxRowPtr& row) {
    if (!row) return;
    if (row->IsFolder())
        AddFolder(row->Text);
    else
        AddRow(row->Text);
    if (row->IsFolder() && row->Expanded()) SetExpanded(GetChildRowNumber(row), true);
}

void AppleListbox::Event_ExpandRow(int row) {
    const AppleListboxRowPtr folder = GetChildAtRowNumber(row);
    if (!folder) return;
    folder->SetExpanded(true);
    const AppleListboxRowList children = *folder->Children;
    for (const auto& child : children) {
        AddToHierarchy(child);
        fw::backgroundTask();
    }
    fw::ListBox::Event_ExpandRow(row);
}

void AppleListbox::Event_CollapseRow(int row) {
    // Folders inside keep their flags, so they open again with this one.
    if (const AppleListboxRowPtr folder = GetChildAtRowNumber(row)) folder->SetExpanded(false);
    fw::ListBox::Event_CollapseRow(row);
}

void AppleListbox::Expand(int row) {
    if (row >= 0 && row < ListCount()) SetExpanded(row, true);
}

void AppleListbox::Collapse(int row) {
    if (row >= 0 && row < ListCount()) SetExpanded(row, false);
}

// ---- selection and categories

AppleListboxRowPtr AppleListbox::GetSelectedRow() const {
    return ListIndex() >= 0 ? GetChildAtRowNumber(ListIndex()) : nullptr;
}

void AppleListbox::SelectRow(const AppleListboxRowPtr& row) {
    SetListIndex(row ? GetChildRowNumber(row) : -1);
}

AppleListboxRowPtr AppleListbox::GetRowCategory(const AppleListboxRowPtr& row) const {
    const AppleListboxRowPtr parent = row ? row->Parent.lock() : nullptr;
    if (!parent || parent == Root) return nullptr;
    if (parent->IsCategory()) return parent;
    return GetRowCategory(parent);
}
