/*
 * Shows rows and columns in a Qt tree view: the rows live in model_, while selection_ holds the
 * selected rows as runs. Clicks and selecting from code reach selection_ through Qt's selection
 * signal. Inserting, removing, moving and sorting rows go through keepSelection instead, which
 * silences that signal and selects the same rows again at their new places. Positions held
 * elsewhere, by folders being expanded and by the cell editor, are put right before the model
 * changes. Program handlers run inside many of these calls and may change the rows themselves.
 */
#include "framework/ListBox.h"

#include "framework/ListBoxDelegate.h"
#include "framework/ListBoxEditor.h"
#include "framework/ListBoxView.h"
#include "framework/Window.h"
#include "framework/base/Text.h"

#include <QCollator>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QRegularExpression>
#include <QScrollBar>

namespace fw {

ListBox::ListBox()
    : model_(new ListBoxModel), view_(new ListBoxView(this)), delegate_(new ListBoxDelegate(this)),
      editor_(std::make_unique<ListBoxEditor>(this)) {
    // Folders and indents are kept in the rows themselves and every row is top-level for Qt, so
    // Qt's own branches, indentation and expanding are switched off.
    view_->setRootIsDecorated(false);
    view_->setItemsExpandable(false);
    view_->setExpandsOnDoubleClick(false);
    view_->setIndentation(0);
    view_->setUniformRowHeights(true);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setModel(model_);
    view_->setItemDelegate(delegate_);
    // Neither setModel nor setItemDelegate takes ownership; as children of the view both are
    // deleted along with it.
    model_->setParent(view_);
    delegate_->setParent(view_);
    view_->header()->setVisible(false);
    view_->header()->setStretchLastSection(false);
    view_->header()->setSectionsClickable(true);
    view_->header()->setSectionResizeMode(QHeaderView::Fixed);
    setWidget(view_);
    QObject::connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, guard(),
                     [this](const QItemSelection& selected, const QItemSelection& deselected) {
                         selectionChanged(selected, deselected);
                     });
    QObject::connect(view_->header(), &QHeaderView::sectionClicked, guard(),
                     [this](int c) { headerClicked(c); });
    // The scroll bar comes and goes with the rows: the columns share what it leaves.
    QObject::connect(view_->verticalScrollBar(), &QScrollBar::rangeChanged, guard(),
                     [this] { applyWidths(); });
}

ListBox::~ListBox() {
    // The editor goes first, while the view and the delegate still know their list.
    editor_.reset();
    // The view may outlive the list by a turn of the event loop (it is deleted later).
    if (widget()) {
        view_->list_ = nullptr;
        delegate_->list_ = nullptr;
    }
}

// ---- selection

// Qt names exactly the rows that went and came (whole rows: the list selects rows), so
// the rows kept are never read again.
void ListBox::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    bool changed = false;
    for (const QItemSelectionRange& range : deselected) {
        if (range.parent().isValid()) continue;
        for (int row = range.top(); row <= range.bottom(); ++row)
            changed |= selection_.Erase(row);
    }
    for (const QItemSelectionRange& range : selected) {
        if (range.parent().isValid()) continue;
        for (int row = range.top(); row <= range.bottom(); ++row)
            if (selection_.Insert(row)) {
                // Just the rows that are new to selection_ are noted for joining; a row Qt names
                // again changes nothing.
                changed = true;
                toJoin_.push_back(row);
            }
    }
    // Rows selected from code join their runs at once; rows ctrl-clicked once the button
    // is up (the press may go on into a drag that Qt extends from its own ranges). A
    // shift-click or a shift-arrow is left as Qt keeps it: the next one may take it back.
    if (joiningNow_)
        joinRuns();
    else if (!view_->pressing())
        toJoin_.clear();
    // Fired last and once for the whole signal, so a handler finds selection_ complete even when
    // many rows changed together.
    if (changed) fire([this] { Event_Change(); });
}

void ListBox::selectFromCode(const QItemSelection& rows, int flags) {
    // Qt emits the signal before select returns, so selectionChanged sees the flag set and joins
    // the runs at once.
    joiningNow_ = true;
    view_->selectionModel()->select(rows, QItemSelectionModel::SelectionFlags::fromInt(flags));
    joiningNow_ = false;
}

