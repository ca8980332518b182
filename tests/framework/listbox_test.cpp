// The list box: columns and cells, check boxes, hierarchy with nested expansions, the
// selection's Change event, in-place editing, cell painting and drag-reorder, driven the
// way a user drives them (clicks and keys on the real view) and by code.
#include "support/PointerTesting.h"
#include "support/WindowTesting.h"

#include "framework/ListBox.h"
#include "framework/base/EventLoop.h"
#include "framework/base/FileType.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace fw;

namespace {
// Each test calls open() before it touches `lb`, which is null until then and points at a control
// made inside the test's window. `events` gathers what the handlers log as strings, so that one
// comparison checks which events ran, with what arguments and in what order.
struct ListFixture : ::testing::Test {
    std::shared_ptr<TestWindow> win;
    ListBox* lb = nullptr;
    QStringList events;

    // `setup` runs while the window's controls are being made, before the window is activated, so
    // columns and handlers given there are in place for the first layout and paint. The wait for
    // activation matters to the tests that type or move the focus: Qt gives keyboard focus to
    // widgets of the active window.
    void open(const std::function<void(ListBox&)>& setup = {}) {
        win = OpenTestWindow([&](TestWindow& t) {
            t.layout = [](TestWindow& w) { w.SetSize(300, 240); };
            t.controls = [&](TestWindow& w) {
                lb = w.Add<ListBox>("LB");
                lb->SetBounds(0, 0, 300, 240);
                if (setup) setup(*lb);
            };
        });
        win->Activate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(win->widget()));
    }
    // Runs after a failed ASSERT too, so the window is closed however the test ended. The check on
    // `win` covers a test that stopped before its window was made.
    void TearDown() override {
        if (win) win->Close();
    }
    // The cast is unchecked: it relies on the list's widget being an item view, as the casts to
    // QTreeView further down do.
    QAbstractItemView* view() const { return static_cast<QAbstractItemView*>(lb->widget()); }
    QWidget* viewport() const { return view()->viewport(); }
    // The rectangle is in the viewport's coordinates, so the mouse events built from it are sent
    // to viewport() and not to the view. The index has no parent: rows inside folders are counted
    // in one flat sequence with the others, and their depth comes from RowIndent.
    QRect cellRect(int row, int column) const {
        return view()->visualRect(view()->model()->index(row, column));
    }
    // Puts one space before the text for each level of indent, so a single list of strings shows
    // both order and depth: "  g1" is a row two levels down.
    QStringList rows() const {
        QStringList out;
        for (int r = 0; r < lb->ListCount(); ++r)
            out << QString(lb->RowIndent(r), ' ') + lb->Cell(r, 0);
        return out;
    }
    // `x` counts from the cell's left edge, at half the row's height. The tests use 8 to hit a
    // check box or a folder's triangle, and larger offsets to land on the text.
    void click(int row, int column, int x) {
        QRect r = cellRect(row, column);
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, QPoint(r.left() + x, r.center().y()));
    }
};
} // namespace

TEST_F(ListFixture, ColumnsCellsTagsAndAHiddenColumnReadBack) {
    open([](ListBox& l) {
        l.SetColumnCount(3);
        l.SetHasHeading(true);
        l.SetColumnWidths("60%,40%,0");
        l.SetInitialValue("Nom\tTaille");
    });
    EXPECT_EQ(lb->Heading(0), "Nom");
    EXPECT_EQ(lb->Heading(1), "Taille");
    EXPECT_EQ(lb->ListCount(), 0) << "the heading line makes no row";
    lb->AddRow(QStringList{"a.jpg", "12 ko", "hidden id"});
    // A plain string fills column 0; the row's other cells can still be set afterwards, as SetCell
    // does for the hidden column.
    lb->AddRow("b.jpg");
    EXPECT_EQ(lb->LastIndex(), 1);
    lb->SetCell(1, 2, "42");
    lb->SetCellTag(0, 0, QString("entry"));
    lb->SetRowTag(1, 7);
    EXPECT_EQ(lb->Cell(0, 2), "hidden id");
    EXPECT_EQ(lb->Cell(1, 2), "42");
    EXPECT_EQ(lb->CellTag(0, 0).toString(), "entry");
    EXPECT_EQ(lb->RowTag(1).toInt(), 7);
    EXPECT_EQ(lb->ColumnWidth(2), 0) << "a zero-width column is hidden";
    EXPECT_GT(lb->ColumnWidth(0), lb->ColumnWidth(1));
    EXPECT_EQ(lb->Cell(5, 0), "") << "a row past the end reads empty";
    lb->InsertRow(0, "first");
    // LastIndex is the row added or inserted last, not the bottom row: there are three rows now,
    // and it answers 0.
    EXPECT_EQ(lb->LastIndex(), 0);
    EXPECT_EQ(lb->Cell(1, 2), "hidden id") << "the cells move with their row";
}

