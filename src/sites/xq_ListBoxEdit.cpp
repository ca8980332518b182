// The tree list box: adding, inserting, removing, finding and selecting nodes, with the
// rows kept in step. A top-level change adds or inserts the row itself; a change below a
// folder whose row is shown and expanded collapses and expands that row, which lays out
// its rows again from the tree; below a collapsed or hidden folder no row changes.
#include "sites/xq_ListBox.h"

void xq_ListBox::raiseError(int code) {
    if (ErrMsg) ErrMsg(code);
}

bool xq_ListBox::acceptsNew(const xq_LBNodePtr& node) {
    if (!node) return false;
    if (root->ContainsNode(node)) {
        raiseError(-1);
        return false;
    }
    return true;
}

void xq_ListBox::showTopLevel(const xq_LBNodePtr& node) {
    // The node is in the tree already: its place in the walk is where its row goes.
    const int row = GetNodeRow(node);
    if (row < 0) return;
    if (node->IsContainer())
        InsertFolder(row, node->GetName());
    else
        InsertRow(row, node->GetName());
    // A folder that comes with its expanded flag set shows its rows too, so that the rows
    // never disagree with the tree.
    if (node->IsContainer() && node->IsExpanded()) {
        node->SetExpanded(false);
        SetExpanded(row, true);
    }
}

void xq_ListBox::refreshFolder(const xq_LBNodePtr& folder) {
    const int row = GetNodeRow(folder);
    if (row < 0 || !Expanded(row)) return;
    SetExpanded(row, false);
    SetExpanded(row, true);
}

void xq_ListBox::added(const xq_LBNodePtr& node, const xq_LBNodePtr& selected) {
    lastAddedNode = node;
    SelectNode(selected); // the rows may have moved under the selection
}

void xq_ListBox::Append(const xq_LBNodePtr& node) {
    if (!acceptsNew(node)) return;
    root->AppendChild(node);
    showTopLevel(node); // the end of the list, after the shown rows of the last folder
    lastAddedNode = node;
}

void xq_ListBox::AddChildToNode(const xq_LBNodePtr& parent, const xq_LBNodePtr& node) {
    if (!acceptsNew(node) || !parent) return; // no parent: nothing to add to
    if (!parent->IsContainer()) {
        raiseError(-2);
        return;
    }
    if (!root->ContainsNode(parent)) return; // root itself counts as not in the tree
    const xq_LBNodePtr selected = GetSelectedNode();
    parent->AppendChild(node);
    refreshFolder(parent);
    added(node, selected);
}

void xq_ListBox::InsertAfter(const xq_LBNodePtr& existing, const xq_LBNodePtr& node) {
    if (!acceptsNew(node) || !existing) return;
    const xq_LBNodePtr selected = GetSelectedNode();
    if (existing->IsContainer() && existing->IsExpanded()) {
        // The row right below an expanded folder leads into it.
        if (existing->CountChildren() == 0)
            existing->AppendChild(node);
        else
            existing->InsertFirstChild(node);
        refreshFolder(existing);
    } else {
        const xq_LBNodePtr parent = root->ParentOf(existing);
        if (!parent) return;
        parent->InsertChildAfter(existing, node);
        if (parent == root)
            showTopLevel(node);
        else
            refreshFolder(parent);
    }
    added(node, selected);
}

void xq_ListBox::InsertBefore(const xq_LBNodePtr& existing, const xq_LBNodePtr& node) {
    if (!acceptsNew(node) || !existing) return;
    const xq_LBNodePtr parent = root->ParentOf(existing);
    if (!parent) return;
    const xq_LBNodePtr selected = GetSelectedNode();
    parent->InsertChildBefore(existing, node);
    if (parent == root)
        showTopLevel(node);
    else
        refreshFolder(parent);
    added(node, selected);
}

void xq_ListBox::Insert(int row, const xq_LBNodePtr& node, int depth) {
    if (!acceptsNew(node)) return;
    const xq_LBNodePtr at = GetNodeAtRow(row);
    if (!at) return;
    const xq_LBNodePtr parent = root->ParentOf(at);
    if (!parent) return;
    const xq_LBNodePtr selected = GetSelectedNode();
    // Depth 0 (the drag passes it) or any depth but the row's own: before the row's node;
    // the row's own depth: after it, its shown rows included.
    if (depth != 0 && depth == RowDepth(row))
        parent->InsertChildAfter(at, node);
    else
        parent->InsertChildBefore(at, node);
    if (parent == root)
        showTopLevel(node);
    else
        refreshFolder(parent);
    added(node, selected);
}

void xq_ListBox::Append(const QString& name, bool folder) {
    Append(NewSiteNode(name, folder));
}

