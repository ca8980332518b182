#pragma once
// The list box: a flat list of rows counted from 0, in columns, drawn cell by cell by the
// list itself (indent, disclosure triangle, check box, picture, text) unless a paint
// event takes over.
//
// - Columns: widths as the framework writes them ("100%,0,0", "*", pixels); a column of
//   width 0 is hidden but its cells read and write as any other. The initial value gives
//   the headings in its first line when the list has them, tab-separated.
// - Selection: Change runs whenever the selection changes, by the user or by code, also
//   when a removal clears it, never for an assignment of the row already selected. The
//   list keeps the selected rows itself and updates them by what changed alone, so that
//   a click costs the same with one row selected or thousands.
// - Hierarchy: setting Expanded(row) by code, by the triangle or by the keyboard runs
//   ExpandRow or CollapseRow at once, after the row's state is set, and only when the
//   state changes. Rows added while ExpandRow runs go below the folder being expanded,
//   one level deeper, after the rows already added for it; expansions nest. Collapsing
//   removes every row below the folder without running CollapseRow for folders inside.
// - Drag reorder: a row pressed and dragged goes where it is let go. DragRow(row) runs as
//   the drag begins and answers whether it goes on (unbound, it does). At the drop,
//   DragReorderRows(newPosition, parentRow) gets the row before which the dragged row
//   would stand, counted in the rows as they are, and the folder row it would go into
//   (-1: the top level; always -1 in a flat list). True refuses the drop. Otherwise the
//   list moves the row, with the rows shown below it and their levels, and selects it
//   (into a closed folder the rows go out of sight: the list removes them), unless the
//   handler changed the rows itself: those it leaves as the handler made them.
//   In a hierarchical list a drop over the middle of a folder row goes into that folder,
//   after the rows it shows; a drop between two rows goes beside the row below, or first
//   into the row above when that is an open folder; below the last row, to the top level.
//   A drop that leaves the row where it is, or puts it inside itself, raises nothing.
// - Events whose handler answers True skip the list's own processing.
// - In-place editing: EditCell opens an editor on a cell. Each key typed there goes to
//   CellKeyDown first (Return and Tab copy the editor's text into the cell before);
//   Return, Enter and Tab end the editing, Escape ends it without storing anything.
//   CellLostFocus runs at every end but Escape, and not when the edited row was removed
//   meanwhile (a handler may remove it from inside CellKeyDown).
// - Nothing here yields to the event loop while it paints or changes its rows.
#include "framework/Control.h"
#include "framework/ListBoxModel.h"
#include "framework/RowRuns.h"
#include "framework/base/FolderItem.h"
#include "framework/imaging/Graphics.h"

#include <vector>

class QItemSelection;

namespace fw {

class ListBoxView;
class ListBoxDelegate;
class ListBoxEditor;

class ListBox : public Control {
public:
    enum ColumnTypes { TypeDefault = 0, TypeNormal = 1, TypeCheckBox = 2, TypeEditable = 3 };
    enum Alignments { AlignDefault = 0, AlignLeft = 1, AlignCenter = 2, AlignRight = 3 };

    ListBox();
    ~ListBox() override;

    // ---- columns and headings
    int ColumnCount() const;
    void SetColumnCount(int n);
    bool HasHeading() const { return hasHeading_; }
    void SetHasHeading(bool on);
    QString Heading(int column) const;
    void SetHeading(int column, const QString& text);
    QString ColumnWidths() const { return columnWidths_; }
    void SetColumnWidths(const QString& widths);
    int ColumnWidth(int column) const; // in pixels as shown; 0 for a hidden column
    // The width the columns share: the inside of the list, less the vertical scroll bar
    // when it shows (`withScrollBar`). Columns without a width of their own share it
    // equally, so none lies under the scroll bar.
    int ColumnsAreaWidth(bool withScrollBar) const;
    // Whether that many rows of the default height overflow the visible part, so that
    // the vertical scroll bar shows.
    bool RowsOverflow(int rows) const;
    void SetColumnsResizable(bool on);
    int ColumnType(int column) const;
    void SetColumnType(int column, int type);
    int ColumnAlignment(int column) const;
    void SetColumnAlignment(int column, int alignment);
    int SortedColumn() const { return sortedColumn_; } // -1 none
    void SetSortedColumn(int column);

    QString InitialValue() const { return initialValue_; }
    void SetInitialValue(const QString& text);

