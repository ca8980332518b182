#pragma once
// A named tree node that can hold an ordered list of child nodes (positions from 1),
// the base of the photo record. Searches and removals by node work on identity.
#include "framework/TreeNode.h"

class zjxq_LBNode;
using zjxq_LBNodePtr = std::shared_ptr<zjxq_LBNode>;

class zjxq_LBNode : public fw::TreeNode<zjxq_LBNode> {
public:
    QString ref1; // free for the user of the class
};
