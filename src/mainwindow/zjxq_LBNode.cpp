/*
 * Keeps a node's children in order and searches the subtree below it by recursion. Positions
 * passed in count from 1, while indexOf and the iterators count from 0. Adding a child needs the
 * container flag and a non-null node; otherwise the call changes nothing.
 */
#include "mainwindow/zjxq_LBNode.h"

#include <algorithm>

int zjxq_LBNode::indexOf(const zjxq_LBNodePtr& child) const {
    auto it = std::find(children.begin(), children.end(), child);
    return it == children.end() ? -1 : int(it - children.begin());
}

zjxq_LBNodePtr zjxq_LBNode::GetChild(int position) const {
    if (position < 1 || position > CountChildren()) return nullptr;
    return children[position - 1];
}

void zjxq_LBNode::AppendChild(const zjxq_LBNodePtr& node) {
    if (node && container) children.push_back(node);
}

void zjxq_LBNode::RemoveNode(int position) {
    if (position < 1 || position > CountChildren()) return;
    children.erase(children.begin() + (position - 1));
}

// Drops the node wherever it occurs below this one, at any depth. The subtree of a removed node is
// not searched and stays attached to it.
void zjxq_LBNode::RemoveNode(const zjxq_LBNodePtr& node) {
    if (!node) return;
    // The count is read again at every step, so the walk stays right after a removal.
    for (size_t i = 0; i < children.size();) {
        if (children[i] == node) {
            children.erase(children.begin() + i);
            continue;
        }
        children[i]->RemoveNode(node);
        ++i;
    }
}

void zjxq_LBNode::Constructor(const QString& nodeName, bool isContainer) {
    name = nodeName;
    container = isContainer;
}

// Null asks for the first child, so a loop can start from null and end when null comes back after
// the last child.
zjxq_LBNodePtr zjxq_LBNode::GetNextChild(const zjxq_LBNodePtr& child) const {
    if (!child) return children.empty() ? nullptr : children.front();
    int at = indexOf(child);
    if (at < 0 || at + 1 >= CountChildren()) return nullptr;
    return children[at + 1];
}

bool zjxq_LBNode::ContainsNode(const zjxq_LBNodePtr& node) const {
    if (!node) return false;
    for (const auto& c : children) {
        if (c == node || c->ContainsNode(node)) return true;
    }
    return false;
}

void zjxq_LBNode::SetExpanded(bool value) {
    if (container) expanded = value;
}

// Clearing the flag also lets go of the children, so a node that is no container neither holds any
// nor stays expanded.
void zjxq_LBNode::SetContainer(bool value) {
    container = value;
    if (!value) {
        children.clear();
        expanded = false;
    }
}

zjxq_LBNodePtr zjxq_LBNode::ParentOf(const zjxq_LBNodePtr& node) const {
    if (!node) return nullptr;
    // A const method gets a pointer to const, hence the cast; lock gives null if no shared pointer
    // owns this node.
    if (indexOf(node) >= 0) return std::const_pointer_cast<zjxq_LBNode>(weak_from_this().lock());
    for (const auto& c : children)
        if (auto p = c->ParentOf(node)) return p;
    return nullptr;
}

void zjxq_LBNode::InsertChildAfter(const zjxq_LBNodePtr& existing, const zjxq_LBNodePtr& node) {
    if (!container || !existing || !node) return;
    int at = indexOf(existing);
    // After the last of three children, at is 2 and the insertion point 3, the end of the list.
    if (at >= 0) children.insert(children.begin() + at + 1, node);
}

void zjxq_LBNode::InsertChildBefore(const zjxq_LBNodePtr& existing, const zjxq_LBNodePtr& node) {
    if (!container || !existing || !node) return;
    int at = indexOf(existing);
    if (at >= 0) children.insert(children.begin() + at, node);
}

void zjxq_LBNode::InsertFirstChild(const zjxq_LBNodePtr& node) {
    if (container && node) children.insert(children.begin(), node);
}