TEST(ListBox, APlaceFromItsDescriptionSharesTheWidthAmongTheColumns) {
    ListBox* list = nullptr;
    auto w = OpenTestWindow([&](TestWindow& t) {
        t.controls = [&](TestWindow& t) { list = t.Add<ListBox>({.name = "lb", .at = {10, 10, 297, 100}}); };
    });
    // A lone column with no widths given takes the list's width less 4 pixels, here 293 of 297.
    EXPECT_EQ(list->ColumnWidth(0), 297 - 4);
    w->Close();
}

TEST_F(ListFixture, ACheckBoxColumnTogglesByClickAndByCode) {
    open([](ListBox& l) { l.SetColumnType(0, ListBox::TypeCheckBox); });
    int actions = 0;
    lb->CellAction = [&](int row, int column) { ++actions; };
    lb->AddRow("tag1");
    lb->AddRow("tag2");
    click(1, 0, 8); // on the box
    EXPECT_TRUE(lb->CellCheck(1, 0));
    EXPECT_FALSE(lb->CellCheck(0, 0));
    EXPECT_EQ(actions, 1);
    click(1, 0, 8);
    EXPECT_FALSE(lb->CellCheck(1, 0));
    lb->SetCellCheck(0, 0, true);
    EXPECT_TRUE(lb->CellCheck(0, 0));
    // The two clicks on the box raised one CellAction each. The SetCellCheck between them and this
    // line must leave the count at 2.
    EXPECT_EQ(actions, 2) << "setting the box by code raises no CellAction";
    click(0, 0, 60); // on the text: selects, leaves the box alone
    EXPECT_TRUE(lb->CellCheck(0, 0));
    EXPECT_EQ(lb->ListIndex(), 0);
}

TEST_F(ListFixture, ChangeRunsForEveryChangeOfTheSelectionAndOnlyThen) {
    open();
    int changes = 0;
    lb->Change = [&] { ++changes; };
    for (auto t : {"a", "b", "c"})
        lb->AddRow(t);
    EXPECT_EQ(lb->ListIndex(), -1) << "adding rows selects none";
    // Selects "b". The row is then followed through the edits: inserting "z" above moves it to 2,
    // removing "z" brings it back to 1, and RemoveRow(1) then removes "b" itself, which is the
    // second change.
    lb->SetListIndex(1);
    lb->SetListIndex(1);
    EXPECT_EQ(changes, 1) << "the same row again is no change";
    lb->InsertRow(0, "z");
    EXPECT_EQ(lb->ListIndex(), 2) << "the selected row moves down";
    EXPECT_EQ(changes, 1);
    lb->RemoveRow(0);
    EXPECT_EQ(changes, 1) << "removing another row keeps the selection";
    lb->RemoveRow(1);
    EXPECT_EQ(changes, 2) << "removing the selected row clears the selection";
    EXPECT_EQ(lb->ListIndex(), -1);
    click(0, 0, 40);
    EXPECT_EQ(changes, 3);
    lb->DeleteAllRows();
    // The click had selected "a", so emptying the list clears a selection and counts as the fourth
    // change.
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(lb->SelCount(), 0);
}

TEST_F(ListFixture, MultipleSelectionCountsRowsAndListIndexIsTheFirst) {
    open([](ListBox& l) { l.SetMultipleSelection(true); });
    for (auto t : {"a", "b", "c", "d"})
        lb->AddRow(t);
    // Row 3 is selected before row 1 on purpose: ListIndex must answer the lowest selected row,
    // not the one selected first.
    lb->SetSelected(3, true);
    lb->SetSelected(1, true);
    EXPECT_EQ(lb->SelCount(), 2);
    EXPECT_EQ(lb->ListIndex(), 1);
    EXPECT_TRUE(lb->Selected(3));
    EXPECT_FALSE(lb->Selected(2));
}

namespace {
// A hierarchy of folders filled by ExpandRow: "F" holds "a" and folder "G"; "G" holds
// "g1", "g2"; "H" holds "h". Folders named in `autoOpen` expand as they are added.
void fillOnExpand(ListBox& l, QStringList& events, QStringList autoOpen = {}) {
    l.SetHierarchical(true);
    // The handler outlives this call, so it holds a copy of `autoOpen`, but `l` and `events` by
    // reference: both must live as long as the handler can run.
    l.ExpandRow = [&l, &events, autoOpen](int row) {
        const QString name = l.Cell(row, 0);
        // Logged before any child is added, so a folder opened from inside this handler appears
        // after its parent in `events`.
        events << "expand " + name;
        QStringList kids = name == "F"   ? QStringList{"a", "+G"}
                           : name == "G" ? QStringList{"g1", "g2"}
                                         : QStringList{"h"};
        for (const QString& k : kids) {
            // A leading "+" marks a child that is itself a folder; the mark is cut off before the
            // name is stored.
            if (k.startsWith('+')) {
                l.AddFolder(k.mid(1));
                // Opening the new folder runs this same handler again, inside the outer call.
                // LastIndex has to be read straight after AddFolder, because the nested call adds
                // rows of its own and moves it on.
                if (autoOpen.contains(k.mid(1))) l.SetExpanded(l.LastIndex(), true);
            } else {
                // AddRow gives no position or depth. While ExpandRow runs, the row goes below the
                // opened folder, one level deeper, and not at the end of the list.
                l.AddRow(k);
            }
        }
    };
    l.CollapseRow = [&l, &events](int row) { events << "collapse " + l.Cell(row, 0); };
}
} // namespace

