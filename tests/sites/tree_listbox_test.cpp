// The tree list box: rows laid out from the tree, expanding and collapsing, and every
// adding, inserting, removing, finding and selecting operation, with the rows checked
// against the tree after each.
#include "TreeListFixture.h"

#include <QAbstractItemView>

namespace {
// The nodes are kept as members so that a test can compare them with what the list returns. They
// are unset until fill runs, and fill needs a list already opened.
struct SiteTree : TreeListFixture {
    xq_LBNodePtr A, s1, s2, B;
    // Folder A (expanded, sites s1 and s2) and an empty folder B.
    void fill() {
        A = node("A", true);
        B = node("B", true);
        s1 = node("s1");
        s2 = node("s2");
        lb->Append(A);
        lb->AddChildToNode(A, s1);
        lb->AddChildToNode(A, s2);
        lb->Append(B);
        // Takes a row, not a node: A is row 0 once appended. This leaves A, s1, s2 and B on rows 0
        // to 3, the numbers the tests below use, with B collapsed.
        lb->SetExpanded(0, true);
    }
};
} // namespace

TEST_F(SiteTree, OpeningSetsTheListUpAndRaisesOpen) {
    open(true);
    EXPECT_EQ(opens, 1);
    EXPECT_TRUE(lb->Hierarchical());
    EXPECT_FALSE(lb->HasHeading());
    EXPECT_GE(lb->DefaultRowHeight(), 18);
    EXPECT_TRUE(lb->GetDragReorderOption()) << "taken from the design setting";
    EXPECT_FALSE(lb->EnableDragReorder()) << "the framework's own stays off";
    EXPECT_EQ(lb->GetRoot()->name, "root");
    EXPECT_EQ(lb->GetLastAddedNode(), nullptr);
}

TEST_F(SiteTree, FoldersAndSitesShowAsRowsThatFollowCollapseAndExpand) {
    open();
    fill();
    EXPECT_EQ(rows(), (QStringList{"A", "s1", "s2", "B"}));
    EXPECT_ROWS_SHOW_TREE();
    EXPECT_EQ(lb->RowPicture(0), nullptr) << "a row the list adds itself gets no picture";
    EXPECT_NE(lb->RowPicture(1), nullptr) << "a row laid out from the tree shows the site picture";
    lb->SetExpanded(0, false);
    EXPECT_EQ(rows(), (QStringList{"A", "B"}));
    EXPECT_EQ(lb->GetNodeRow(s2), -1);
    // Only two rows are left, 0 and 1, so row 2, which was s2 before the collapse, now gives no
    // node.
    EXPECT_EQ(lb->GetNodeAtRow(2), nullptr);
    EXPECT_FALSE(A->IsExpanded());
    EXPECT_ROWS_SHOW_TREE();
    lb->ExpandAll();
    // Counted after the first ExpandAll, so that the second runs on folders already open; laying
    // out their sites again would show as extra rows.
    const int count = lb->ListCount();
    lb->ExpandAll();
    EXPECT_EQ(lb->ListCount(), count) << "ExpandAll twice adds no row";
    EXPECT_EQ(rows(), (QStringList{"A", "s1", "s2", "B"}));
    EXPECT_ROWS_SHOW_TREE();
    lb->CollapseAll();
    EXPECT_EQ(rows(), (QStringList{"A", "B"}));
    EXPECT_ROWS_SHOW_TREE();
}

TEST_F(SiteTree, TheTriangleExpandsAndCollapsesTheFolder) {
    open();
    fill();
    lb->SetExpanded(0, false);
    auto* view = static_cast<QAbstractItemView*>(lb->widget());
    // Row 0 stays where it is when the rows below it come and go, so the one rectangle serves both
    // clicks; 6 pixels from its left edge is on the triangle.
    QRect r = view->visualRect(view->model()->index(0, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 6, r.center().y()));
    EXPECT_EQ(rows(), (QStringList{"A", "s1", "s2", "B"}));
    EXPECT_ROWS_SHOW_TREE();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 6, r.center().y()));
    EXPECT_EQ(rows(), (QStringList{"A", "B"}));
    EXPECT_ROWS_SHOW_TREE();
}

