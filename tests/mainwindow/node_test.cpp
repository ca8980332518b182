/*
 * Checks the tree node and the flat node list under the window's lists. A node built as a
 * container holds children and can be expanded, while any other ignores both requests. Positions
 * count from 1 in the node and in the list, and a position or neighbour that does not exist
 * changes nothing or gives null. Searches on a node go down the whole subtree, whereas expanding a
 * list stays on its own entries.
 */
#include "mainwindow/zjxq_LBNodeArray.h"

#include <gtest/gtest.h>

namespace {
zjxq_LBNodePtr node(const char* name, bool container = false) {
    auto n = std::make_shared<zjxq_LBNode>();
    n->Constructor(name, container);
    return n;
}
// Passing null asks for the first child and passing a child asks for the next, with null after the
// last. The joined names thus show the order.
QString names(const zjxq_LBNode& parent) {
    QString out;
    for (auto c = parent.GetNextChild(nullptr); c; c = parent.GetNextChild(c)) out += c->name;
    return out;
}
} // namespace

TEST(TreeNode, ANewNodeIsEmptyAndNotAContainer) {
    zjxq_LBNode n;
    EXPECT_EQ(n.CountChildren(), 0);
    EXPECT_EQ(n.GetChild(1), nullptr);
    EXPECT_EQ(n.GetNextChild(nullptr), nullptr);
    EXPECT_FALSE(n.IsExpanded());
    EXPECT_FALSE(n.IsContainer());
    EXPECT_TRUE(n.name.isEmpty() && n.ref1.isEmpty());
    // The node was never made a container, so both additions and the expansion are dropped
    // silently.
    n.AppendChild(node("a"));
    n.InsertFirstChild(node("b"));
    n.SetExpanded(true);
    EXPECT_EQ(n.CountChildren(), 0);
    EXPECT_FALSE(n.IsExpanded());
}

TEST(TreeNode, InsertionsAndRemovalsByPosition) {
    auto p = node("p", true);
    auto a = node("a"), b = node("b"), c = node("c"), x = node("x"), y = node("y"), z = node("z");
    p->AppendChild(a);
    p->AppendChild(b);
    // From a, b: x after b gives a, b, x, then y before a gives y, a, b, x.
    p->InsertChildAfter(b, x);
    p->InsertChildBefore(a, y);
    p->InsertChildAfter(z, c); // z is no child: nothing
    EXPECT_EQ(names(*p), "yabx");
    EXPECT_EQ(p->GetNextChild(z), nullptr);
    EXPECT_EQ(p->GetChild(0), nullptr);
    EXPECT_EQ(p->GetChild(4), x);
    EXPECT_EQ(p->GetChild(5), nullptr);
    // Position 4 is x, the last child. 0 and 9 lie outside 1 to 3 and remove nothing.
    p->RemoveNode(4);
    p->RemoveNode(0);
    p->RemoveNode(9);
    EXPECT_EQ(names(*p), "yab");
    p->SetExpanded(true);
    // A node that stops being a container loses its children and its expanded state.
    p->SetContainer(false);
    EXPECT_EQ(p->CountChildren(), 0);
    EXPECT_FALSE(p->IsExpanded());
}

TEST(TreeNode, SearchesWalkTheWholeSubtree) {
    auto r = node("r", true), a = node("a", true), g = node("g");
    r->AppendChild(a);
    a->AppendChild(g);
    EXPECT_TRUE(r->ContainsNode(g));
    // A node is not part of its own subtree, and in the same way has no parent when searched from
    // itself.
    EXPECT_FALSE(r->ContainsNode(r));
    EXPECT_FALSE(r->ContainsNode(nullptr));
    EXPECT_EQ(r->ParentOf(g), a);
    EXPECT_EQ(r->ParentOf(a), r);
    EXPECT_EQ(r->ParentOf(r), nullptr);
    // Called on the root, the removal reaches g inside a.
    r->RemoveNode(g);
    EXPECT_EQ(a->CountChildren(), 0);
}

TEST(NodeList, PositionsCountFromOne) {
    zjxq_LBNodeArray list;
    auto a = node("a"), b = node("b"), n = node("n");
    // Insert needs an existing position, so it does nothing on an empty list, nor at 3 in a list
    // of two. Append is the way to add at the end.
    list.Insert(1, a);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Item(1), nullptr);
    list.Remove(1);
    list.Append(a);
    list.Append(b);
    list.Insert(3, n);
    EXPECT_EQ(list.Count(), 2);
    list.Insert(2, n);
    EXPECT_EQ(list.Item(2), n);
    EXPECT_EQ(list.Item(3), b);
    // The list is now a, n, b, a. Remove takes out the first a, which leaves n, b, a, and Pop then
    // returns the remaining one.
    list.Append(a); // a node appended twice stands twice
    list.Remove(a);
    EXPECT_TRUE(list.Contains(a));
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Pop(), a);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Pop(), nullptr);
}

TEST(NodeList, SetExpandedAllTouchesOnlyTheListsContainers) {
    zjxq_LBNodeArray list;
    auto c = node("c", true), inner = node("i", true), leaf = node("l");
    c->AppendChild(inner);
    list.Append(c);
    list.Append(leaf);
    list.SetExpandedAll(true);
    EXPECT_TRUE(c->IsExpanded());
    // inner is a container but a child of c, not an entry of the list, so it stays closed.
    EXPECT_FALSE(inner->IsExpanded());
    EXPECT_FALSE(leaf->IsExpanded());
    EXPECT_TRUE(list.ContainsParentOf(inner));
    EXPECT_FALSE(list.ContainsParentOf(nullptr));
}