TEST_F(ListFixture, FoldersExpandAndCollapseByCodeRaisingEachEventOnce) {
    open([&](ListBox& l) { fillOnExpand(l, events); });
    lb->AddFolder("F");
    lb->AddFolder("H");
    lb->SetExpanded(0, true);
    lb->SetExpanded(0, true); // no change: no event
    EXPECT_EQ(rows(), (QStringList{"F", " a", " G", "H"}));
    EXPECT_TRUE(lb->Expanded(0));
    lb->SetExpanded(0, false);
    lb->SetExpanded(0, false);
    EXPECT_EQ(rows(), (QStringList{"F", "H"}));
    // H is opened while it is row 1. Opening F afterwards puts two rows above it, so H ends at row
    // 3 and its child "h" at row 4, the plain row tried below.
    lb->SetExpanded(1, true);
    lb->SetExpanded(0, true);
    EXPECT_EQ(rows(), (QStringList{"F", " a", " G", "H", " h"}));
    EXPECT_EQ(events, (QStringList{"expand F", "collapse F", "expand H", "expand F"}));
    lb->SetExpanded(4, true); // a plain row has no state
    EXPECT_FALSE(lb->Expanded(4));
}

TEST_F(ListFixture, NestedExpansionsInsideExpandRowPutRowsInPlace) {
    open([&](ListBox& l) { fillOnExpand(l, events, {"G"}); });
    lb->AddFolder("F");
    lb->AddFolder("H");
    // H is opened first so that there are rows below F: the rows F and G add must then be inserted
    // above H, and simply appending them would fail the comparison.
    lb->SetExpanded(1, true);
    lb->SetExpanded(0, true);
    const QStringList full{"F", " a", " G", "  g1", "  g2", "H", " h"};
    EXPECT_EQ(rows(), full);
    EXPECT_EQ(events, (QStringList{"expand H", "expand F", "expand G"}));
    // Collapsing removes every row below, without CollapseRow for the folder inside.
    events.clear();
    lb->SetExpanded(0, false);
    EXPECT_EQ(rows(), (QStringList{"F", "H", " h"}));
    EXPECT_EQ(events, (QStringList{"collapse F"}));
    // The collapse removed the rows, so this runs ExpandRow again to make them anew, and
    // `autoOpen` opens G again on the way.
    lb->SetExpanded(0, true);
    EXPECT_EQ(rows(), full) << "collapse then expand shows the same rows";
    // Removes five rows, F with "a", G, "g1" and "g2", and leaves H with its child.
    lb->RemoveRow(0); // a folder goes with its shown rows
    EXPECT_EQ(rows(), (QStringList{"H", " h"}));
}

TEST_F(ListFixture, TheTriangleAndTheArrowKeysExpandAndCollapse) {
    open([&](ListBox& l) { fillOnExpand(l, events); });
    int doubles = 0;
    lb->DoubleClick = [&] { ++doubles; };
    lb->AddFolder("F");
    lb->AddFolder("H");
    click(0, 0, 8); // the triangle
    EXPECT_EQ(rows(), (QStringList{"F", " a", " G", "H"}));
    EXPECT_EQ(lb->ListIndex(), -1) << "the triangle selects nothing";
    click(0, 0, 8);
    EXPECT_EQ(rows(), (QStringList{"F", "H"}));
    // Aimed at the middle of the cell, away from the triangle. The comparison of `events` at the
    // end also shows that the double click raised no expand or collapse.
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, cellRect(1, 0).center());
    EXPECT_EQ(doubles, 1);
    EXPECT_FALSE(lb->Expanded(1)) << "a double click does not toggle the folder";
    lb->SetListIndex(1);
    // Key_Right and Key_Left act on the selected folder, so H is selected and the list focused
    // before they are sent.
    lb->widget()->setFocus();
    QTest::keyClick(lb->widget(), Qt::Key_Right);
    EXPECT_EQ(rows(), (QStringList{"F", "H", " h"}));
    QTest::keyClick(lb->widget(), Qt::Key_Left);
    EXPECT_EQ(rows(), (QStringList{"F", "H"}));
    EXPECT_EQ(events, (QStringList{"expand F", "collapse F", "expand H", "collapse H"}));
}