TEST_F(SiteTree, AddingANodeAlreadyInTheTreeOrBelowASiteIsRefused) {
    open();
    fill();
    const QStringList before = rows();
    lb->Append(s1);                         // already in the tree
    lb->AddChildToNode(B, A);               // already in the tree
    lb->InsertAfter(B, s2);                 // already in the tree
    lb->Insert(0, A, 0);                    // already in the tree
    lb->AddChildToNode(s1, node("x"));      // a site takes no child
    lb->AddChildToNode(nullptr, node("y")); // no parent: nothing, no report
    // Six calls leave five reports: -1 for each of the four nodes already in the tree, whichever
    // way they are added, then -2 for the child given to a site. The call with no parent is passed
    // over in silence.
    EXPECT_EQ(errors, (std::vector<int>{-1, -1, -1, -1, -2}));
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(A->CountChildren(), 2);
    EXPECT_ROWS_SHOW_TREE();
    lb->Append("A", true); // the name forms make new nodes: never -1
    EXPECT_EQ(errors.size(), 5u);
    EXPECT_EQ(rows(), (QStringList{"A", "s1", "s2", "B", "A"}));
    // Refused though the root is a node of the tree: the row count stays at 5. Append is the way
    // to add at the top.
    lb->AddChildToNode(lb->GetRoot(), node("z")); // the top is no parent here
    EXPECT_EQ(rows().size(), 5);
}

TEST_F(SiteTree, InsertingAfterAndBeforeFoldersAndSites) {
    open();
    fill();
    auto first = node("first");
    lb->InsertAfter(A, first); // an expanded folder: its first child
    EXPECT_EQ(rows(), (QStringList{"A", "first", "s1", "s2", "B"}));
    EXPECT_ROWS_SHOW_TREE();
    lb->InsertAfter(B, node("afterB")); // a collapsed folder: after it, at its level
    EXPECT_EQ(rows(), (QStringList{"A", "first", "s1", "s2", "B", "afterB"}));
    lb->InsertBefore(A, node("beforeA"));
    EXPECT_EQ(rows(), (QStringList{"beforeA", "A", "first", "s1", "s2", "B", "afterB"}));
    EXPECT_ROWS_SHOW_TREE();
    // The two calls on the selection work relative to s1. The first must not move the selection to
    // the new node, or s0 would land before s1b instead of before s1.
    lb->SelectNode(s1);
    lb->InsertAfterSelection(node("s1b"));
    EXPECT_EQ(rows(), (QStringList{"beforeA", "A", "first", "s1", "s1b", "s2", "B", "afterB"}));
    EXPECT_EQ(lb->GetSelectedNode(), s1) << "the selected site stays selected";
    EXPECT_EQ(lb->GetLastAddedNode()->name, "s1b");
    lb->InsertBeforeSelection(node("s0"));
    // s1 was on row 3, after beforeA, A and first; s0 takes that row and pushes it to row 4.
    EXPECT_EQ(lb->Cell(3, 0), "s0");
    EXPECT_ROWS_SHOW_TREE();
    // The new node takes the row given and pushes down what was there: A goes from row 1 to 2 and
    // first from 2 to 3, which is why the next call aims at row 3.
    lb->Insert(1, node("atRow1"), 0);
    EXPECT_EQ(lb->Cell(1, 0), "atRow1");
    lb->Insert(3, node("inA"), 0); // row 3 is "first", inside A
    EXPECT_EQ(lb->Cell(3, 0), "inA");
    // The node joins the level of the entry whose row it takes: depth 2, inside A, as first was.
    EXPECT_EQ(lb->RowDepth(3), 2);
    EXPECT_ROWS_SHOW_TREE();
    // Nothing is added when the reference has no place in the tree, so the node added last is
    // still the one from the call before.
    lb->InsertAfter(node("stranger"), node("lost")); // a reference not in the tree
    EXPECT_EQ(lb->GetLastAddedNode()->name, "inA");
    EXPECT_ROWS_SHOW_TREE();
}

