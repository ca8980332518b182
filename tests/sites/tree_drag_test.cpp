// The tree list box's own drag-reorder, driven through the framework's mouse state: the
// press, the moves, the drag timer's ticks, and the tree and rows after each move.
#include "TreeListFixture.h"

#include "framework/MouseState.h"

namespace {
struct TreeDrag : TreeListFixture {
    // Only a starting value: openDragging replaces it with the opened list's own row height, which
    // every y that middle works out depends on.
    int h = 18;
    void TearDown() override {
        // The mouse state is set through a free function, not held by the fixture, so it is
        // cleared here; left standing, it would carry this test's button and pointer into the next
        // one.
        fw::testing::SetMouseState(std::nullopt);
        TreeListFixture::TearDown();
    }
    void openDragging(int height = 400) {
        open(true, height);
        // Read only after open, since opening is what settles the row height; middle would aim at
        // the wrong rows if the two differed.
        h = lb->DefaultRowHeight();
    }
    // The button held (or not) with the pointer at (x, y) of the list.
    void mouse(bool down, int x, int y) {
        // The state holds screen coordinates, so the list's own corner is added. A negative y is
        // thus a pointer above the list, and one past its height a pointer below.
        fw::testing::SetMouseState(fw::testing::MouseState{down, lb->ScreenTopLeft() + QPoint(x, y)});
    }
    // Counts from the first row shown, not from row 0: with rows of 18 pixels and the list
    // scrolled to 10, row 12 has its middle at (12 - 10) * 18 + 9 = 45.
    int middle(int row) const { return (row - lb->ScrollPosition()) * h + h / 2; }
    // Presses a row and drags it to y, as the list's events report it.
    void drag(int row, int y) {
        // The x of 30 is well past the strip at the left edge where a press is not taken. A failed
        // assertion here leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(lb->Event_CellClick(row, 0, 30, 5));
        // The state is set before each event because the list looks at the button during a move: a
        // move with the button up ends the press instead of dragging.
        mouse(true, 30, middle(row));
        lb->Event_MouseMove(30, middle(row));
        mouse(true, 30, y);
        lb->Event_MouseMove(30, y);
    }
    void release() {
        mouse(false, 30, 0);
        // The button going up raises no event here; it is the tick that finds it up and ends the
        // drag, so the order of these two lines matters.
        lb->DragTimer()->Event_Action();
    }
};
} // namespace

TEST_F(TreeDrag, WithDragReorderOffClicksAreLeftToTheList) {
    open(false);
    lb->Append("a", false);
    lb->Append("b", false);
    EXPECT_FALSE(lb->Event_CellClick(1, 0, 40, 5));
    EXPECT_FALSE(lb->DragTimer()->Running());
    // Even with the button held, the move must leave the mode at 0, because the refused click
    // started no press.
    mouse(true, 40, 5);
    lb->Event_MouseMove(40, 5);
    EXPECT_EQ(lb->CellMouseMode(), 0);
    EXPECT_EQ(rows(), (QStringList{"a", "b"}));
}

TEST_F(TreeDrag, APressNearTheLeftEdgeIsTheListsAndFurtherInStartsTheTimer) {
    openDragging();
    lb->Append("a", false);
    lb->Append("b", false);
    auto last = lb->GetLastAddedNode();
    // The boundary is exact: x 14 is refused and left to the list, while x 15 is taken, selects
    // the row, sets mode 1 and starts the timer.
    EXPECT_FALSE(lb->Event_CellClick(1, 0, 14, 5));
    EXPECT_EQ(lb->CellMouseMode(), 0);
    EXPECT_TRUE(lb->Event_CellClick(1, 0, 15, 5));
    EXPECT_EQ(lb->ListIndex(), 1);
    EXPECT_EQ(lb->CellMouseMode(), 1);
    EXPECT_TRUE(lb->DragTimer()->Running());
    // Released without a move: the next move ends the press.
    mouse(false, 30, middle(1));
    lb->Event_MouseMove(30, middle(1));
    EXPECT_EQ(lb->CellMouseMode(), 0);
    EXPECT_FALSE(lb->DragTimer()->Running());
    EXPECT_EQ(lb->GetLastAddedNode(), last);
}