TEST_F(ListFixture, CollapsingAFolderAroundTheSelectedRowClearsTheSelection) {
    open([&](ListBox& l) { fillOnExpand(l, events); });
    int changes = 0;
    lb->Change = [&] { ++changes; };
    lb->AddFolder("F");
    lb->SetExpanded(0, true);
    lb->SetListIndex(1);
    lb->SetExpanded(0, false);
    EXPECT_EQ(lb->ListIndex(), -1);
    // One change for selecting "a" and one for losing it when its row is removed with the folder.
    EXPECT_EQ(changes, 2);
}

TEST_F(ListFixture, ACellClickHandlerGetsThePointInsideTheCellAndCanTakeTheClick) {
    open([](ListBox& l) {
        l.SetColumnCount(2);
        // The first column is 100 pixels wide and the second takes the rest, so a point given in
        // the viewport's coordinates could not pass for one inside the cell.
        l.SetColumnWidths("100,*");
    });
    lb->AddRow(QStringList{"a", "b"});
    lb->AddRow(QStringList{"c", "d"});
    int gotRow = -1, gotColumn = -1, gotX = -1, gotY = -1;
    bool take = true;
    // Answering true takes the click and the list does not select the row. `take` is captured by
    // reference, so the same handler answers both clicks.
    lb->CellClick = [&](int row, int column, int x, int y) {
        gotRow = row, gotColumn = column, gotX = x, gotY = y;
        return take;
    };
    QRect r = cellRect(1, 1);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, r.topLeft() + QPoint(7, 3));
    EXPECT_EQ(gotRow, 1);
    EXPECT_EQ(gotColumn, 1);
    EXPECT_EQ(gotX, 7);
    EXPECT_EQ(gotY, 3);
    EXPECT_EQ(lb->ListIndex(), -1) << "a taken click does not select";
    take = false;
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, r.topLeft() + QPoint(7, 3));
    EXPECT_EQ(lb->ListIndex(), 1);
}

namespace {
// The list's pixels as the screen shows them.
QImage grabbed(QWidget* w) {
    // grab() paints the widget there and then, so the paint handlers have run by the time it
    // returns and no event loop turn is needed.
    return w->grab().toImage();
}
} // namespace

TEST_F(ListFixture, ABackgroundPaintThatAnswersTrueReplacesTheSelectionHighlight) {
    const QColor ground(214, 221, 229), mark(200, 0, 0);
    QList<int> painted;
    open([&](ListBox& l) {
        l.CellBackgroundPaint = [&](Graphics& g, int row, int column) {
            painted << row;
            g.ForeColor = ground;
            g.FillRect(0, 0, g.Width(), g.Height());
            // The handler is also run for rows past the last one, so Selected is asked here about
            // rows that do not exist and has to answer false for them.
            if (l.Selected(row)) {
                g.ForeColor = mark;
                g.FillRect(0, 0, 10, g.Height()); // the context starts at the cell's corner
            }
            // True tells the list that the background is done, so it draws no highlight of its
            // own.
            return true;
        };
        // Keeps the text off the cells, so that the pixels sampled below show nothing but the
        // background.
        l.CellTextPaint = [](Graphics&, int, int, int, int) { return true; }; // no text
    });
    lb->AddRow("a");
    lb->AddRow("b");
    lb->SetListIndex(1);
    QImage img = grabbed(viewport());
    QRect sel = cellRect(1, 0), other = cellRect(0, 0);
    // Two pixels in lies within the 10 pixel mark; 40 pixels in, sampled next, lies outside it and
    // must show plain ground.
    EXPECT_EQ(img.pixelColor(sel.left() + 2, sel.center().y()), mark);
    EXPECT_EQ(img.pixelColor(sel.left() + 40, sel.center().y()), ground)
        << "no highlight over the handler's ground";
    EXPECT_EQ(img.pixelColor(other.left() + 2, other.center().y()), ground);
    // Row 2 would fill the pixels from bottom + 1 to bottom + the row height, so this point falls
    // a few pixels into the place of row 3, well past the last row "b".
    const int below = sel.bottom() + lb->DefaultRowHeight() + 3;
    EXPECT_EQ(img.pixelColor(40, below), ground) << "rows past the last are painted too";
    EXPECT_TRUE(std::any_of(painted.begin(), painted.end(), [](int r) { return r >= 2; }));
}

TEST_F(ListFixture, WithoutAPaintHandlerTheSelectedRowShowsTheHighlight) {
    open();
    lb->AddRow("a");
    lb->SetListIndex(0);
    QImage img = grabbed(viewport());
    QRect r = cellRect(0, 0);
    // Sampled near the right edge, far from the one letter of text at the left, so that a
    // difference from the base colour comes from the highlight and not from a glyph.
    EXPECT_NE(img.pixelColor(r.right() - 3, r.center().y()), viewport()->palette().color(QPalette::Base));
}

namespace {
// Types into the open editor and presses a key there.
void typeAndPress(ListBox* lb, const QString& text, Qt::Key key) {
    auto* edit = lb->widget()->findChild<QLineEdit*>();
    // ASSERT leaves this helper and not the test that called it: without an open editor the
    // failure is recorded, and the caller goes on to its own checks.
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
    QTest::keyClick(edit, key);
}
} // namespace