TEST_F(SiteTree, AChildOfACollapsedFolderWaitsForItsExpansion) {
    open();
    fill();
    auto c = node("c");
    // The child joins the tree at once but gets no row, and adding it does not open the folder.
    lb->AddChildToNode(B, c);
    EXPECT_EQ(rows(), (QStringList{"A", "s1", "s2", "B"}));
    EXPECT_FALSE(B->IsExpanded());
    lb->SelectNode(c);
    EXPECT_EQ(lb->ListIndex(), -1) << "a node without a shown row cannot be selected";
    // B is on row 3. Its rows are laid out from the tree at this moment, so c appears although it
    // was added while B was closed.
    lb->SetExpanded(3, true);
    EXPECT_EQ(rows(), (QStringList{"A", "s1", "s2", "B", "c"}));
    EXPECT_ROWS_SHOW_TREE();
}

TEST_F(SiteTree, RemovingTheSelectedFolderTakesItsSitesAndLeavesNoSelection) {
    open();
    fill();
    lb->SelectNode(A);
    // Three rows go at once, A with s1 and s2, and the selection is cleared rather than passed on
    // to B, which moves up to row 0.
    lb->RemoveSelected();
    EXPECT_EQ(rows(), (QStringList{"B"}));
    EXPECT_EQ(lb->ListIndex(), -1);
    EXPECT_FALSE(lb->GetRoot()->ContainsNode(s1));
    EXPECT_ROWS_SHOW_TREE();
    lb->RemoveSelected(); // nothing selected: nothing happens
    EXPECT_EQ(rows(), (QStringList{"B"}));
    lb->Append("C", false);
    // C is both the last row and the node added last. Once it is removed there is no such node any
    // more: the list does not fall back to the one added before it.
    lb->RemoveLastAddedNode();
    EXPECT_EQ(rows(), (QStringList{"B"}));
    EXPECT_EQ(lb->GetLastAddedNode(), nullptr);
    lb->RemoveAllNodes();
    EXPECT_EQ(lb->ListCount(), 0);
    EXPECT_EQ(lb->GetRoot()->CountChildren(), 0);
    EXPECT_ROWS_SHOW_TREE();
}

TEST_F(SiteTree, FindingByNameSearchesTheShownEntriesIgnoringCase) {
    open();
    fill();
    lb->Append("Mes Sites", true);
    EXPECT_EQ(lb->FindByNameNode("MES SITES")->name, "Mes Sites");
    EXPECT_EQ(lb->FindByNameNode("S2"), s2);
    lb->SetExpanded(0, false);
    // The search goes over the rows shown, so a node that is still in the tree is not found while
    // its folder is closed.
    EXPECT_EQ(lb->FindByNameNode("s2"), nullptr) << "inside a collapsed folder";
    EXPECT_EQ(lb->RowDepth(0), 1);
    // There is no row 9, and the answer for that is 0, a depth that no shown entry has, since the
    // top level counts as 1.
    EXPECT_EQ(lb->RowDepth(9), 0);
}