TEST_F(TreeDrag, ASiteDraggedTwoRowsUpLandsBeforeTheEntryThereAtItsLevel) {
    openDragging();
    auto F1 = node("F1", true), F2 = node("F2", true), d = node("d");
    lb->Append(F1);
    lb->AddChildToNode(F1, node("a"));
    lb->AddChildToNode(F1, node("b"));
    lb->Append(F2);
    lb->AddChildToNode(F2, node("c"));
    lb->AddChildToNode(F2, d);
    lb->ExpandAll();
    auto last = lb->GetLastAddedNode();
    ASSERT_EQ(rows(), (QStringList{"F1", "a", "b", "F2", "c", "d"}));
    // d is dropped on the middle of row 3, the folder F2. It takes F2's place and its level, so it
    // leaves F2 for the top of the tree and pushes F2 and c one row down.
    drag(5, middle(3));
    EXPECT_EQ(rows(), (QStringList{"F1", "a", "b", "d", "F2", "c"}));
    EXPECT_EQ(lb->ListIndex(), 3);
    // Entries at the top of the tree have depth 1, and sites in a top-level folder depth 2.
    EXPECT_EQ(lb->RowDepth(3), 1);
    EXPECT_EQ(lb->ParentOf(d), lb->GetRoot());
    EXPECT_ROWS_SHOW_TREE();
    release();
    EXPECT_EQ(lb->CellMouseMode(), 0);
    EXPECT_FALSE(lb->DragTimer()->Running());
    EXPECT_EQ(lb->GetLastAddedNode(), last) << "a drag leaves the node added last alone";
}

TEST_F(TreeDrag, AFirstSiteDraggedOntoItsFolderMovesOnlyNearTheFoldersTopEdge) {
    openDragging();
    auto F = node("F", true), a = node("a");
    lb->Append(F);
    lb->AddChildToNode(F, a);
    lb->AddChildToNode(F, node("b"));
    lb->ExpandAll();
    // The middle of the folder's row is too low to move its first site out: with rows of 18 pixels
    // the pointer is at y 9, while the edge zone is 18 / 6 = 3 pixels deep.
    drag(1, middle(0));
    EXPECT_EQ(rows(), (QStringList{"F", "a", "b"}));
    EXPECT_EQ(lb->ParentOf(a), F);
    // The same drag goes on with no new press; y 1 is inside the zone, so a leaves F and lands
    // before it.
    mouse(true, 30, 1);
    lb->Event_MouseMove(30, 1); // within a sixth of a row of its top edge
    EXPECT_EQ(rows(), (QStringList{"a", "F", "b"}));
    EXPECT_EQ(lb->ParentOf(a), lb->GetRoot());
    EXPECT_EQ(lb->ListIndex(), 0);
    EXPECT_ROWS_SHOW_TREE();
    release();
}

TEST_F(TreeDrag, AnEntryDraggedUpOntoTheLastSiteOfAFolderGoesIntoIt) {
    openDragging();
    auto F = node("F", true), E = node("E", true), x = node("x");
    lb->Append(F);
    lb->AddChildToNode(F, node("a"));
    lb->Append(x);
    lb->Append(E);
    lb->ExpandAll(); // E is an expanded empty folder
    ASSERT_EQ(rows(), (QStringList{"F", "a", "x", "E"}));
    // The order of the rows is the same before and after, as x already stood right below a. Only
    // its parent and its depth, 1 before and 2 now, show that the move took place.
    drag(2, middle(1));
    EXPECT_EQ(rows(), (QStringList{"F", "a", "x", "E"}));
    EXPECT_EQ(lb->ParentOf(x), F) << "after that site, inside the folder";
    EXPECT_EQ(lb->RowDepth(2), 2);
    EXPECT_ROWS_SHOW_TREE();
    release();
    // A site dragged up onto an expanded empty folder right above becomes its only child.
    auto y = node("y");
    lb->Append(y);
    drag(4, middle(3));
    EXPECT_EQ(lb->ParentOf(y), E);
    EXPECT_EQ(rows(), (QStringList{"F", "a", "x", "E", "y"}));
    EXPECT_EQ(lb->ListIndex(), 4);
    EXPECT_ROWS_SHOW_TREE();
    release();
}

