// Reordering the source list by dragging: categories move among the top-level rows and
// other rows below a parent, as copies that keep their subtree; drops with a wrong place
// or a target that is missing or inside the dragged row leave the tree as it was.
#include "SourceListFixture.h"

namespace {
// The list with its drag hooks reachable, so a test can give the list box's notifications
// for drops that no pointer can make.
struct DragList : AppleListbox {
    using AppleListbox::Event_DragReorderRows;
    using AppleListbox::Event_DragRow;
};

struct SourceListDrag : SourceListFixture {
    AppleListboxRowPtr cat, a, a1, b, other;

    AppleListbox* makeList(TestWindow& w) override {
        return w.Add<DragList>({.name = "Listbox1", .at = {0, 0, 300, 240}});
    }
    DragList* list() const { return static_cast<DragList*>(lb); }

    void SetUp() override {
        SourceListFixture::SetUp();
        lb->SetEnableDragReorder(true);
        lb->DragReorderTreeRows = [&](const AppleListboxRowPtr& moved, const AppleListboxRowPtr& to,
                                      const AppleListboxRowPtr& from) {
            events << QString("moved %1 to %2 from %3").arg(moved->Text, to->Text, from ? from->Text : "nil");
        };
        build();
    }
    // 0 CATEGORIES, 1 a (open), 2 a1 (an empty folder), 3 b, 4 OTHER (closed, holds o1).
    void build() {
        lb->RemoveAllRows();
        events.clear();
        cat = NewRow("CATEGORIES", false, true);
        other = NewRow("OTHER", false, true);
        a = NewRow("a", true);
        a1 = NewRow("a1", true);
        b = NewRow("b");
        lb->Append(cat);
        lb->Append(other);
        lb->AppendRowToChild(a, cat);
        lb->AppendRowToChild(a1, a);
        lb->AppendRowToChild(b, cat);
        lb->AppendRowToChild(NewRow("o1"), other);
        a->SetExpanded(true);
        cat->SetExpanded(true);
        lb->Rebuild();
        ASSERT_EQ(rows(), (QStringList{"CATEGORIES", " a", "  a1", " b", "OTHER"}));
    }
    // The list box's notifications of one drop: the drag of a visible row, then the drop.
    bool drop(int dragged, int position, int parentRow) {
        EXPECT_TRUE(list()->Event_DragRow(dragged));
        return list()->Event_DragReorderRows(position, parentRow);
    }
};
} // namespace

TEST_F(SourceListDrag, RefusedDropsLeaveTheTreeAsItWas) {
    struct Case {
        const char* what;
        int dragged, position, parentRow;
    };
    const Case cases[] = {
        {"a plain row to the top level", 3, 5, -1},
        {"a category under a parent", 4, 2, 1},
        {"a row under a parent that is missing", 3, 3, 9},
        {"a row onto its own child", 1, 3, 2},
        {"a row onto itself", 2, 3, 2},
        {"a category below a row that is missing", 4, 9, -1},
        {"a category below a row of its own subtree", 0, 3, -1},
    };
    const QString before = tree();
    for (const Case& c : cases) {
        EXPECT_TRUE(drop(c.dragged, c.position, c.parentRow)) << c.what;
        EXPECT_EQ(tree(), before) << c.what;
        EXPECT_EQ(rows(), (QStringList{"CATEGORIES", " a", "  a1", " b", "OTHER"})) << c.what;
    }
    EXPECT_EQ(events, QStringList{});
}

TEST_F(SourceListDrag, DropsCarriedOutMoveACopyWithItsSubtree) {
    struct Case {
        const char* what;
        int dragged, position, parentRow;
        QString tree, moved;
    };
    const Case cases[] = {
        {"a category to the top", 4, 0, -1, "OTHER[o1] CATEGORIES[a[a1] b]", "moved OTHER to root from root"},
        {"a category after the category above", 0, 5, -1, "OTHER[o1] CATEGORIES[a[a1] b]",
         "moved CATEGORIES to root from root"},
        {"a row into an open folder, before its first child", 3, 2, 1, "CATEGORIES[a[b a1]] OTHER[o1]",
         "moved b to a from CATEGORIES"},
        {"a folder into a closed category, last", 1, 5, 4, "CATEGORIES[b] OTHER[o1 a[a1]]",
         "moved a to OTHER from CATEGORIES"},
    };
    for (const Case& c : cases) {
        build();
        lb->SetListIndex(c.dragged);
        const AppleListboxRowPtr dragged = lb->GetChildAtRowNumber(c.dragged);
        EXPECT_FALSE(drop(c.dragged, c.position, c.parentRow)) << c.what;
        EXPECT_EQ(tree(), c.tree) << c.what;
        EXPECT_EQ(events, QStringList{c.moved}) << c.what;
        EXPECT_EQ(lb->ListIndex(), -1) << c.what;
        EXPECT_FALSE(lb->Root->HasChild(dragged)) << "the tree holds a copy, " << c.what;
    }
}

TEST_F(SourceListDrag, TheMovedCopysSubtreeFollowsIt) {
    lb->DragReorderTreeRows = [&](const AppleListboxRowPtr& moved, const AppleListboxRowPtr&,
                                  const AppleListboxRowPtr&) {
        EXPECT_NE(moved, a);
        EXPECT_EQ(a1->Parent.lock(), moved);
        EXPECT_EQ(a1->IndentLevel, moved->IndentLevel + 1);
        EXPECT_EQ(lb->GetRowCategory(a1), other);
        events << "moved";
    };
    EXPECT_FALSE(drop(1, 5, 4));
    EXPECT_EQ(events, QStringList{"moved"});
}

TEST_F(SourceListDrag, ACategoryBelowARowOfNoCategoryGoesToTheEndOfTheTopLevel) {
    lb->Append(NewRow("loose"));
    EXPECT_FALSE(drop(0, 6, -1)); // below "loose", row 5
    EXPECT_EQ(tree(), "OTHER[o1] loose CATEGORIES[a[a1] b]");
}

TEST_F(SourceListDrag, ThePointerDragsACategoryToTheTopAndCannotDropAPlainRowThere) {
    const QPoint top(60, cellRect(0).top() + 2);
    drag(cellRect(4).center(), top);
    EXPECT_EQ(rows(), (QStringList{"OTHER", "CATEGORIES", " a", "  a1", " b"}));
    EXPECT_EQ(events, QStringList{"moved OTHER to root from root"});

    events.clear();
    drag(cellRect(4).center(), top); // b
    EXPECT_EQ(rows(), (QStringList{"OTHER", "CATEGORIES", " a", "  a1", " b"}));
    EXPECT_EQ(events, QStringList{});
}