TEST_F(ListFixture, ReturnStoresTheTextThenRaisesCellKeyDownAndCellLostFocus) {
    open();
    lb->AddRow("old");
    // The cell is read inside the handler: "[new]" in the log proves that the text was stored
    // before CellKeyDown ran. The key comes as a string whose first character is the code, 13 for
    // Return and 9 for Tab.
    lb->CellKeyDown = [&](int row, int column, const QString& key) {
        events << QString("key %1 %2 %3 [%4]")
                      .arg(row)
                      .arg(column)
                      .arg(int(key.at(0).unicode()))
                      .arg(lb->Cell(row, 0));
        return false;
    };
    lb->CellLostFocus = [&](int row, int column) { events << QString("lost %1 %2").arg(row).arg(column); };
    lb->EditCell(0, 0);
    ASSERT_TRUE(lb->Editing());
    typeAndPress(lb, "new", Qt::Key_Return);
    EXPECT_FALSE(lb->Editing());
    EXPECT_EQ(lb->Cell(0, 0), "new");
    EXPECT_EQ(events, (QStringList{"key 0 0 13 [new]", "lost 0 0"}));
    events.clear();
    lb->EditCell(0, 0);
    typeAndPress(lb, "tabbed", Qt::Key_Tab);
    EXPECT_EQ(lb->Cell(0, 0), "tabbed");
    EXPECT_EQ(events, (QStringList{"key 0 0 9 [tabbed]", "lost 0 0"})) << "Tab ends the editing too";
}

TEST_F(ListFixture, EscapeEndsTheEditingWithoutStoringOrLosingFocus) {
    open();
    lb->AddRow("old");
    int lost = 0;
    lb->CellLostFocus = [&](int, int) { ++lost; };
    lb->EditCell(0, 0);
    typeAndPress(lb, "typed", Qt::Key_Escape);
    EXPECT_FALSE(lb->Editing());
    EXPECT_EQ(lb->Cell(0, 0), "old");
    // Unlike Return, Tab or a loss of focus, Escape must raise no CellLostFocus, since nothing was
    // stored.
    EXPECT_EQ(lost, 0);
}

TEST_F(ListFixture, LosingTheFocusStoresTheText) {
    open();
    lb->AddRow("old");
    int lost = 0;
    lb->CellLostFocus = [&](int, int) { ++lost; };
    lb->EditCell(0, 0);
    lb->widget()->findChild<QLineEdit*>()->setText("kept");
    // Moves the focus from the editor to the list around it. The checks follow at once, without a
    // turn of the event loop, so the text has to be stored while the focus changes.
    lb->widget()->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(lb->Editing());
    EXPECT_EQ(lb->Cell(0, 0), "kept");
    EXPECT_EQ(lost, 1);
}

TEST_F(ListFixture, AKeyHandlerMayRemoveTheEditedRow) {
    open();
    lb->AddRow("a");
    lb->AddRow("");
    lb->AddRow("c");
    int lost = 0;
    lb->CellLostFocus = [&](int, int) { ++lost; };
    lb->CellKeyDown = [&](int row, int, const QString& key) {
        // Return stores the empty text first, so the handler finds row 1 empty and removes it in
        // the middle of ending the edit. "c" is then row 1: writing to the old index, or raising
        // CellLostFocus for it, would hit the wrong row.
        if (key == QString(QChar(13)) && lb->Cell(row, 0).isEmpty()) lb->RemoveRow(row);
        return false;
    };
    lb->EditCell(1, 0);
    typeAndPress(lb, "", Qt::Key_Return);
    QApplication::processEvents(); // the editor goes on the next turn
    EXPECT_FALSE(lb->Editing());
    EXPECT_EQ(rows(), (QStringList{"a", "c"}));
    EXPECT_EQ(lb->Cell(1, 0), "c") << "the row now at that index keeps its text";
    EXPECT_EQ(lost, 0);
}

TEST_F(ListFixture, DragReorderMovesAWholeRowAndSelectsIt) {
    open([](ListBox& l) {
        l.SetColumnCount(3);
        l.SetColumnWidths("100%,0,0");
        l.SetEnableDragReorder(true);
    });
    for (auto name : {"a", "b", "c", "d"}) {
        // Column 1 has no width, yet its id must travel with the row, just as the check set on "a"
        // alone and the tag on its first cell must.
        lb->AddRow(QStringList{name, QString("id-") + name, ""});
        lb->SetCellCheck(lb->LastIndex(), 0, QString(name) == "a");
    }
    lb->SetCellTag(0, 0, 99);
    const QPoint from = cellRect(0, 0).center();
    const QPoint to(from.x(), cellRect(2, 0).bottom() - 2); // the lower half of "c"
    DragPointer(viewport(), from, to);
    // Dropping on the lower half of "c" puts the row after it. Once "a" has left row 0, "b" and
    // "c" move up, so it lands at row 2.
    EXPECT_EQ(rows(), (QStringList{"b", "c", "a", "d"}));
    EXPECT_EQ(lb->Cell(2, 1), "id-a");
    EXPECT_TRUE(lb->CellCheck(2, 0));
    EXPECT_EQ(lb->CellTag(2, 0).toInt(), 99);
    EXPECT_EQ(lb->ListIndex(), 2);
}

