/*
 * Makes a shared tree node, its name and kind already set.
 */
#include "sites/xq_LBNode.h"

xq_LBNodePtr NewSiteNode(const QString& name, bool folder) {
    auto n = std::make_shared<xq_LBNode>();
    n->Constructor(name, folder);
    return n;
}
