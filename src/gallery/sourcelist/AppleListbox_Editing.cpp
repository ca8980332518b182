// The source list's editing of its tree: each method changes the tree first, then brings
// the visible rows in line with it.
#include "gallery/sourcelist/AppleListbox.h"

void AppleListbox::Append(const AppleListboxRowPtr& row) {
    if (!row || !Root || Root->HasChild(row)) return;
    Root->AppendChild(row);
    // Shown closed whatever its flag says; its children come with an expansion or a Rebuild.
    if (row->IsFolder())
        AddFolder(row->Text);
    else
        AddRow(row->Text);
    mLastAddedRow = row;
}

void AppleListbox::addUnder(const AppleListboxRowPtr& row, const AppleListboxRowPtr& parent,
                            const std::function<void()>& insert) {
    if (!row || !parent) return;
    // A row put below itself would make the tree endless.
    if (row == parent || row->HasChild(parent)) return;
    const AppleListboxRowPtr selected = GetSelectedRow();
    const int n = GetChildRowNumber(parent);
    if (n < 0) {
        insert(); // hidden, outside the tree, or Root: the tree only
    } else if (parent->IsFolder()) {
        // Closed around the insertion and opened again, so that the new row is shown in its
        // place when the folder was open.
        const bool wasExpanded = Expanded(n);
        if (wasExpanded) SetExpanded(n, false);
        insert();
        SetExpanded(n, wasExpanded);
    }
    mLastAddedRow = row;
    Rebuild();
    SelectRow(selected);
}

void AppleListbox::AppendRowToChild(const AppleListboxRowPtr& row, const AppleListboxRowPtr& parent) {
    addUnder(row, parent, [&] { parent->AppendChild(row); });
}

void AppleListbox::AddChildAtIndex(const AppleListboxRowPtr& row, const AppleListboxRowPtr& parent,
                                   int index) {
    // A shown parent must be a folder; a hidden one takes the row as its InsertChildAtIndex does.
    addUnder(row, parent, [&] { parent->InsertChildAtIndex(row, index); });
}

void AppleListbox::AddRowAsSibling(const AppleListboxRowPtr& row, const AppleListboxRowPtr& sibling) {
    if (!row || !Root || Root->HasChild(row) || !sibling || sibling == Root) return;
    if (const AppleListboxRowPtr parent = sibling->Parent.lock()) parent->AppendChild(row);
}

void AppleListbox::RemoveChild(const AppleListboxRowPtr& row) {
    if (!row || !Root || Root->Children->empty()) return;
    Root->RemoveChild(row);
    Rebuild();
}

void AppleListbox::RemoveAllRows() {
    if (Root) Root->Children->clear();
    Rebuild();
}