// Hands each run of neighbouring selected rows to Qt as a single range. With rows 3 and 5 selected
// and row 4 just added, the run is 3 to 5 and one range takes the place of three.
void ListBox::joinRuns() {
    if (toJoin_.empty()) return;
    QItemSelection runs;
    int lastJoined = -1; // the first row of the run joined last: rows come in runs
    for (int row : toJoin_) {
        const auto [first, last] = selection_.RunOf(row);
        // A run of one row has nothing to join. Rows 4, 5 and 6 added together all lead to the run
        // 4 to 6, which is taken once because its first row was remembered.
        if (first >= last || first == lastJoined) continue;
        lastJoined = first;
        runs.select(model_->index(first, 0), model_->index(last, 0));
    }
    toJoin_.clear();
    if (runs.isEmpty()) return;
    // The same rows stay selected: nobody hears of it.
    QItemSelectionModel* sel = view_->selectionModel();
    // The earlier state is put back afterwards, so a block set further out stays in force.
    const bool blocked = sel->blockSignals(true);
    sel->select(runs, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    sel->blockSignals(blocked);
}

// Reads the whole selection back from Qt, for a change no signal told of, as when the model is
// cleared. Change runs just when the rows differ from those held.
void ListBox::selectionChanged() {
    RowRuns now;
    for (const QModelIndex& i : view_->selectionModel()->selectedRows())
        now.Insert(i.row());
    toJoin_.clear();
    if (now == selection_) return;
    selection_ = std::move(now);
    fire([this] { Event_Change(); });
}

// Runs a change of the rows with Qt's own selection moves shut out, then selects exactly
// the rows that were selected, where `map` puts them (-1: gone). Change runs only when a
// selected row went.
void ListBox::keepSelection(const std::function<void()>& change, const std::function<int(int)>& map) {
    QItemSelectionModel* sel = view_->selectionModel();
    const RowRuns before = selection_;
    const bool blocked = sel->blockSignals(true);
    change();
    // Qt shifts its own ranges and current row along with the rows; both are dropped, so that
    // nothing but the mapped rows ends up selected.
    sel->clearSelection();
    sel->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    RowRuns after;
    before.ForEachRun([&](int first, int last) {
        for (int r = first; r <= last; ++r) {
            // The map is asked about row numbers from before the change. With rows 2 and 5
            // selected and one row inserted at 3, it gives 2 and 6.
            const int m = map(r);
            if (m >= 0 && m < ListCount()) after.Insert(m);
        }
    });
    // Selected in one go, runs of rows as one range each: Qt's cost grows with ranges.
    QItemSelection rows;
    after.ForEachRun(
        [&](int first, int last) { rows.select(model_->index(first, 0), model_->index(last, 0)); });
    sel->select(rows, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The current row is where the arrow keys start from; it is set without touching the
    // selection.
    if (!after.Empty()) sel->setCurrentIndex(model_->index(after.First(), 0), QItemSelectionModel::NoUpdate);
    sel->blockSignals(blocked);
    // The view missed the blocked signals too and would not repaint the selection by itself.
    view_->viewport()->update();
    // Comparing sizes is enough: the maps never send two rows to one place, so a smaller set means
    // a selected row went.
    const bool lost = after.Size() != before.Size();
    selection_ = std::move(after);
    toJoin_.clear();
    if (lost) fire([this] { Event_Change(); });
}

int ListBox::ListIndex() const {
    return selection_.First();
}

void ListBox::SetListIndex(int row) {
    // Choosing the row that is already the sole selection fires no Change. With several rows
    // selected, choosing the first of them goes on, to deselect the others.
    if (row == ListIndex() && SelCount() <= 1) return;
    // A row out of range, such as -1, means no selection.
    if (!validRow(row)) {
        view_->clearSelection();
        return;
    }
    // Selecting by code leaves the scroll position alone; the program scrolls itself.
    const bool autoScroll = view_->hasAutoScroll();
    view_->setAutoScroll(false);
    selectFromCode(QItemSelection(model_->index(row, 0), model_->index(row, 0)),
                   (QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows).toInt());
    // Selecting through the model does not move the current row, so it is moved here for the
    // keyboard to go on from.
    view_->selectionModel()->setCurrentIndex(model_->index(row, 0), QItemSelectionModel::NoUpdate);
    view_->setAutoScroll(autoScroll);
}

bool ListBox::Selected(int row) const {
    return validRow(row) && selection_.Contains(row);
}

void ListBox::SetSelected(int row, bool on) {
    if (!validRow(row) || Selected(row) == on) return;
    auto flags =
        (on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows;
    // The view's selection mode binds the user, not code, so a single-selection list clears the
    // old row here. Both happen in one step, which gives one Change.
    if (on && !multiple_) flags |= QItemSelectionModel::Clear;
    selectFromCode(QItemSelection(model_->index(row, 0), model_->index(row, 0)), flags.toInt());
}

int ListBox::SelCount() const {
    return selection_.Size();
}

void ListBox::SetMultipleSelection(bool on) {
    multiple_ = on;
    view_->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

int ListBox::ScrollPosition() const {
    // The view scrolls by whole items and the rows are flat, so the bar's value is the number of
    // the top row.
    return view_->verticalScrollBar()->value();
}

int ListBox::RowFromXY(int x, int y) const {
    // The point is given in the list's coordinates, but indexAt counts from the viewport, which
    // begins below the heading.
    const QModelIndex i = view_->indexAt(view_->viewport()->mapFrom(view_, QPoint(x, y)));
    return i.isValid() ? i.row() : -1;
}

QRect ListBox::CellTextArea(int row, int column) const {
    if (!validRow(row) || column < 0 || column >= ColumnCount()) return {};
    const QRect cell = view_->visualRect(model_->index(row, column));
    const int textX = delegate_->layout(row, column).textX;
    // A cell 100 wide at 40 whose text starts 18 in gives an area from 58, 82 wide. The width
    // never goes below 0 in a column narrower than that offset.
    const QRect area(cell.left() + textX, cell.top(), std::max(0, cell.width() - textX), cell.height());
    return area.translated(view_->viewport()->mapTo(view_, QPoint(0, 0)));
}

void ListBox::SetScrollPosition(int row) {
    // The bar limits a value to the range it has at that moment, so the layout is brought up to
    // date first; otherwise rows just added might not be reachable.
    view_->relayout();
    view_->verticalScrollBar()->setValue(std::max(0, row));
}

void ListBox::SetScrollBarVertical(bool on) {
    view_->setVerticalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void ListBox::SetScrollBarHorizontal(bool on) {
    view_->setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void ListBox::Refresh() {
    // The rows and the heading are painted on viewports of their own, so each is updated by
    // itself.
    view_->viewport()->update();
    view_->header()->viewport()->update();
}

QPoint ListBox::ScreenTopLeft() const {
    return view_->mapToGlobal(QPoint(0, 0));
}

bool ListBox::WindowActive() const {
    return view_->isActiveWindow();
}

// ---- columns

int ListBox::ColumnCount() const {
    return model_->columns;
}

void ListBox::SetColumnCount(int n) {
    model_->setColumns(n);
    // A changed count changes how many columns share the free width.
    applyWidths();
}

void ListBox::SetHasHeading(bool on) {
    hasHeading_ = on;
    view_->header()->setVisible(on);
}

QString ListBox::Heading(int column) const {
    return model_->headings.value(column);
}

void ListBox::SetHeading(int column, const QString& text) {
    if (column < 0) return;
    // Filled up with empty headings as far as this column, whatever the column count is at the
    // time.
    while (model_->headings.size() <= column)
        model_->headings << QString();
    model_->headings[column] = text;
    model_->headingsChanged();
}

void ListBox::SetColumnWidths(const QString& widths) {
    columnWidths_ = widths;
    applyWidths();
}

int ListBox::ColumnWidth(int column) const {
    // A column of width 0 is hidden by applyWidths and answers 0 here as well.
    if (column < 0 || column >= ColumnCount() || view_->isColumnHidden(column)) return 0;
    return view_->columnWidth(column);
}

void ListBox::SetColumnsResizable(bool on) {
    view_->header()->setSectionResizeMode(on ? QHeaderView::Interactive : QHeaderView::Fixed);
}

// The vector reaches just as far as the highest column given a type; a column beyond it has the
// default. A type can thus be set before its column exists.
int ListBox::ColumnType(int column) const {
    return column >= 0 && size_t(column) < columnTypes_.size() ? columnTypes_[size_t(column)] : TypeDefault;
}

void ListBox::SetColumnType(int column, int type) {
    if (column < 0) return;
    if (columnTypes_.size() <= size_t(column)) columnTypes_.resize(size_t(column) + 1, TypeDefault);
    columnTypes_[size_t(column)] = type;
    view_->viewport()->update();
}

int ListBox::ColumnAlignment(int column) const {
    return column >= 0 && size_t(column) < columnAlignments_.size() ? columnAlignments_[size_t(column)]
                                                                    : AlignDefault;
}

void ListBox::SetColumnAlignment(int column, int alignment) {
    if (column < 0) return;
    if (columnAlignments_.size() <= size_t(column))
        columnAlignments_.resize(size_t(column) + 1, AlignDefault);
    columnAlignments_[size_t(column)] = alignment;
    view_->viewport()->update();
}

void ListBox::SetSortedColumn(int column) {
    // A column out of range takes the sort mark away. This marks the heading and leaves the rows
    // alone; sortBy moves them.
    sortedColumn_ = column < 0 || column >= ColumnCount() ? -1 : column;
    view_->header()->setSortIndicatorShown(sortedColumn_ >= 0);
    if (sortedColumn_ >= 0)
        view_->header()->setSortIndicator(sortedColumn_,
                                          sortDescending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void ListBox::resized() {
    applyWidths();
}

void ListBox::applyFont() {
    Control::applyFont();
    // Unless a height was set, the rows take theirs from the font, so they are laid out again.
    view_->relayout();
}

int ListBox::ColumnsAreaWidth(bool withScrollBar) const {
    // The size hint is there even while the bar is hidden, so the width can be asked for in
    // advance.
    const int bar = withScrollBar ? view_->verticalScrollBar()->sizeHint().width() : 0;
    return std::max(0, Width() - 4 - bar);
}

bool ListBox::RowsOverflow(int rows) const {
    if (view_->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) return false;
    // From the list's own size, which is right also before the list is first shown.
    const int heading = hasHeading_ ? view_->header()->sizeHint().height() : 0;
    // With a height of 100, no heading and rows of 20, 96 pixels are left: 4 rows fit and 5
    // overflow. The product is taken in 64 bits, so a large number of rows cannot overflow it.
    return qint64(rows) * std::max(1, rowHeight()) > Height() - 4 - heading;
}

// Shares the width among the columns: plain numbers are pixels, "%" is a part of the total, and an
// empty, missing or "*" entry takes an equal share of the rest. With 300 pixels and "50,20%,*,*"
// the columns get 50, 60, 95 and 95.
void ListBox::applyWidths() {
    const bool scrollBar = view_->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
                           view_->verticalScrollBar()->maximum() > 0;
    const int total = ColumnsAreaWidth(scrollBar);
    const QStringList parts = columnWidths_.split(',');
    int fixed = 0, stars = 0;
    // A column left at -1 waits for its share, which is known only after all the fixed widths are
    // added up.
    std::vector<int> w(size_t(ColumnCount()), -1);
    for (int c = 0; c < ColumnCount(); ++c) {
        QString p = c < parts.size() ? parts[c].trimmed() : QString();
        if (p.isEmpty() || p == "*") {
            ++stars;
            continue;
        }
        w[size_t(c)] = p.endsWith('%') ? int(total * Val(p) / 100.0) : int(Val(p));
        fixed += w[size_t(c)];
    }
    // Once the fixed columns fill the whole width the share is 0, and the sharing columns are
    // hidden. Pixels left over by the whole-number division stay unused.
    const int share = stars ? std::max(0, total - fixed) / stars : 0;
    for (int c = 0; c < ColumnCount(); ++c) {
        int width = w[size_t(c)] < 0 ? share : w[size_t(c)];
        view_->setColumnHidden(c, width == 0); // hidden, but its cells still read
        if (width > 0) view_->setColumnWidth(c, width);
    }
}

void ListBox::SetInitialValue(const QString& text) {
    initialValue_ = text;
    // "\r\n" stands first in the pattern, so the pair counts as one break and gives no empty row
    // between lines.
    QStringList lines = text.split(QRegularExpression("\r\n|\r|\n"));
    // Splitting an empty text gives one empty line, which would otherwise become a row.
    if (text.isEmpty()) lines.clear();
    int first = 0;
    // The first line is taken as headings just when the list has a heading already, so
    // SetHasHeading must come before this call. "Name\tSize\nA\t1" then gives two headings and one
    // row.
    if (hasHeading_ && !lines.isEmpty()) {
        QStringList heads = lines[0].split('\t');
        for (int c = 0; c < heads.size(); ++c)
            SetHeading(c, heads[c]);
        first = 1;
    }
    // Initial rows are shown only while the list holds no rows of the program's.
    if (ListCount() == 0)
        for (int i = first; i < lines.size(); ++i)
            AddRow(lines[i].split('\t'));
}

// ---- headings: a click sorts by the column unless a handler takes it

void ListBox::headerClicked(int column) {
    // A handler may close the window; this holds it, and the list with it, until the method is
    // done.
    auto keep = window() ? window()->keepAlive() : nullptr;
    // HeaderPressed is asked first, then SortColumn; True from either ends the click there, with
    // the sort mark and direction unchanged.
    if (fire([&] { return Event_HeaderPressed(column); })) return;
    if (fire([&] { return Event_SortColumn(column); })) return;
    // A second click on the sorted column turns the direction round; another column starts
    // ascending.
    if (column == sortedColumn_)
        sortDescending_ = !sortDescending_;
    else
        sortDescending_ = false;
    SetSortedColumn(column);
    sortBy(column);
}

void ListBox::sortBy(int column) {
    // Sorting a hierarchical list by its cells would part rows from their folders, so it is left
    // as it is.
    if (hierarchical_ || column < 0 || column >= ColumnCount()) return;
    // The row being edited is about to move, so the edit is given up first.
    editor_->abandon();
    std::vector<int> order(static_cast<size_t>(ListCount()));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    QCollator coll;
    // Numbers inside the text compare by value: "file2" comes before "file10".
    coll.setNumericMode(true);
    coll.setCaseSensitivity(Qt::CaseInsensitive);
    // Rows that compare equal keep their earlier order in both directions, since the test is
    // strict either way.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        int c = coll.compare(Cell(a, column), Cell(b, column));
        return sortDescending_ ? c > 0 : c < 0;
    });
    // The inverse of order, which names the old row for each new place; keepSelection needs the
    // new place of each old row. Order 2, 0, 1 gives 1, 2, 0: old row 0 is now at 1.
    std::vector<int> where(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        where[size_t(order[i])] = int(i);
    ++rowChanges_;
    keepSelection([&] { model_->reorder(order); }, [&](int r) { return where[size_t(r)]; });
}

// ---- rows

int ListBox::insertRowAt(int row, ListRow r) {
    // A position out of range goes to the nearest end instead of failing.
    row = std::clamp(row, 0, ListCount());
    // Keeps the insertion points of folders being expanded right. For a folder at 4 with its next
    // row due at 5, inserting at 5 moves that point to 6, so the rows added by the handler stay in
    // order; inserting at 2 moves both numbers.
    for (auto& e : expansions_) {
        if (e.next >= row) ++e.next;
        if (e.folderRow >= row) ++e.folderRow;
    }
    editor_->rowsInserted(row, 1);
    // dropRow compares this count before and after its handler to learn whether the rows were
    // changed meanwhile.
    ++rowChanges_;
    // Qt may select a row on its own while rows come in; the framework never does.
    keepSelection([&] { model_->insertRow(row, std::move(r)); }, [&](int s) { return s >= row ? s + 1 : s; });
    lastIndex_ = row;
    return row;
}

void ListBox::addRow(ListRow r) {
    if (!expansions_.empty()) {
        // Inside ExpandRow: below the folder being expanded, after its rows so far.
        r.indent = expansions_.back().depth;
        // With expansions nested, the innermost takes the row; insertRowAt then moves the
        // insertion point past it.
        insertRowAt(expansions_.back().next, std::move(r));
    } else {
        insertRowAt(ListCount(), std::move(r));
    }
}

namespace {
ListRow makeRow(const QStringList& cells, bool folder, int indent) {
    ListRow r;
    for (int c = 0; c < cells.size(); ++c)
        r.cell(c).text = cells[c];
    // A row made from an empty list still gets one empty cell.
    if (r.cells.empty()) r.cell(0);
    r.folder = folder;
    r.indent = std::max(0, indent);
    return r;
}
} // namespace

void ListBox::AddRow(const QString& text) {
    addRow(makeRow({text}, false, 0));
}
void ListBox::AddRow(const QStringList& cells) {
    addRow(makeRow(cells, false, 0));
}
void ListBox::AddFolder(const QString& text) {
    addRow(makeRow({text}, true, 0));
}
void ListBox::InsertRow(int row, const QString& text, int indent) {
    insertRowAt(row, makeRow({text}, false, indent));
}
void ListBox::InsertFolder(int row, const QString& text, int indent) {
    insertRowAt(row, makeRow({text}, true, indent));
}

// Counts the rows right below that are indented deeper, up to the first that is not. With indents
// 0, 1, 2, 1, 0 the first row has 3 and the second has 1.
int ListBox::shownDescendants(int row) const {
    if (!validRow(row)) return 0;
    const int indent = model_->rows[size_t(row)].indent;
    int n = 0;
    while (row + 1 + n < ListCount() && model_->rows[size_t(row + 1 + n)].indent > indent)
        ++n;
    return n;
}

void ListBox::removeRows(int row, int count) {
    if (count <= 0 || !validRow(row)) return;
    count = std::min(count, ListCount() - row);
    // Removing 3 rows from row 5 turns an insertion point of 9 into 6, and one of 7, inside the
    // gap, into 5. A folder at 8 moves to 5; one at 6 is gone and becomes -1.
    for (auto& e : expansions_) {
        if (e.next > row + count)
            e.next -= count;
        else if (e.next > row)
            e.next = row;
        if (e.folderRow >= row + count)
            e.folderRow -= count;
        else if (e.folderRow >= row)
            e.folderRow = -1;
    }
    editor_->rowsRemoved(row, count);
    ++rowChanges_;
    // Rows above stay, rows below move up by count, and removed rows map to -1, which makes
    // keepSelection fire Change if one was selected.
    keepSelection([&] { model_->removeRows(row, count); },
                  [&](int s) {
                      if (s < row) return s;
                      return s >= row + count ? s - count : -1;
                  });
}

void ListBox::RemoveRow(int row) {
    if (!validRow(row)) return;
    auto keep = window() ? window()->keepAlive() : nullptr;
    // A folder takes its shown rows along, or they would be left under whatever row stands above.
    removeRows(row, 1 + (model_->rows[size_t(row)].folder ? shownDescendants(row) : 0));
}

void ListBox::DeleteAllRows() {
    auto keep = window() ? window()->keepAlive() : nullptr;
    editor_->abandon();
    // An ExpandRow handler may clear the list and go on adding; its rows then start from the top.
    for (auto& e : expansions_)
        e.next = e.folderRow = 0;
    model_->clear();
    ++rowChanges_;
    lastIndex_ = -1;
    // The model was cleared without keepSelection, so the selection is read back here; Change runs
    // if any row had been selected.
    selectionChanged();
}

// Looks upward for the nearest row with a smaller indent. A top-level row or one out of range has
// no parent and gives -1.
int ListBox::parentRow(int row) const {
    const int indent = RowIndent(row);
    if (!validRow(row) || indent == 0) return -1;
    for (int r = row - 1; r >= 0; --r)
        if (RowIndent(r) < indent) return r;
    return -1;
}

// Moves a row, in a hierarchical list together with its shown descendants. The position is a gap
// counted before the move, from 0 to ListCount(); parent is the new folder's row, or -1 for the
// top level.
void ListBox::dropRow(int from, int position, int parent) {
    if (!validRow(from) || position < 0 || position > ListCount()) return;
    const int count = 1 + (hierarchical_ ? shownDescendants(from) : 0);
    if (!hierarchical_) parent = -1;
    if (parent >= from && parent < from + count) return;    // into itself
    if (position > from && position < from + count) return; // among its own rows
    const int indent = parent < 0 ? 0 : RowIndent(parent) + 1;
    // The whole block shifts by the same number of levels, so the rows inside keep their depth
    // relative to each other.
    const int shift = hierarchical_ ? indent - RowIndent(from) : 0;
    // The gaps just above and just below the block are the same place; such a drop still counts
    // when it changes the indent.
    if ((position == from || position == from + count) && shift == 0) return; // where it is
    auto keep = window() ? window()->keepAlive() : nullptr;
    // True from the handler ends the move; if it changed the rows but answered False, this count
    // shows it, and the row numbers held here no longer apply.
    const unsigned before = rowChanges_;
    if (fire([&] { return Event_DragReorderRows(position, parent); })) return;
    if (rowChanges_ != before || !validRow(from)) return; // the handler laid the rows out itself
    editor_->abandon();
    if (parent >= 0 && !Expanded(parent)) {
        removeRows(from, count); // inside a closed folder, which shows no rows
        return;
    }
    ++rowChanges_;
    // A gap below the block is counted with the block still in place. Moving rows 2 and 3 to gap 6
    // puts them at 4 and 5.
    const int dest = position > from ? position - count : position;
    keepSelection([&] { model_->moveRows(from, count, position, shift); },
                  [&](int r) {
                      if (r >= from && r < from + count) return dest + (r - from);
                      // In that same move, row 5 becomes 3 once the block is out and stays there,
                      // while row 6 becomes 4 and is pushed back to 6.
                      const int out = r >= from + count ? r - count : r; // with the block taken out
                      return out >= dest ? out + count : out;
                  });
    // Leaves the first row of the moved block as the one selected row.
    SetListIndex(dest);
}

int ListBox::ListCount() const {
    return int(model_->rows.size());
}

const ListCell* ListBox::cellAt(int row, int column) const {
    return validRow(row) ? model_->rows[size_t(row)].cellAt(column) : nullptr;
}

// The way the cell setters change a cell: a row out of range or a negative column is ignored, and
// the model is told of the row afterwards.
void ListBox::changeCell(int row, int column, const std::function<void(ListCell&)>& change) {
    if (!validRow(row) || column < 0) return;
    change(model_->rows[size_t(row)].cell(column));
    model_->rowChanged(row);
}

QString ListBox::Cell(int row, int column) const {
    const ListCell* c = cellAt(row, column);
    return c ? c->text : QString();
}

void ListBox::SetCell(int row, int column, const QString& text) {
    changeCell(row, column, [&](ListCell& c) { c.text = text; });
}

QVariant ListBox::RowTag(int row) const {
    return validRow(row) ? model_->rows[size_t(row)].tag : QVariant();
}

void ListBox::SetRowTag(int row, const QVariant& tag) {
    if (validRow(row)) model_->rows[size_t(row)].tag = tag;
}

QVariant ListBox::CellTag(int row, int column) const {
    const ListCell* c = cellAt(row, column);
    return c ? c->tag : QVariant();
}

void ListBox::SetCellTag(int row, int column, const QVariant& tag) {
    changeCell(row, column, [&](ListCell& c) { c.tag = tag; });
}

bool ListBox::CellCheck(int row, int column) const {
    const ListCell* c = cellAt(row, column);
    return c && c->checked;
}

void ListBox::SetCellCheck(int row, int column, bool on) {
    changeCell(row, column, [&](ListCell& c) { c.checked = on; });
}

int ListBox::CellAlignment(int row, int column) const {
    const ListCell* c = cellAt(row, column);
    return c ? c->alignment : AlignDefault;
}

void ListBox::SetCellAlignment(int row, int column, int alignment) {
    changeCell(row, column, [&](ListCell& c) { c.alignment = alignment; });
}

bool ListBox::CellBold(int row, int column) const {
    const ListCell* c = cellAt(row, column);
    return c && c->bold;
}

void ListBox::SetCellBold(int row, int column, bool on) {
    changeCell(row, column, [&](ListCell& c) { c.bold = on; });
}

bool ListBox::CellItalic(int row, int column) const {
    const ListCell* c = cellAt(row, column);
    return c && c->italic;
}

void ListBox::SetCellItalic(int row, int column, bool on) {
    changeCell(row, column, [&](ListCell& c) { c.italic = on; });
}

PicturePtr ListBox::RowPicture(int row) const {
    return validRow(row) ? model_->rows[size_t(row)].picture : nullptr;
}

void ListBox::SetRowPicture(int row, PicturePtr picture) {
    if (!validRow(row)) return;
    model_->rows[size_t(row)].picture = std::move(picture);
    model_->rowChanged(row);
}

int ListBox::rowHeight() const {
    // 0 stands for no height set: the row then follows the font, so a font 15 pixels high gives
    // rows of 19.
    if (rowHeight_ > 0) return rowHeight_;
    return QFontMetrics(view_->font()).height() + 4;
}

int ListBox::DefaultRowHeight() const {
    return rowHeight();
}

void ListBox::SetDefaultRowHeight(int pixels) {
    // A negative height counts as 0 and brings back the height taken from the font.
    rowHeight_ = std::max(0, pixels);
    view_->relayout();
    view_->viewport()->update();
}

void ListBox::InvalidateCell(int row, int column) {
    // A negative row or column, such as -1, repaints all the cells.
    if (row < 0 || column < 0) {
        view_->viewport()->update();
        return;
    }
    view_->viewport()->update(view_->visualRect(model_->index(row, column)));
}

// ---- hierarchy

void ListBox::SetHierarchical(bool on) {
    hierarchical_ = on;
    view_->viewport()->update();
}

bool ListBox::RowIsFolder(int row) const {
    return validRow(row) && model_->rows[size_t(row)].folder;
}

int ListBox::RowIndent(int row) const {
    return validRow(row) ? model_->rows[size_t(row)].indent : 0;
}

bool ListBox::Expanded(int row) const {
    return validRow(row) && model_->rows[size_t(row)].expanded;
}

void ListBox::SetExpanded(int row, bool on) {
    // A row that is no folder, or is already in the state asked for, raises no event.
    if (!RowIsFolder(row) || Expanded(row) == on) return;
    auto keep = window() ? window()->keepAlive() : nullptr;
    // Set before the event, so a handler that asks Expanded gets the new state.
    model_->rows[size_t(row)].expanded = on;
    model_->rowChanged(row);
    if (on) {
        // While the handler runs, AddRow and AddFolder put their rows here. For a folder at row 3
        // with indent 1 they go to 4, 5 and on, with indent 2; once the entry is popped, added
        // rows go to the list's end again.
        expansions_.push_back({row, row + 1, model_->rows[size_t(row)].indent + 1});
        fire([&] { Event_ExpandRow(row); });
        expansions_.pop_back();
    } else {
        // Closing removes the rows instead of hiding them, so the ExpandRow handler has to add
        // them anew each time. They are gone before CollapseRow runs.
        removeRows(row + 1, shownDescendants(row));
        fire([&] { Event_CollapseRow(row); });
    }
}

// ---- editing and dropping

void ListBox::EditCell(int row, int column) {
    editor_->begin(row, column);
}
bool ListBox::Editing() const {
    return editor_->active();
}
int ListBox::EditedRow() const {
    return editor_->row();
}
int ListBox::EditedColumn() const {
    return editor_->column();
}

void ListBox::SetEnableDragReorder(bool on) {
    dragReorder_ = on;
}

void ListBox::AcceptFileDrop(const QString& filterList) {
    dropFilter_ = filterList;
    // Qt delivers drops on an item view to its viewport, so both widgets are switched. An empty
    // filter turns dropping off.
    view_->viewport()->setAcceptDrops(!filterList.isEmpty());
    view_->setAcceptDrops(!filterList.isEmpty());
}

} // namespace fw
