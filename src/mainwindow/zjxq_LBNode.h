#pragma once
// A named tree node that can hold an ordered list of child nodes (positions from 1).
// Searches and removals by node work on identity, never on names.
#include <QString>
#include <memory>
#include <vector>

class zjxq_LBNode;
using zjxq_LBNodePtr = std::shared_ptr<zjxq_LBNode>;

class zjxq_LBNode : public std::enable_shared_from_this<zjxq_LBNode> {
public:
    virtual ~zjxq_LBNode() = default;

    int CountChildren() const { return int(children.size()); }
    zjxq_LBNodePtr GetChild(int position) const;
    void AppendChild(const zjxq_LBNodePtr& node);
    void RemoveNode(int position);
    void RemoveNode(const zjxq_LBNodePtr& node);
    void Constructor(const QString& name, bool container);
    QString GetName() const { return name; }
    zjxq_LBNodePtr GetNextChild(const zjxq_LBNodePtr& child) const;
    bool ContainsNode(const zjxq_LBNodePtr& node) const;
    bool IsExpanded() const { return expanded; }
    void SetExpanded(bool value);
    void SetContainer(bool value);
    zjxq_LBNodePtr ParentOf(const zjxq_LBNodePtr& node) const;
    void InsertChildAfter(const zjxq_LBNodePtr& existing, const zjxq_LBNodePtr& node);
    void InsertChildBefore(const zjxq_LBNodePtr& existing, const zjxq_LBNodePtr& node);
    void InsertFirstChild(const zjxq_LBNodePtr& node);
    bool IsContainer() const { return container; }

protected:
    std::vector<zjxq_LBNodePtr> children;

public:
    QString name;

protected:
    bool expanded = false;
    bool container = false;

public:
    QString ref1;

private:
    int indexOf(const zjxq_LBNodePtr& child) const; // 0-based, -1 when absent
};