    // ---- rows
    void AddRow(const QString& text);
    void AddRow(const QStringList& cells);
    void AddFolder(const QString& text);
    void InsertRow(int row, const QString& text, int indent = 0);
    void InsertFolder(int row, const QString& text, int indent = 0);
    void RemoveRow(int row); // with the rows shown below it when it is a folder
    void DeleteAllRows();
    int ListCount() const;
    int LastIndex() const { return lastIndex_; } // the row added or inserted last
    QString List(int row) const { return Cell(row, 0); }
    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString& text);
    QVariant RowTag(int row) const;
    void SetRowTag(int row, const QVariant& tag);
    QVariant CellTag(int row, int column) const;
    void SetCellTag(int row, int column, const QVariant& tag);
    bool CellCheck(int row, int column) const;
    void SetCellCheck(int row, int column, bool on);
    int CellAlignment(int row, int column) const;
    void SetCellAlignment(int row, int column, int alignment);
    bool CellBold(int row, int column) const;
    void SetCellBold(int row, int column, bool on);
    bool CellItalic(int row, int column) const;
    void SetCellItalic(int row, int column, bool on);
    PicturePtr RowPicture(int row) const;
    void SetRowPicture(int row, PicturePtr picture);
    int DefaultRowHeight() const;
    void SetDefaultRowHeight(int pixels);     // 0 or less: from the font
    void InvalidateCell(int row, int column); // -1 for every row or column

    // ---- hierarchy
    bool Hierarchical() const { return hierarchical_; }
    void SetHierarchical(bool on);
    bool RowIsFolder(int row) const;
    int RowIndent(int row) const;
    bool Expanded(int row) const;
    void SetExpanded(int row, bool on);

    // ---- selection and scrolling
    int ListIndex() const;      // the first selected row, -1 for none
    void SetListIndex(int row); // -1: none
    bool Selected(int row) const;
    void SetSelected(int row, bool on);
    int SelCount() const;
    bool MultipleSelection() const { return multiple_; }
    void SetMultipleSelection(bool on);
    int ScrollPosition() const; // the first row shown
    // The row at a point of the list (x, y as MouseDown and MouseMove give them); -1 for none.
    int RowFromXY(int x, int y) const;
    // Where a cell's text goes, in the list's coordinates: from the x offered to
    // CellTextPaint to the cell's right edge. Outside the visible part for a row scrolled
    // away; empty for a row that is not there.
    QRect CellTextArea(int row, int column) const;
    void SetScrollPosition(int row);
    // Scroll bars: the vertical one shows while rows do not all fit; the horizontal one
    // is off unless asked for.
    void SetScrollBarVertical(bool on);
    void SetScrollBarHorizontal(bool on);
    void Refresh() override;
    // The list's top-left corner on the screen, for code that compares the pointer with it.
    QPoint ScreenTopLeft() const;
    // Whether the list's window is the active window.
    bool WindowActive() const;

    // ---- editing
    void EditCell(int row, int column);
    bool Editing() const;
    int EditedRow() const;
    int EditedColumn() const;

    // ---- dragging rows within the list and files onto it
    bool EnableDragReorder() const { return dragReorder_; }
    void SetEnableDragReorder(bool on);
    void AcceptFileDrop(const QString& filterList); // "" takes nothing

