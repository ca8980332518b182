/*
 * Holds the nodes in order and turns positions counted from 1 into vector offsets. A position
 * outside the list changes nothing or gives null.
 */
#include "mainwindow/zjxq_LBNodeArray.h"

#include <algorithm>

void zjxq_LBNodeArray::Append(const zjxq_LBNodePtr& node) { nodes.push_back(node); }

zjxq_LBNodePtr zjxq_LBNodeArray::Pop() {
    if (nodes.empty()) return nullptr;
    zjxq_LBNodePtr last = nodes.back();
    nodes.pop_back();
    return last;
}

void zjxq_LBNodeArray::Clear() { nodes.clear(); }

void zjxq_LBNodeArray::Insert(int position, const zjxq_LBNodePtr& node) {
    // Insertion goes before an existing node, so with three nodes 1 to 3 are accepted; adding at
    // the end is Append's work.
    if (position < 1 || position > Count()) return;
    nodes.insert(nodes.begin() + (position - 1), node);
}

void zjxq_LBNodeArray::Remove(int position) {
    if (position < 1 || position > Count()) return;
    nodes.erase(nodes.begin() + (position - 1));
}

bool zjxq_LBNodeArray::Contains(const zjxq_LBNodePtr& node) const {
    return node && std::find(nodes.begin(), nodes.end(), node) != nodes.end();
}

// Whether the list holds a node whose subtree holds the given node.
bool zjxq_LBNodeArray::ContainsParentOf(const zjxq_LBNodePtr& node) const {
    if (!node) return false;
    // The search starts at the children, so a listed node does not count as its own parent. Append
    // accepts null entries, hence the check.
    return std::any_of(nodes.begin(), nodes.end(),
                       [&](const zjxq_LBNodePtr& n) { return n && n->ContainsNode(node); });
}

// Reaches the listed nodes only, not their children, and SetExpanded ignores those that are no
// containers.
void zjxq_LBNodeArray::SetExpandedAll(bool value) {
    for (const auto& n : nodes)
        if (n) n->SetExpanded(value);
}

// Takes out the first occurrence only and does not look into subtrees.
void zjxq_LBNodeArray::Remove(const zjxq_LBNodePtr& node) {
    auto it = std::find(nodes.begin(), nodes.end(), node);
    if (it != nodes.end()) nodes.erase(it);
}

zjxq_LBNodePtr zjxq_LBNodeArray::Item(int position) const {
    if (position < 1 || position > Count()) return nullptr;
    return nodes[position - 1];
}