TEST_F(ListFixture, HierarchicalDropsGoIntoFoldersOrBesideTheRowBelow) {
    open([&](ListBox& l) {
        fillOnExpand(l, events);
        l.SetEnableDragReorder(true);
        // `position` and `parent` are row numbers from before the moved row is taken out; a parent
        // of -1 is the top level. Answering false leaves the move to the list.
        l.DragReorderRows = [&](int position, int parent) {
            events << QString("drop %1 %2").arg(position).arg(parent);
            return false;
        };
    });
    // Where in the target row the pointer lets go. Top and Bottom, a pixel from the edge, mean
    // beside the row, or first inside it for the bottom of an open folder; Middle means into a
    // folder; BelowAll lies 30 pixels under the row.
    enum Spot { Top, Middle, Bottom, BelowAll };
    struct Case {
        const char* what;
        int row;
        Spot spot;
        int target;
        QString drop;
        QStringList after;
    };
    // Every case starts from F 0, a 1, G 2, H 3, c 4, with F open. Moving "a" below everything
    // gives position 5, the count of rows while "a" is still there, and it ends at row 4. An empty
    // `drop` means that the handler must not run at all.
    const Case cases[] = {
        {"into a closed folder: gone inside it", 4, Middle, 3, "drop 4 3", {"F", " a", " G", "H"}},
        {"above a row: beside it", 4, Top, 2, "drop 2 0", {"F", " a", " c", " G", "H"}},
        {"below the last row: the top level", 1, BelowAll, 4, "drop 5 -1", {"F", " G", "H", "c", "a"}},
        {"below an open folder: first into it", 3, Bottom, 0, "drop 1 0", {"F", " H", " a", " G", "c"}},
        {"a folder with its shown rows", 0, Bottom, 4, "drop 5 -1", {"H", "c", "F", " a", " G"}},
        {"where it is: nothing", 0, Bottom, 2, "", {"F", " a", " G", "H", "c"}},
        {"into itself: nothing", 0, Middle, 2, "", {"F", " a", " G", "H", "c"}},
    };
    for (const Case& c : cases) {
        lb->DeleteAllRows();
        lb->AddFolder("F");
        lb->AddFolder("H");
        lb->AddRow("c");
        lb->SetExpanded(0, true);
        // Opening F has just logged an event, which does not belong to the drop.
        events.clear();
        const QRect target = cellRect(c.target, 0);
        const int y = c.spot == Top      ? target.top() + 1
                      : c.spot == Middle ? target.center().y()
                      : c.spot == Bottom ? target.bottom() - 1
                                         : target.bottom() + 30;
        // Read before the drag, as the row numbers mean something else after it.
        const QString moved = lb->Cell(c.row, 0);
        DragPointer(viewport(), cellRect(c.row, 0).center(), QPoint(target.center().x(), y));
        EXPECT_EQ(events.filter("drop").join(","), c.drop) << c.what;
        EXPECT_EQ(rows(), c.after) << c.what;
        if (!c.drop.isEmpty() && c.after.contains(moved.trimmed()))
            EXPECT_EQ(lb->Cell(lb->ListIndex(), 0), moved) << "the moved row is selected, " << c.what;
    }
}

TEST_F(ListFixture, ADropWhoseHandlerLaysTheRowsOutKeepsThemAndDragRowCanRefuseTheDrag) {
    open([&](ListBox& l) {
        l.SetEnableDragReorder(true);
        // The handler answers false, as in the test above, but has replaced the rows itself. The
        // list must notice that and not go on to move a row among the new ones.
        l.DragReorderRows = [&](int, int) {
            lb->DeleteAllRows();
            lb->AddRow("laid out");
            return false;
        };
    });
    for (auto name : {"a", "b", "c"})
        lb->AddRow(name);
    lb->DragRow = [&](int row) {
        events << QString("drag %1").arg(row);
        return false;
    };
    DragPointer(viewport(), cellRect(0, 0).center(), QPoint(5, cellRect(2, 0).bottom() - 1));
    // The rows staying as they were shows that DragReorderRows did not run either: it would have
    // left "laid out".
    EXPECT_EQ(events, QStringList{"drag 0"});
    EXPECT_EQ(rows(), (QStringList{"a", "b", "c"}));
    lb->DragRow = nullptr;
    DragPointer(viewport(), cellRect(0, 0).center(), QPoint(5, cellRect(2, 0).bottom() - 1));
    EXPECT_EQ(rows(), QStringList{"laid out"});
}

