#pragma once
// An ordered tree of named nodes, children at positions from 1. A node is a folder
// (container) that can hold children and be expanded, or a leaf. Nodes are shared and
// compared by identity, never by name; a node keeps no link to its parent, which is
// found by searching from an ancestor. The node itself does not stop a node from being
// added twice: the owner of a tree checks that.
//
// Node classes derive from it with themselves as the parameter:
//     class SiteNode : public fw::TreeNode<SiteNode> { ... };
#include <QString>
#include <algorithm>
#include <memory>
#include <vector>

namespace fw {

template <class Node> class TreeNode : public std::enable_shared_from_this<Node> {
public:
    using Ptr = std::shared_ptr<Node>;
    virtual ~TreeNode() = default;

    virtual int CountChildren() const { return int(children.size()); }

    virtual Ptr GetChild(int position) const {
        if (position < 1 || position > CountChildren()) return nullptr;
        return children[size_t(position - 1)];
    }

    virtual void AppendChild(const Ptr& node) {
        if (node && container) children.push_back(node);
    }

    virtual void RemoveNode(int position) {
        if (position < 1 || position > CountChildren()) return;
        children.erase(children.begin() + (position - 1));
    }

    // Takes the node out wherever it stands below this node; its subtree goes with it.
    virtual void RemoveNode(const Ptr& node) {
        if (!node) return;
        for (size_t i = 0; i < children.size();) { // the end is read afresh after a removal
            if (children[i] == node) {
                children.erase(children.begin() + std::ptrdiff_t(i));
                continue;
            }
            children[i]->RemoveNode(node);
            ++i;
        }
    }

    virtual void Constructor(const QString& nodeName, bool isContainer) {
        name = nodeName;
        container = isContainer;
    }

    virtual QString GetName() const { return name; }

    // Nil: the first child; a direct child: the one after it; anything else: nil.
    virtual Ptr GetNextChild(const Ptr& child) const {
        if (!child) return children.empty() ? nullptr : children.front();
        int at = indexOf(child);
        if (at < 0 || at + 1 >= CountChildren()) return nullptr;
        return children[size_t(at + 1)];
    }

    // Depth first in display order; false for nil and for this node itself.
    virtual bool ContainsNode(const Ptr& node) const {
        if (!node) return false;
        for (const auto& c : children)
            if (c == node || c->ContainsNode(node)) return true;
        return false;
    }

    virtual bool IsExpanded() const { return expanded; }

    virtual void SetExpanded(bool value) {
        if (container) expanded = value;
    }

    // A leaf holds no children and is never expanded: they are dropped, not moved.
    virtual void SetContainer(bool value) {
        container = value;
        if (!value) {
            children.clear();
            expanded = false;
        }
    }

    // The direct parent of a node in this subtree: direct children are tested before any
    // deeper level. Nil for nil or a node not below this one.
    virtual Ptr ParentOf(const Ptr& node) const {
        if (!node) return nullptr;
        if (indexOf(node) >= 0) return std::const_pointer_cast<Node>(this->weak_from_this().lock());
        for (const auto& c : children)
            if (auto p = c->ParentOf(node)) return p;
        return nullptr;
    }

    virtual void InsertChildAfter(const Ptr& existing, const Ptr& node) {
        if (!container || !existing || !node) return;
        int at = indexOf(existing);
        if (at >= 0) children.insert(children.begin() + (at + 1), node);
    }

    virtual void InsertChildBefore(const Ptr& existing, const Ptr& node) {
        if (!container || !existing || !node) return;
        int at = indexOf(existing);
        if (at >= 0) children.insert(children.begin() + at, node);
    }

    virtual void InsertFirstChild(const Ptr& node) {
        if (container && node) children.insert(children.begin(), node);
    }

    virtual bool IsContainer() const { return container; }

protected:
    std::vector<Ptr> children;

public:
    QString name;

protected:
    bool expanded = false;
    bool container = false;

private:
    int indexOf(const Ptr& child) const { // 0-based, -1 when absent
        auto it = std::find(children.begin(), children.end(), child);
        return it == children.end() ? -1 : int(it - children.begin());
    }
};

// An ordered list of nodes of a tree, positions from 1. It never changes the tree's
// shape; only SetExpandedAll touches the listed nodes.
template <class Node> class TreeNodeList {
public:
    using Ptr = std::shared_ptr<Node>;
    virtual ~TreeNodeList() = default;

    virtual void Append(const Ptr& node) { nodes.push_back(node); }

    virtual Ptr Pop() { // nil on an empty list
        if (nodes.empty()) return nullptr;
        Ptr last = nodes.back();
        nodes.pop_back();
        return last;
    }

    virtual void Clear() { nodes.clear(); }

    // Only before an existing position: never after the last, never on an empty list.
    virtual void Insert(int position, const Ptr& node) {
        if (position < 1 || position > Count()) return;
        nodes.insert(nodes.begin() + (position - 1), node);
    }

    virtual void Remove(int position) {
        if (position < 1 || position > Count()) return;
        nodes.erase(nodes.begin() + (position - 1));
    }

    virtual int Count() const { return int(nodes.size()); }

    virtual bool Contains(const Ptr& node) const {
        return node && std::find(nodes.begin(), nodes.end(), node) != nodes.end();
    }

    // Whether a listed node holds the given node somewhere in its subtree.
    virtual bool ContainsParentOf(const Ptr& node) const {
        if (!node) return false;
        return std::any_of(nodes.begin(), nodes.end(),
                           [&](const Ptr& n) { return n && n->ContainsNode(node); });
    }

    virtual void SetExpandedAll(bool value) {
        for (const auto& n : nodes)
            if (n) n->SetExpanded(value);
    }

    virtual void Remove(const Ptr& node) { // the first position holding it
        auto it = std::find(nodes.begin(), nodes.end(), node);
        if (it != nodes.end()) nodes.erase(it);
    }

    virtual Ptr Item(int position) const {
        if (position < 1 || position > Count()) return nullptr;
        return nodes[size_t(position - 1)];
    }

protected:
    std::vector<Ptr> nodes;
};

} // namespace fw
