// The source list's tree and its visible rows: the display-order mapping, opening and
// closing folders, the editing methods with the selection they keep, and Rebuild.
#include "SourceListFixture.h"

#include <QLineEdit>

namespace {
// Checks two views of the same data against each other: tree() gives the rows as they hang below
// Root, and rows() the lines the list box shows, indented by level. Changes made on a row itself
// reach only the tree, whereas Expand, Collapse, AppendRowToChild and the removals also bring the
// lines up to date. Where the two drift apart, Rebuild makes the lines anew from the tree and the
// open flags. Many tests therefore prepare rows directly while their folder is closed, and then
// open it through the list box.
struct SourceListTree : SourceListFixture {
    AppleListboxRowPtr folder, a, b;
    // One closed top-level folder with two children.
    void oneClosedFolder() {
        folder = NewRow("f", true);
        a = NewRow("a");
        b = NewRow("b");
        // The children are hung on the row and not added through the list box, so LastAddedRow
        // stays at the folder. Nothing has to be redrawn, because the folder is closed.
        lb->Append(folder);
        folder->AppendChild(a);
        folder->AppendChild(b);
    }
};
} // namespace

TEST_F(SourceListTree, AClosedFolderOpensAndClosesThroughTheListBox) {
    oneClosedFolder();
    lb->ExpandRow = [&](int row) { events << QString("expand %1").arg(row); };
    lb->CollapseRow = [&](int row) { events << QString("collapse %1").arg(row); };
    EXPECT_EQ(lb->GetChildAtRowNumber(0), folder);
    EXPECT_EQ(lb->GetChildAtRowNumber(1), nullptr);
    // -1 stands for a row that is in the tree but not shown.
    EXPECT_EQ(lb->GetChildRowNumber(a), -1);

    lb->Expand(0);
    EXPECT_EQ(rows(), (QStringList{"f", " a", " b"}));
    EXPECT_EQ(lb->GetChildAtRowNumber(1), a);
    EXPECT_EQ(lb->GetChildAtRowNumber(2), b);
    EXPECT_EQ(lb->GetChildRowNumber(b), 2);
    EXPECT_TRUE(folder->Expanded());

    lb->Collapse(0);
    EXPECT_EQ(rows(), (QStringList{"f"}));
    EXPECT_FALSE(folder->Expanded());

    // ListCount() is one past the last row. Neither this call nor -1 opens anything or reaches the
    // ExpandRow callback.
    lb->Expand(lb->ListCount());
    lb->Expand(-1);
    EXPECT_EQ(rows(), (QStringList{"f"}));
    EXPECT_FALSE(folder->Expanded());
    EXPECT_EQ(events, (QStringList{"expand 0", "collapse 0"})) << "the owner hears each once";
}

TEST_F(SourceListTree, AnOpenFolderInsideAClosedOneOpensWithIt) {
    auto outer = NewRow("outer", true), inner = NewRow("inner", true), empty = NewRow("empty", true);
    lb->Append(outer);
    outer->AppendChild(inner);
    outer->AppendChild(empty);
    inner->AppendChild(NewRow("deep"));
    // The flag is set while the outer folder is closed, so it shows only when the outer one opens:
    // one Expand then brings up both levels.
    inner->SetExpanded(true);
    empty->SetExpanded(true); // open but without children: not descended into
    lb->Append(NewRow("next"));
    lb->Expand(0);
    EXPECT_EQ(rows(), (QStringList{"outer", " inner", "  deep", " empty", "next"}));
    EXPECT_EQ(lb->GetChildAtRowNumber(4)->Text, "next");
    lb->Collapse(0);
    EXPECT_TRUE(inner->Expanded()) << "folders inside keep their flags";
}

TEST_F(SourceListTree, AppendRowToChildShowsTheRowOnlyUnderAnOpenFolderAndKeepsTheSelection) {
    auto cat = NewRow("CATEGORIES", false, true);
    lb->Append(cat);
    auto first = NewRow("first", true);
    lb->AppendRowToChild(first, cat); // closed: the tree only
    EXPECT_EQ(rows(), (QStringList{"CATEGORIES"}));
    auto hiddenChild = NewRow("hidden");
    // The parent is itself hidden, so the row goes into the tree without a visible line, yet it
    // still becomes LastAddedRow.
    lb->AppendRowToChild(hiddenChild, first); // a parent inside a closed folder
    EXPECT_EQ(rows(), (QStringList{"CATEGORIES"}));
    EXPECT_EQ(lb->LastAddedRow(), hiddenChild);

    lb->Expand(0);
    lb->SelectRow(first);
    auto second = NewRow("second");
    lb->AppendRowToChild(second, cat);
    EXPECT_EQ(rows(), (QStringList{"CATEGORIES", " first", " second"}));
    EXPECT_EQ(lb->GetSelectedRow(), first);
    EXPECT_EQ(tree(), "CATEGORIES[first[hidden] second]");

    auto third = NewRow("third");
    lb->AppendRowToChild(third, first); // shown but closed
    EXPECT_EQ(rows(), (QStringList{"CATEGORIES", " first", " second"}));
    EXPECT_EQ(lb->GetSelectedRow(), first);
    // Asking for a hidden row clears the selection instead of leaving it on the earlier row.
    lb->SelectRow(third);
    EXPECT_EQ(lb->ListIndex(), -1) << "a hidden row cannot be selected";
    EXPECT_EQ(lb->GetSelectedRow(), nullptr);

    auto refused = NewRow("refused");
    // `second` is not a folder, so the tree refuses the row, but LastAddedRow still changes to it.
    // It does not prove that a row was placed.
    lb->AppendRowToChild(refused, second); // shown, not a folder
    EXPECT_EQ(tree(), "CATEGORIES[first[hidden third] second]");
    EXPECT_EQ(lb->LastAddedRow(), refused);
    lb->AppendRowToChild(nullptr, cat);
    lb->AppendRowToChild(NewRow("x"), nullptr);
    EXPECT_EQ(lb->LastAddedRow(), refused);
    // Hanging a row below its own descendant would close a ring, and a walk down the tree would
    // never end.
    lb->AppendRowToChild(cat, first); // below itself
    EXPECT_EQ(tree(), "CATEGORIES[first[hidden third] second]");
}

