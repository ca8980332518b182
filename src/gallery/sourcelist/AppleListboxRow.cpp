/*
 * Keeps a tree of rows consistent while its flags and child lists change. The flag setters call
 * one another so that setting one flag also corrects those it rules out. The four inserting
 * methods all end in adopt, which links the child to this row and numbers it, and removal closes
 * the gap in the numbering. Searches and counts recurse through the subtree. A row must be owned
 * by a shared pointer before it takes a child, because adopt uses shared_from_this.
 */
#include "gallery/sourcelist/AppleListboxRow.h"

#include "framework/base/Text.h"

AppleListboxRow::AppleListboxRow(const QString& text, bool isFolder, bool isCategory, fw::PicturePtr icon)
    : Text(text), Icon(std::move(icon)), Children(std::make_shared<AppleListboxRowList>()) {
    // With isFolder false this clears Children, so the initializer list must have created the list
    // by now.
    SetIsFolder(isFolder);
    SetIsCategory(isCategory); // a category is a folder whatever isFolder says
}

// ---- flags

void AppleListboxRow::SetIsFolder(bool on) {
    mIsFolder = on;
    if (!on) {
        // This empties the list object itself, so a clone that refers to the same list loses its
        // children too.
        Children->clear();
        SetExpanded(false);
    }
}

void AppleListboxRow::SetExpanded(bool on) {
    mExpanded = on && mIsFolder;
}

void AppleListboxRow::SetIsCategory(bool on) {
    mIsCategory = on;
    if (on) SetIsFolder(true);
}

void AppleListboxRow::SetEjectable(bool on) {
    mEjectable = on;
    if (on) mHasLinkButton = mHasUpdateButton = false;
}

void AppleListboxRow::SetHasLinkButton(bool on) {
    mHasLinkButton = on;
    if (on) {
        // With false, SetEjectable changes its own flag and nothing else, so the link flag set
        // above survives.
        SetEjectable(false);
        mHasUpdateButton = false;
    }
}

void AppleListboxRow::SetHasUpdateButton(bool on) {
    mHasUpdateButton = on;
    if (on) {
        SetEjectable(false);
        mHasLinkButton = false;
    }
}

// ---- children

void AppleListboxRow::renumberFrom(int position) {
    for (size_t i = size_t(std::max(0, position)); i < Children->size(); ++i)
        (*Children)[i]->Index = int(i);
}

// The child is not taken out of a list that already holds it; a caller that moves a row removes it
// first. Position must not be negative.
void AppleListboxRow::adopt(const AppleListboxRowPtr& child, int position) {
    child->Parent = std::const_pointer_cast<AppleListboxRow>(shared_from_this());
    child->IndentLevel = IndentLevel + 1;
    const int count = int(Children->size());
    if (position >= count) {
        child->Index = count;
        Children->push_back(child);
        return;
    }
    Children->insert(Children->begin() + position, child);
    // Inserting at 1 among three children gives the new row Index 1 and moves the old 1 and 2 to 2
    // and 3.
    renumberFrom(position);
}

int AppleListboxRow::positionOf(const AppleListboxRowPtr& row) const {
    for (size_t i = 0; i < Children->size(); ++i)
        if ((*Children)[i] == row) return int(i);
    return -1;
}

void AppleListboxRow::AppendChild(const AppleListboxRowPtr& child) {
    if (!child || !mIsFolder) return;
    adopt(child, int(Children->size()));
}

void AppleListboxRow::InsertChildAtIndex(const AppleListboxRowPtr& child, int index) {
    if (!child) return;
    adopt(child, std::max(0, index));
}

void AppleListboxRow::InsertChildAfter(const AppleListboxRowPtr& existing, const AppleListboxRowPtr& newRow) {
    if (!mIsFolder || !existing || !newRow) return;
    const int p = positionOf(existing);
    // After the last child, p + 1 equals the count and adopt appends.
    if (p >= 0) adopt(newRow, p + 1);
}

void AppleListboxRow::InsertChildBefore(const AppleListboxRowPtr& existing,
                                        const AppleListboxRowPtr& newRow) {
    if (!mIsFolder || !existing || !newRow) return;
    const int p = positionOf(existing);
    if (p >= 0) adopt(newRow, p);
}

void AppleListboxRow::RemoveChildAtIndex(int index) {
    if (index < 0 || index >= int(Children->size())) return;
    Children->erase(Children->begin() + index);
    renumberFrom(index);
}

void AppleListboxRow::RemoveChild(const AppleListboxRowPtr& row) {
    if (!row) return;
    for (size_t i = 0; i < Children->size(); ++i) {
        // The pointer is copied because the erase would invalidate a reference into the vector.
        const AppleListboxRowPtr child = (*Children)[i];
        if (child == row) {
            RemoveChildAtIndex(int(i));
            return;
        }
        child->RemoveChild(row);
    }
}

bool AppleListboxRow::HasChild(const AppleListboxRowPtr& row) const {
    if (!row) return false;
    for (const auto& child : *Children)
        if (child == row || child->HasChild(row)) return true;
    return false;
}

int AppleListboxRow::CountAllChildren() const {
    int n = 0;
    // The row itself is not counted: two children, one of them with three leaves, give (1 + 0) +
    // (1 + 3) = 5.
    for (const auto& child : *Children)
        n += 1 + child->CountAllChildren();
    return n;
}

int AppleListboxRow::TotalNewItems() const {
    int n = NumberOfNewItems;
    for (const auto& child : *Children)
        n += child->TotalNewItems();
    return n;
}

AppleListboxRowPtr AppleListboxRow::GetNextChild(const AppleListboxRowPtr& current) const {
    if (!current) return Children->empty() ? nullptr : Children->front();
    const int p = positionOf(current);
    if (p < 0 || p + 1 >= int(Children->size())) return nullptr;
    return (*Children)[size_t(p + 1)];
}

AppleListboxRowPtr AppleListboxRow::GetChildWithName(const QString& name) const {
    for (const auto& child : *Children)
        if (fw::Equals(child->Text, name)) return child;
    return nullptr;
}

AppleListboxRowPtr AppleListboxRow::Clone() const {
    // Built as a plain row, whose constructor clears its own new list; the shared list is taken
    // afterwards and stays untouched.
    auto copy = std::make_shared<AppleListboxRow>(QString(), false, false, nullptr);
    copy->Children = Children;
    // The flags are copied as stored: going through their rules could empty the shared
    // list (a row that is not a folder) and so take the children away from this row.
    copy->Editable = Editable;
    copy->Icon = Icon;
    copy->IndentLevel = IndentLevel;
    copy->Index = Index;
    copy->mEjectable = mEjectable;
    copy->mExpanded = mExpanded;
    copy->mHasLinkButton = mHasLinkButton;
    copy->mHasUpdateButton = mHasUpdateButton;
    copy->mIsCategory = mIsCategory;
    copy->mIsFolder = mIsFolder;
    copy->NewItemsBubbleWidth = NewItemsBubbleWidth;
    copy->NumberOfNewItems = NumberOfNewItems;
    // The children still name the source as their Parent; a caller that replaces the source with
    // the copy must relink them.
    copy->Parent = Parent;
    copy->Text = Text;
    return copy;
}