void xq_ListBox::AddChildToNode(const xq_LBNodePtr& parent, const QString& name, bool folder) {
    AddChildToNode(parent, NewSiteNode(name, folder));
}

void xq_ListBox::InsertAfter(const xq_LBNodePtr& existing, const QString& name, bool folder) {
    InsertAfter(existing, NewSiteNode(name, folder));
}

void xq_ListBox::InsertBefore(const xq_LBNodePtr& existing, const QString& name, bool folder) {
    InsertBefore(existing, NewSiteNode(name, folder));
}

void xq_ListBox::Insert(int row, const QString& name, int depth, bool folder) {
    Insert(row, NewSiteNode(name, folder), depth);
}

void xq_ListBox::AddChildToSelection(const xq_LBNodePtr& node) {
    AddChildToNode(GetSelectedNode(), node);
}
void xq_ListBox::AddChildToSelection(const QString& name, bool folder) {
    AddChildToNode(GetSelectedNode(), NewSiteNode(name, folder));
}
void xq_ListBox::InsertAfterSelection(const xq_LBNodePtr& node) {
    InsertAfter(GetSelectedNode(), node);
}
void xq_ListBox::InsertAfterSelection(const QString& name, bool folder) {
    InsertAfter(GetSelectedNode(), NewSiteNode(name, folder));
}
void xq_ListBox::InsertBeforeSelection(const xq_LBNodePtr& node) {
    InsertBefore(GetSelectedNode(), node);
}
void xq_ListBox::InsertBeforeSelection(const QString& name, bool folder) {
    InsertBefore(GetSelectedNode(), NewSiteNode(name, folder));
}
void xq_ListBox::AddChildToLastAdded(const xq_LBNodePtr& node) {
    AddChildToNode(lastAddedNode, node);
}
void xq_ListBox::AddChildToLastAdded(const QString& name, bool folder) {
    AddChildToNode(lastAddedNode, NewSiteNode(name, folder));
}
void xq_ListBox::InsertAfterLastAdded(const xq_LBNodePtr& node) {
    InsertAfter(lastAddedNode, node);
}
void xq_ListBox::InsertAfterLastAdded(const QString& name, bool folder) {
    InsertAfter(lastAddedNode, NewSiteNode(name, folder));
}
void xq_ListBox::InsertBeforeLastAdded(const xq_LBNodePtr& node) {
    InsertBefore(lastAddedNode, node);
}
void xq_ListBox::InsertBeforeLastAdded(const QString& name, bool folder) {
    InsertBefore(lastAddedNode, NewSiteNode(name, folder));
}

void xq_ListBox::RemoveSelected() {
    const int row = ListIndex();
    const xq_LBNodePtr node = GetNodeAtRow(row);
    if (row >= 0) RemoveRow(row); // with the rows of its shown descendants
    SetListIndex(-1);
    if (!node) return;
    root->RemoveNode(node);
    if (node == lastAddedNode) lastAddedNode = nullptr;
}

void xq_ListBox::RemoveLastAddedNode() {
    const int row = GetNodeRow(lastAddedNode);
    root->RemoveNode(lastAddedNode);
    if (row >= 0) RemoveRow(row);
    lastAddedNode = nullptr;
}

void xq_ListBox::RemoveAllNodes() {
    root = NewSiteNode("root", true);
    DeleteAllRows();
    lastAddedNode = nullptr;
}

int xq_ListBox::RowDepth(int row) const {
    const xq_LBNodePtr node = GetNodeAtRow(row);
    if (!node) return 0;
    int depth = 1;
    for (xq_LBNodePtr p = root->ParentOf(node); p && p != root; p = root->ParentOf(p))
        ++depth;
    return depth;
}

xq_LBNodePtr xq_ListBox::FindByNameNode(const QString& name) const {
    // Display order, entering only folders with children whose own flag is set.
    std::vector<std::pair<xq_LBNodePtr, int>> stack; // a parent and the next child position
    stack.push_back({root, 1});
    while (!stack.empty()) {
        auto& [parent, next] = stack.back();
        if (next > parent->CountChildren()) {
            stack.pop_back();
            continue;
        }
        xq_LBNodePtr node = parent->GetChild(next++);
        if (!node) continue;
        if (node->GetName().compare(name, Qt::CaseInsensitive) == 0) return node;
        if (node->CountChildren() > 0 && node->IsExpanded()) stack.push_back({node, 1});
    }
    return nullptr;
}

void xq_ListBox::SelectNode(const xq_LBNodePtr& node) {
    SetListIndex(node ? GetNodeRow(node) : -1);
}

void xq_ListBox::CollapseAll() {
    // Each collapse takes the folder's rows away, so the walk meets every top-level row.
    for (int row = 0; row < ListCount(); ++row)
        SetExpanded(row, false);
}