TEST_F(SourceListTree, AddChildAtIndexPlacesTheRowAmongTheChildren) {
    oneClosedFolder();
    lb->Expand(0);
    struct Case {
        int index;
        QStringList expected;
    };
    const Case cases[] = {
        {0, {"f", " new", " a", " b"}},
        {-3, {"f", " new", " a", " b"}},
        {9, {"f", " a", " b", " new"}},
    };
    for (const Case& c : cases) {
        auto row = NewRow("new");
        lb->AddChildAtIndex(row, folder, c.index);
        EXPECT_EQ(rows(), c.expected) << c.index;
        // Takes the row out again so that the next case starts from f, a, b.
        lb->RemoveChild(row);
    }
    // Root stands for the top level, so index 0 puts the row before f.
    lb->AddChildAtIndex(NewRow("top"), lb->Root, 0);
    EXPECT_EQ(rows(), (QStringList{"top", "f", " a", " b"}));
}

TEST_F(SourceListTree, AppendShowsANewTopLevelRowClosedUntilARebuild) {
    oneClosedFolder();
    folder->SetExpanded(true); // the tree says open, the list shows it closed
    EXPECT_EQ(rows(), (QStringList{"f"}));
    // Row a already hangs below f; adding it again would give it two places. The call is ignored,
    // and LastAddedRow stays at the folder.
    lb->Append(a); // already in the tree
    EXPECT_EQ(rows(), (QStringList{"f"}));
    EXPECT_EQ(lb->LastAddedRow(), folder);
    lb->Rebuild();
    EXPECT_EQ(rows(), (QStringList{"f", " a", " b"}));
}

TEST_F(SourceListTree, RemovalsRebuildWithNoRowSelectedAndKeepTheLastAddedRow) {
    oneClosedFolder();
    auto deep = NewRow("deep", true);
    // Made a folder first, because AppendChild gives nothing to a row without that flag.
    b->SetIsFolder(true);
    b->AppendChild(deep);
    deep->AppendChild(NewRow("leaf"));
    b->SetExpanded(true);
    deep->SetExpanded(true);
    lb->Expand(0);
    EXPECT_EQ(rows(), (QStringList{"f", " a", " b", "  deep", "   leaf"}));
    lb->SetListIndex(1);
    // Removing `deep` takes its leaf out of view with it.
    lb->RemoveChild(deep);
    EXPECT_EQ(rows(), (QStringList{"f", " a", " b"}));
    EXPECT_EQ(lb->ListIndex(), -1);
    lb->SetListIndex(1);
    // Even a removal that finds nothing clears the selection, so a caller who wants to keep it has
    // to select again.
    lb->RemoveChild(NewRow("stranger"));
    EXPECT_EQ(rows(), (QStringList{"f", " a", " b"}));
    EXPECT_EQ(lb->ListIndex(), -1);

    lb->RemoveAllRows();
    EXPECT_EQ(lb->ListCount(), 0);
    EXPECT_EQ(tree(), "");
    // The last added row is still remembered although the tree no longer holds it.
    EXPECT_EQ(lb->LastAddedRow(), folder);
}

TEST_F(SourceListTree, ASiblingGoesToTheEndOfItsParentAndShowsAfterARebuild) {
    oneClosedFolder();
    auto sibling = NewRow("s");
    lb->AddRowAsSibling(sibling, folder);
    // Root has no parent that could take a sibling, so "t" ends up nowhere in the tree.
    lb->AddRowAsSibling(NewRow("t"), lb->Root);
    EXPECT_EQ(tree(), "f[a b] s");
    EXPECT_EQ(rows(), (QStringList{"f"}));
    lb->Rebuild();
    EXPECT_EQ(rows(), (QStringList{"f", "s"}));
}

TEST_F(SourceListTree, TheCategoryOfARowIsItsNearestCategoryAncestor) {
    auto cat = NewRow("CATEGORIES", false, true), mid = NewRow("mid", true), low = NewRow("low");
    lb->Append(cat);
    cat->AppendChild(mid);
    mid->AppendChild(low);
    // The search climbs from low past mid, a folder but no category, to cat. It starts at the
    // parent, so a top-level category has none itself.
    EXPECT_EQ(lb->GetRowCategory(low), cat);
    EXPECT_EQ(lb->GetRowCategory(cat), nullptr);
    EXPECT_EQ(lb->GetRowCategory(NewRow("loose")), nullptr);
}

TEST_F(SourceListTree, AnEditedCellGivesItsTextToTheTreeRow) {
    oneClosedFolder();
    lb->Expand(0);
    lb->SetColumnType(0, fw::ListBox::TypeEditable);
    lb->CellTextChange = [&](int row, int column) { events << QString("change %1 %2").arg(row).arg(column); };
    // Row 2 is b, after f and a, so the typed text has to reach b through the mapping from visible
    // lines to tree rows.
    lb->EditCell(2, 0);
    auto* edit = view()->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setText("renamed");
    // Return ends the edit, which stores the text and calls CellTextChange once.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(b->Text, "renamed");
    EXPECT_EQ(events, (QStringList{"change 2 0"}));
}
