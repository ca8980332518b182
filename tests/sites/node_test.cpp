// The site tree node and the node list: positions from 1, folders and sites, searches by
// identity, and the site record carried as typed.
#include "sites/xq_LBNode.h"

#include <gtest/gtest.h>

namespace {
// Checks the tree node and the flat node list directly, without a window. Children are walked with
// GetNextChild, where null asks for the first child and a null answer ends the loop, so the joined
// names give both order and number. Nodes are shared pointers: one node can stand in a tree and in
// a list, or twice in the same list, and searches compare the pointers.
QString names(const xq_LBNode& parent) {
    QString out;
    for (auto c = parent.GetNextChild(nullptr); c; c = parent.GetNextChild(c))
        out += c->name;
    return out;
}
} // namespace

TEST(SiteNode, ANewNodeIsAnEmptySiteWithAnEmptyRecord) {
    xq_LBNode n;
    EXPECT_FALSE(n.IsContainer());
    EXPECT_FALSE(n.IsExpanded());
    EXPECT_EQ(n.CountChildren(), 0);
    EXPECT_EQ(n.GetNextChild(nullptr), nullptr);
    EXPECT_EQ(n.TypeSite, 0);
    EXPECT_TRUE(n.baseUrl.isEmpty() && n.Mdp.isEmpty() && n.Identifiant.isEmpty() && n.Port.isEmpty());
    n.AppendChild(NewSiteNode("x", false));
    n.SetExpanded(true);
    EXPECT_EQ(n.CountChildren(), 0) << "a site holds no children";
    EXPECT_FALSE(n.IsExpanded());
    n.SetContainer(true);
    n.SetExpanded(true);
    EXPECT_TRUE(n.IsExpanded());
}

TEST(SiteNode, PositionsCountFromOneAndOutOfRangeChangesNothing) {
    auto p = NewSiteNode("p", true);
    auto a = NewSiteNode("a", false), b = NewSiteNode("b", false), c = NewSiteNode("c", false);
    p->AppendChild(a);
    p->AppendChild(b);
    // A null child is ignored; if it took a position, "c" would not be third below.
    p->AppendChild(nullptr);
    p->InsertChildAfter(b, c);
    EXPECT_EQ(names(*p), "abc");
    for (int bad : {0, -1, 4})
        EXPECT_EQ(p->GetChild(bad), nullptr) << bad;
    EXPECT_EQ(p->GetChild(3), c);
    p->RemoveNode(0);
    p->RemoveNode(4);
    EXPECT_EQ(names(*p), "abc");
    // Positions close up after a removal: "b" moves from 2 to 1.
    p->RemoveNode(1);
    EXPECT_EQ(names(*p), "bc");
    p->InsertChildBefore(b, a);
    p->InsertFirstChild(NewSiteNode("z", false));
    EXPECT_EQ(names(*p), "zabc");
    p->SetContainer(false);
    p->SetContainer(true);
    EXPECT_EQ(p->CountChildren(), 0) << "the children are dropped, not kept";
}

TEST(SiteNode, SearchesGoByIdentityNotByName) {
    auto root = NewSiteNode("root", true);
    auto f = NewSiteNode("same", true), g = NewSiteNode("same", true);
    auto s1 = NewSiteNode("s", false), s2 = NewSiteNode("s", false);
    root->AppendChild(f);
    root->AppendChild(g);
    f->AppendChild(s1);
    g->AppendChild(s2);
    EXPECT_EQ(root->ParentOf(s2), g);
    EXPECT_EQ(root->ParentOf(g), root);
    // A node is not its own parent, nor counted among the nodes it contains.
    EXPECT_EQ(root->ParentOf(root), nullptr);
    EXPECT_TRUE(root->ContainsNode(s2));
    EXPECT_FALSE(root->ContainsNode(root));
    EXPECT_FALSE(f->ContainsNode(s2));
    EXPECT_EQ(f->GetNextChild(s2), nullptr) << "not a child of f";
    root->InsertChildAfter(s1, NewSiteNode("x", false)); // a grandchild: nothing
    EXPECT_EQ(root->CountChildren(), 2);
    // Removing by node reaches any depth, unlike InsertChildAfter above, which accepts only a
    // direct child as its mark.
    root->RemoveNode(s2);
    EXPECT_EQ(g->CountChildren(), 0);
    EXPECT_EQ(f->CountChildren(), 1);
    root->RemoveNode(f);
    EXPECT_FALSE(root->ContainsNode(s1)) << "a folder takes its sites with it";
}

TEST(SiteNodeList, PositionsFromOneAndTheFirstOfTwinPositions) {
    xq_LBNodeArray list;
    auto folder = NewSiteNode("f", true), site = NewSiteNode("s", false), other = NewSiteNode("o", false);
    EXPECT_EQ(list.Item(1), nullptr);
    list.Insert(1, site);
    EXPECT_EQ(list.Count(), 0) << "insert places only before an existing position";
    list.Append(site);
    list.Append(folder);
    list.Append(site);
    // The list goes from site, folder, site to site, folder, other, site: the entry at 3 moves to
    // 4.
    list.Insert(3, other);
    EXPECT_EQ(list.Item(3), other);
    EXPECT_EQ(list.Item(4), site);
    // Only the first of the two equal entries goes, leaving folder, other, site; that is why
    // Contains still finds the site.
    list.Remove(site);
    EXPECT_EQ(list.Item(1), folder);
    EXPECT_TRUE(list.Contains(site));
    EXPECT_FALSE(list.Contains(nullptr));
    list.Remove(0);
    list.Remove(5);
    EXPECT_EQ(list.Count(), 3);
    list.SetExpandedAll(true);
    EXPECT_TRUE(folder->IsExpanded());
    EXPECT_FALSE(site->IsExpanded());
    folder->AppendChild(other);
    // "other" is now a child of "folder", and "folder" is in the list; the question is about the
    // parent, not about "other" itself.
    EXPECT_TRUE(list.ContainsParentOf(other));
    EXPECT_EQ(list.Pop(), site);
    list.Clear();
    EXPECT_EQ(list.Pop(), nullptr);
}