    // ---- events
    std::function<void()> Change;
    std::function<void(int row)> ExpandRow;
    std::function<void(int row)> CollapseRow;
    std::function<bool(int row, int column, int x, int y)> CellClick; // x, y inside the cell
    std::function<bool(int x, int y)> MouseDown;                      // x, y in the list
    std::function<void(int x, int y)> MouseMove;
    std::function<void()> DoubleClick;
    std::function<bool(Graphics& g, int row, int column)> CellBackgroundPaint;
    std::function<bool(Graphics& g, int row, int column, int x, int y)> CellTextPaint;
    std::function<bool(int column)> HeaderPressed;
    std::function<bool(int column)> SortColumn;
    std::function<void(int row, int column)> CellAction; // a check box clicked by the user
    std::function<bool(int row, int column, const QString& key)> CellKeyDown;
    std::function<void(int row, int column)> CellLostFocus;
    std::function<void(int row, int column)> CellTextChange;
    std::function<bool(int row)> DragRow;                                // True: the drag goes on
    std::function<bool(int newPosition, int parentRow)> DragReorderRows; // True refuses
    std::function<void(const std::vector<FolderItemPtr>& items)> DropObject;

protected:
    virtual void Event_Change() { raise(Change); }
    virtual void Event_ExpandRow(int row) { raise(ExpandRow, row); }
    virtual void Event_CollapseRow(int row) { raise(CollapseRow, row); }
    virtual bool Event_CellClick(int row, int column, int x, int y) {
        return raise(CellClick, row, column, x, y);
    }
    virtual bool Event_MouseDown(int x, int y) { return raise(MouseDown, x, y); }
    virtual void Event_MouseMove(int x, int y) { raise(MouseMove, x, y); }
    virtual void Event_DoubleClick() { raise(DoubleClick); }
    virtual bool Event_CellBackgroundPaint(Graphics& g, int row, int column) {
        return raise(CellBackgroundPaint, g, row, column);
    }
    virtual bool Event_CellTextPaint(Graphics& g, int row, int column, int x, int y) {
        return raise(CellTextPaint, g, row, column, x, y);
    }
    virtual bool Event_HeaderPressed(int column) { return raise(HeaderPressed, column); }
    virtual bool Event_SortColumn(int column) { return raise(SortColumn, column); }
    virtual void Event_CellAction(int row, int column) { raise(CellAction, row, column); }
    virtual bool Event_CellKeyDown(int row, int column, const QString& key) {
        return raise(CellKeyDown, row, column, key);
    }
    virtual void Event_CellLostFocus(int row, int column) { raise(CellLostFocus, row, column); }
    virtual void Event_CellTextChange(int row, int column) { raise(CellTextChange, row, column); }
    virtual bool Event_DragRow(int row) { return DragRow ? DragRow(row) : true; }
    virtual bool Event_DragReorderRows(int newPosition, int parentRow) {
        return raise(DragReorderRows, newPosition, parentRow);
    }
    virtual void Event_DropObject(const std::vector<FolderItemPtr>& items) { raise(DropObject, items); }

    void resized() override;
    void applyFont() override;
    ListBoxModel& model() { return *model_; }

private:
    friend class ListBoxView;
    friend class ListBoxDelegate;
    friend class ListBoxEditor;

    // Where rows go while ExpandRow handlers run: one entry per expansion under way.
    struct Expansion {
        int folderRow;
        int next;
        int depth;
    };

    bool validRow(int row) const { return row >= 0 && row < ListCount(); }
    const ListCell* cellAt(int row, int column) const;
    void changeCell(int row, int column, const std::function<void(ListCell&)>& change);
    int insertRowAt(int row, ListRow r);
    void addRow(ListRow r);
    void removeRows(int row, int count);
    int shownDescendants(int row) const;
    // Qt's report of a change: only the rows named in it are visited.
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    // Reads the whole selection again, after Qt dropped it with the rows.
    void selectionChanged();
    void keepSelection(const std::function<void()>& change, const std::function<int(int)>& map);
    // Hands Qt the runs that the rows selected lately joined, each as one range: Qt keeps
    // a range per row selected one by one, and each later click costs it all of them.
    void joinRuns();
    // Qt's select with its selection flags (an int: the header stays free of Qt's model).
    void selectFromCode(const QItemSelection& rows, int flags);
    void applyWidths();
    void headerClicked(int column);
    void sortBy(int column);
    // The drop of a dragged row: see Drag reorder above.
    void dropRow(int from, int position, int parentRow);
    int parentRow(int row) const; // the folder row a row is shown in, -1 at the top level
    int rowHeight() const;

    ListBoxModel* model_;
    ListBoxView* view_;
    ListBoxDelegate* delegate_;
    std::unique_ptr<ListBoxEditor> editor_;
    bool hasHeading_ = false;
    bool hierarchical_ = false;
    bool multiple_ = false;
    bool dragReorder_ = false;
    QString initialValue_;
    QString columnWidths_;
    std::vector<int> columnTypes_;
    std::vector<int> columnAlignments_;
    int sortedColumn_ = -1;
    bool sortDescending_ = false;
    int lastIndex_ = -1;
    int rowHeight_ = 0;
    unsigned rowChanges_ = 0; // rows added, removed or moved: tells a drop what its handler did
    RowRuns selection_;
    std::vector<int> toJoin_; // rows selected since the runs were last handed to Qt
    bool joiningNow_ = false; // the selection changes from code
    std::vector<Expansion> expansions_;
    QString dropFilter_;
};

} // namespace fw