TEST_F(ListFixture, RowFromXYAndTheTextAreaFollowTheScrolledRows) {
    open([&](ListBox& l) { l.SetHierarchical(true); });
    for (int i = 0; i < 30; ++i)
        lb->AddRow(QString::number(i));
    lb->SetScrollPosition(10);
    const QRect first = cellRect(10, 0);
    // RowFromXY and CellTextArea work in the coordinates of the list widget, while cellRect is in
    // the viewport's, hence the mapTo here and in the comparisons below.
    const QPoint inList = viewport()->mapTo(view(), first.center());
    EXPECT_EQ(lb->RowFromXY(inList.x(), inList.y()), 10);
    EXPECT_EQ(lb->RowFromXY(inList.x(), 10000), -1);
    const QRect area = lb->CellTextArea(10, 0);
    int offeredX = -1;
    // Notes the x at which the list offers to draw the text of row 10, counted from the cell's
    // left edge, and answers false so that the list still draws it. The text area must begin at
    // that same x, and end where the cell ends.
    lb->CellTextPaint = [&](Graphics&, int row, int, int x, int) {
        if (row == 10) offeredX = x;
        return false;
    };
    // Paints at once, which is what runs the handler and sets `offeredX`.
    viewport()->grab();
    EXPECT_EQ(area.left(), viewport()->mapTo(view(), first.topLeft()).x() + offeredX);
    EXPECT_EQ(area.right(), viewport()->mapTo(view(), first.topRight()).x());
    EXPECT_EQ(area.top(), viewport()->mapTo(view(), first.topLeft()).y());
}

TEST_F(ListFixture, ScrollPositionCountsRowsAndTheRowHeightIsKept) {
    open([](ListBox& l) { l.SetDefaultRowHeight(20); });
    for (int i = 0; i < 40; ++i)
        lb->AddRow(QString::number(i));
    EXPECT_EQ(lb->DefaultRowHeight(), 20);
    EXPECT_EQ(cellRect(0, 0).height(), 20);
    lb->SetScrollPosition(5);
    // 40 rows of 20 pixels make 800 in a list 240 high, so there is room to scroll row 5 to the
    // very top, where the next check finds it.
    EXPECT_EQ(lb->ScrollPosition(), 5);
    EXPECT_EQ(view()->indexAt(QPoint(5, 2)).row(), 5);
}

TEST_F(ListFixture, AHeadingClickSortsUnlessAHandlerTakesIt) {
    open([](ListBox& l) {
        l.SetHasHeading(true);
        l.SetInitialValue("Nom\nb\nc\na");
    });
    bool take = true;
    // True means that the handler has dealt with the heading and the list leaves its rows alone;
    // false lets the list sort.
    lb->SortColumn = [&](int) { return take; };
    lb->SetListIndex(1); // "c"
    auto* header = static_cast<QTreeView*>(lb->widget())->header();
    emit header->sectionClicked(0);
    EXPECT_EQ(rows(), (QStringList{"b", "c", "a"}));
    take = false;
    emit header->sectionClicked(0);
    EXPECT_EQ(rows(), (QStringList{"a", "b", "c"}));
    // "c" was selected at row 1 and sorting takes it to row 2.
    EXPECT_EQ(lb->ListIndex(), 2) << "the selection follows its row";
    EXPECT_EQ(lb->SortedColumn(), 0);
}

TEST_F(ListFixture, DroppedFilesOfTheListsTypesReachDropObject) {
    FileTypes::Register("listdropjpeg", ".jpg;.jpeg", "JPEG", "");
    ASSERT_TRUE(FileTypes::Accepts("listdropjpeg", "a.jpg"));
    open([](ListBox& l) { l.AcceptFileDrop("listdropjpeg"); });
    QTemporaryDir dir;
    for (auto name : {"a.jpg", "b.txt"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList got;
    lb->DropObject = [&](const std::vector<FolderItemPtr>& items) {
        for (const auto& i : items)
            got << i->Name();
    };
    // Plays the part of the system's drag and drop: the enter event first, then the drop if the
    // enter was accepted. Both events merely point at `data`, so it has to live until the second
    // has been handled.
    auto drop = [&](const QStringList& names) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& n : names)
            urls << QUrl::fromLocalFile(dir.filePath(n));
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &enter);
        if (!enter.isAccepted()) return; // refused on entering: no drop
        QDropEvent e(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &e);
    };
    drop({"a.jpg", "b.txt"});
    // A mixed drop is accepted for the sake of "a.jpg", and the file of another type is left out
    // of what the handler gets.
    EXPECT_EQ(got, (QStringList{"a.jpg"}));
    got.clear();
    drop({"b.txt"});
    EXPECT_TRUE(got.isEmpty()) << "nothing of its types: no event";
}

