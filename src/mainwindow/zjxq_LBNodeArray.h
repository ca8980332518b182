#pragma once
// An ordered list of tree nodes, positions counted from 1.
#include "mainwindow/zjxq_LBNode.h"

class zjxq_LBNodeArray {
public:
    virtual ~zjxq_LBNodeArray() = default;

    void Append(const zjxq_LBNodePtr& node);
    zjxq_LBNodePtr Pop(); // nil on an empty list
    void Clear();
    void Insert(int position, const zjxq_LBNodePtr& node);
    void Remove(int position);
    int Count() const { return int(nodes.size()); }
    bool Contains(const zjxq_LBNodePtr& node) const;
    bool ContainsParentOf(const zjxq_LBNodePtr& node) const;
    void SetExpandedAll(bool value);
    void Remove(const zjxq_LBNodePtr& node);
    zjxq_LBNodePtr Item(int position) const;

protected:
    std::vector<zjxq_LBNodePtr> nodes;
};