TEST_F(SiteTree, NestedFoldersExpandTogetherAndComeBackAsTheyWere) {
    open();
    auto f1 = node("f1", true), f2 = node("f2", true), f3 = node("f3", true);
    lb->Append(f1);
    lb->AddChildToNode(f1, f2);
    lb->AddChildToNode(f2, f3);
    lb->AddChildToNode(f3, node("leaf"));
    lb->Append("after", false);
    lb->ExpandAll();
    EXPECT_EQ(rows(), (QStringList{"f1", "f2", "f3", "leaf", "after"}));
    EXPECT_TRUE(f1->IsExpanded() && f2->IsExpanded() && f3->IsExpanded());
    EXPECT_ROWS_SHOW_TREE();
    // Closed from the inside out, f2 while it still has row 1 and then f1. Opening f1 again must
    // bring f2 back closed, so f3 and leaf stay hidden.
    lb->SetExpanded(1, false); // f2
    lb->SetExpanded(0, false); // f1
    lb->SetExpanded(0, true);
    EXPECT_EQ(rows(), (QStringList{"f1", "f2", "after"}));
    EXPECT_ROWS_SHOW_TREE();
    lb->SetExpanded(1, true); // f3 kept its flag: it opens with f2
    EXPECT_EQ(rows(), (QStringList{"f1", "f2", "f3", "leaf", "after"}));
    EXPECT_ROWS_SHOW_TREE();
    // A rebuild turns the flags back into row states.
    f1->SetExpanded(false);
    lb->Rebuild(true);
    EXPECT_EQ(rows(), (QStringList{"f1", "after"}));
    EXPECT_ROWS_SHOW_TREE();
}

TEST_F(SiteTree, AnAppendedFolderThatIsExpandedShowsItsRows) {
    open();
    auto f = node("f", true), empty = node("empty", true);
    // The child and the flags are set before the list knows the folder, so Append has to lay out
    // the whole branch and not just one row.
    f->AppendChild(node("inside"));
    f->SetExpanded(true);
    empty->SetExpanded(true);
    lb->Append(f);
    lb->Append(empty);
    EXPECT_EQ(rows(), (QStringList{"f", "inside", "empty"}));
    // Row 2 is the empty folder: it has nothing to show below it, yet its row must still carry the
    // expanded state of its node.
    EXPECT_TRUE(lb->Expanded(2));
    EXPECT_ROWS_SHOW_TREE();
}

TEST_F(SiteTree, TheSampleTreeShowsAndExpandsConsistently) {
    open();
    lb->AddSampleData();
    EXPECT_EQ(lb->ListCount(), 30) << "thirty top-level entries, every folder collapsed";
    lb->ExpandAll();
    // These rows are right only if the entries of a nested folder are laid out in place, ahead of
    // what follows the folder: Item 3b1 on row 5 comes before Item 3c on row 9.
    EXPECT_EQ(lb->Cell(3, 0), "Item 3a");
    EXPECT_EQ(lb->Cell(5, 0), "Item 3b1");
    EXPECT_EQ(lb->Cell(9, 0), "Item 3c");
    EXPECT_ROWS_SHOW_TREE();
}

TEST_F(SiteTree, TheRowHeightHasAFloorOf18InAHierarchicalList) {
    open();
    lb->SetTextSize(10);
    // Opening is what works out the row height from the text size, so the event is raised again by
    // hand after each change. Text of 10 would give less than 18 and is held there; text of 30
    // goes over it.
    lb->Event_Open();
    EXPECT_EQ(lb->DefaultRowHeight(), 18);
    lb->SetTextSize(30);
    lb->Event_Open();
    EXPECT_GT(lb->DefaultRowHeight(), 18);
}

TEST_F(SiteTree, ChangeAndCellLostFocusReachTheOwner) {
    open();
    fill();
    int changes = 0;
    QList<int> lost;
    lb->Change = [&] { ++changes; };
    lb->CellLostFocus = [&](int row, int column) { lost << row << column; };
    lb->SetListIndex(2);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(lb->GetSelectedNode(), s2);
    lb->EditCell(1, 0);
    lb->EditCell(0, 0); // a new edit ends the one under way
    EXPECT_EQ(lost, (QList<int>{1, 0}));
    // Editing the cell already under edit ends that edit too. Each of these two calls therefore
    // adds a pair 0, 0 after the earlier 1, 0, and the last edit, still open, adds none.
    lb->EditCell(0, 0);
    lb->EditCell(0, 0);
    EXPECT_EQ(lost, (QList<int>{1, 0, 0, 0, 0, 0}));
}