TEST_F(ListFixture, APaintHandlerThatYieldsGetsNoTurnOfTheEventLoop) {
    bool queuedRan = false, ranWhilePainting = false;
    open([&](ListBox& l) {
        l.CellBackgroundPaint = [&](Graphics&, int, int) {
            // If this call handled events, the function queued below would run in the middle of
            // painting and `ranWhilePainting` would be set.
            yieldToEventLoop(); // as a gradient that yields after each line does
            ranWhilePainting |= queuedRan;
            return false;
        };
    });
    lb->AddRow("a");
    // Queued before the paint, so that it is waiting while the handler runs. processEvents at the
    // end shows that it really was pending, and runs it while the flag it writes to still exists.
    QMetaObject::invokeMethod(
        qApp, [&] { queuedRan = true; }, Qt::QueuedConnection);
    viewport()->grab();
    EXPECT_FALSE(ranWhilePainting);
    QApplication::processEvents();
    EXPECT_TRUE(queuedRan);
}

TEST_F(ListFixture, AClickOnAnEditableCellOfTheSelectedRowOpensItsEditor) {
    open([](ListBox& l) {
        l.SetColumnCount(2);
        l.SetColumnType(1, ListBox::TypeEditable);
    });
    lb->AddRow(QStringList{"Make", "Canon"});
    click(0, 1, 20);
    EXPECT_FALSE(lb->Editing()) << "the first click selects";
    EXPECT_EQ(lb->ListIndex(), 0);
    // The row is selected by now, so this click shows that selection alone is not enough: the
    // column has to be editable as well.
    click(0, 0, 20);
    EXPECT_FALSE(lb->Editing()) << "column 0 is not editable";
    click(0, 1, 20);
    ASSERT_TRUE(lb->Editing());
    EXPECT_EQ(lb->EditedColumn(), 1);
}

TEST_F(ListFixture, RowsInsertedAtAPlaceInsideExpandRowStandWhereTheyAreInserted) {
    open([](ListBox& l) { l.SetHierarchical(true); });
    lb->ExpandRow = [&](int row) {
        // Each entry goes in right below the opened row, pushing the earlier ones down.
        for (auto name : {"x", "y", "z"})
            lb->InsertRow(row + 1, name, lb->RowIndent(row) + 1);
        lb->AddRow("last"); // an added row still follows the folder's rows
    };
    lb->AddFolder("F");
    lb->AddFolder("G");
    lb->SetExpanded(0, true);
    EXPECT_EQ(rows(), (QStringList{"F", " z", " y", " x", " last", "G"}));
    // Collapsing takes away all four rows below F, whether they were inserted at a place or added.
    lb->SetExpanded(0, false);
    EXPECT_EQ(rows(), (QStringList{"F", "G"}));
}

// Ctrl-clicking row after row: Qt keeps the rows as one range per run, and every click
// costs Qt a walk of its ranges (to merge the click, to tell what changed, to paint each
// row): a click costs what it changed, however many rows are selected already.
TEST_F(ListFixture, CtrlClickedRowsStayOneRangeForQtHoweverManyAreSelected) {
    constexpr int kRows = 5000;
    int changes = 0;
    open([&](ListBox& l) {
        l.SetMultipleSelection(true);
        for (int r = 0; r < kRows; ++r)
            l.AddRow(QString::number(r));
        l.Change = [&] { ++changes; };
    });
    // The number of ranges in Qt's own selection, which SelCount does not show: the same rows can
    // be held as one range or as thousands.
    auto ranges = [&] { return view()->selectionModel()->selection().size(); };
    qsizetype most = 0;
    for (int r = 0; r < kRows; ++r) {
        // Brings the row into view first, since a click aimed at a rectangle outside the viewport
        // would miss it.
        view()->scrollTo(view()->model()->index(r, 0));
        QTest::mouseClick(viewport(), Qt::LeftButton, Qt::ControlModifier, cellRect(r, 0).center());
        // Measured after each click, because ranges that pile up and are merged at the end would
        // pass a single check there.
        most = std::max(most, ranges());
    }
    EXPECT_EQ(lb->SelCount(), kRows);
    EXPECT_EQ(changes, kRows);
    EXPECT_TRUE(lb->Selected(0) && lb->Selected(kRows - 1));
    EXPECT_EQ(most, 1);

    // A ctrl-click takes one row out of the run, leaving two; another puts it back.
    view()->scrollTo(view()->model()->index(2500, 0));
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::ControlModifier, cellRect(2500, 0).center());
    EXPECT_FALSE(lb->Selected(2500));
    EXPECT_EQ(lb->SelCount(), kRows - 1);
    // Without row 2500 the runs are 0 to 2499 and 2501 to 4999.
    EXPECT_EQ(ranges(), 2);
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::ControlModifier, cellRect(2500, 0).center());
    EXPECT_EQ(lb->SelCount(), kRows);
    EXPECT_EQ(ranges(), 1);
    // Selected from code, rows join their runs all the same.
    lb->SetSelected(2500, false);
    // Row 2500 has a selected run on both sides, so it has to join the two into one and not merely
    // lengthen one of them.
    lb->SetSelected(2500, true);
    EXPECT_EQ(ranges(), 1);
    EXPECT_EQ(lb->ListIndex(), 0);
}