TEST_F(TreeDrag, AnExpandedFolderDraggedDownMovesWithItsSitesPastTheNextEntry) {
    openDragging();
    auto F = node("F", true), G = node("G", true);
    lb->Append(F);
    lb->AddChildToNode(F, node("a"));
    lb->AddChildToNode(F, node("b"));
    lb->Append("s", false);
    lb->Append(G);
    lb->AddChildToNode(G, node("g"));
    // Only F is opened. G stays collapsed, so g has no row and the list shows five.
    lb->SetExpanded(0, true);
    ASSERT_EQ(rows(), (QStringList{"F", "a", "b", "s", "G"}));
    drag(0, middle(1)); // over its own first site: nothing moves
    EXPECT_EQ(rows(), (QStringList{"F", "a", "b", "s", "G"}));
    // F and its two sites are a block of three rows, so letting s pass above moves the folder only
    // from row 0 to row 1, though the pointer is on row 2.
    mouse(true, 30, middle(2));
    lb->Event_MouseMove(30, middle(2)); // over its second site
    EXPECT_EQ(rows(), (QStringList{"s", "F", "a", "b", "G"}));
    EXPECT_TRUE(lb->Expanded(1));
    EXPECT_EQ(lb->ListIndex(), 1);
    EXPECT_ROWS_SHOW_TREE();
    release();
}

TEST_F(TreeDrag, ThePointerHeldAboveOrBelowScrollsTheListAndDragsAlong) {
    // Ten rows of 18 pixels at most are in view, so forty entries leave plenty to scroll in both
    // directions.
    openDragging(10 * 18);
    for (int i = 0; i < 40; ++i)
        lb->Append(QString("e%1").arg(i), false);
    lb->SetScrollPosition(10);
    ASSERT_EQ(lb->ScrollPosition(), 10);
    auto moved = lb->GetNodeAtRow(12);
    // Dropping the row on itself moves nothing but brings the mode to 2, a drag under way, which
    // the ticks below then carry on.
    drag(12, middle(12));
    ASSERT_EQ(lb->CellMouseMode(), 2);
    mouse(true, 30, -25); // 25 pixels above the list
    // The exit is reported before the tick, which then scrolls by the distance outside: 25 pixels
    // above takes the list from row 10 to 7, and 5 pixels below takes it one row on, to 8.
    lb->Event_MouseExit();
    lb->DragTimer()->Event_Action();
    EXPECT_EQ(lb->ScrollPosition(), 7);
    EXPECT_EQ(lb->GetNodeRow(moved), 7) << "dragged to the top row shown";
    EXPECT_ROWS_SHOW_TREE();
    mouse(true, 30, lb->Height() + 5); // 5 pixels below
    lb->DragTimer()->Event_Action();
    EXPECT_EQ(lb->ScrollPosition(), 8);
    // The mouse state still lies below the list, so it is the enter event, not the pointer's
    // position, that stops the scrolling.
    lb->Event_MouseEnter();
    lb->DragTimer()->Event_Action(); // inside: nothing
    EXPECT_EQ(lb->ScrollPosition(), 8);
    release();
    EXPECT_EQ(lb->CellMouseMode(), 0);
    EXPECT_ROWS_SHOW_TREE();
}

TEST_F(TreeDrag, APointerBeyondTheLastRowTakesTheLastRow) {
    openDragging();
    for (auto n : {"a", "b", "c"})
        lb->Append(n, false);
    // Three rows of 18 pixels end at y 54, so 300 is over no row at all; the drag counts it as the
    // last row, and a goes to the end.
    drag(0, 300);
    EXPECT_EQ(rows(), (QStringList{"b", "c", "a"}));
    release();
}

TEST_F(TreeDrag, TheTimerEndsTheDragWhenTheButtonIsUp) {
    openDragging();
    lb->Append("a", false);
    ASSERT_TRUE(lb->Event_CellClick(0, 0, 30, 5));
    mouse(false, 30, 5);
    // No tick is called by hand here, unlike in release: the list's real timer has to run and find
    // the button up, even though the press never became a drag.
    ASSERT_TRUE(waitFor([&] { return lb->CellMouseMode() == 0; })) << "the 100 ms ticks poll the button";
    EXPECT_FALSE(lb->DragTimer()->Running());
}