// An owner that binds the list's events through the framework's list box neither breaks
// the tree nor hears the events the tree list keeps to itself; Change still reaches it.
TEST_F(SiteTree, SlotsBoundThroughTheBaseListLeaveTheTreeIntact) {
    open();
    fill();
    // The same object seen as the framework's class, so the slots assigned below are the ones that
    // class declares.
    fw::ListBox* base = lb;
    int kept = 0, changes = 0;
    base->ExpandRow = [&](int) { ++kept; };
    base->CollapseRow = [&](int) { ++kept; };
    base->CellClick = [&](int, int, int, int) { return ++kept > 0; }; // would take every click
    base->MouseMove = [&](int, int) { ++kept; };
    base->Change = [&] { ++changes; };

    lb->SetExpanded(0, false);
    EXPECT_EQ(rows(), (QStringList{"A", "B"}));
    EXPECT_FALSE(A->IsExpanded());
    EXPECT_ROWS_SHOW_TREE();
    auto* view = static_cast<QAbstractItemView*>(lb->widget());
    const QRect r = view->visualRect(view->model()->index(0, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      QPoint(r.left() + 6, r.center().y())); // the triangle
    EXPECT_EQ(rows(), (QStringList{"A", "s1", "s2", "B"}));
    EXPECT_TRUE(A->IsExpanded());
    EXPECT_ROWS_SHOW_TREE();
    lb->CollapseAll();
    lb->ExpandAll();
    EXPECT_ROWS_SHOW_TREE();

    // Measured only now, because collapsing and expanding has laid the rows out afresh. The click
    // goes to the middle of the row, clear of the triangle, and so selects instead of expanding.
    const QRect s2Row = view->visualRect(view->model()->index(2, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, s2Row.center());
    EXPECT_EQ(lb->GetSelectedNode(), s2) << "the click selects as the framework does";
    // Counted since the slot was bound: the collapsing and expanding before it, by call and by
    // triangle, raise no Change, and only the selecting click does.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(kept, 0);
}

TEST_F(SiteTree, TheWalksAnswerNilOrMinusOneOutsideTheShownRows) {
    open();
    EXPECT_EQ(lb->GetNodeAtRow(0), nullptr) << "an empty tree";
    EXPECT_EQ(lb->GetNodeRow(node("x")), -1);
    fill();
    auto E = node("E", true);
    lb->InsertAfter(A, node("first")); // A is expanded: into it
    lb->Append(E);
    // z stands after the expanded empty folders B and E, so finding it at row 6 shows that the
    // walk counts each of them as exactly one row.
    lb->Append("z", false);
    lb->ExpandAll(); // E is expanded and empty: passed over as one row
    EXPECT_EQ(rows(), (QStringList{"A", "first", "s1", "s2", "B", "E", "z"}));
    // The rows run from 0 to ListCount() - 1, here 0 to 6; one step outside at either end gives no
    // node.
    EXPECT_EQ(lb->GetNodeAtRow(-1), nullptr);
    EXPECT_EQ(lb->GetNodeAtRow(lb->ListCount()), nullptr);
    EXPECT_EQ(lb->GetNodeAtRow(lb->ListCount() - 1)->name, "z");
    // The root is in the tree but never has a row, so it gets the same -1 as no node at all.
    EXPECT_EQ(lb->GetNodeRow(lb->GetRoot()), -1);
    EXPECT_EQ(lb->GetNodeRow(nullptr), -1);
    EXPECT_EQ(lb->GetSelectedNode(), nullptr);
    lb->SetListIndex(0);
    EXPECT_EQ(lb->GetSelectedNode(), A);
    EXPECT_ROWS_SHOW_TREE();
}
