#include "framework/ListBox.h"

#include "framework/base/Text.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QRegularExpression>
#include <QTreeView>

namespace fw {

ListBox::ListBox() : model_(new ListBoxModel), view_(new QTreeView) {
    view_->setRootIsDecorated(false);
    view_->setItemsExpandable(false);
    view_->setUniformRowHeights(true);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setModel(model_);
    model_->setParent(view_);
    view_->header()->setVisible(false);
    view_->header()->setStretchLastSection(false);
    setWidget(view_);
    QObject::connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, guard(),
                     [this] { selectionChanged(); });
}

ListBox::~ListBox() = default;

void ListBox::selectionChanged() {
    QList<int> now;
    for (const QModelIndex& i : view_->selectionModel()->selectedRows()) now << i.row();
    std::sort(now.begin(), now.end());
    if (now == lastSelection_) return;
    lastSelection_ = now;
    fire(Change);
}

int ListBox::ColumnCount() const { return model_->columns; }

void ListBox::SetColumnCount(int n) {
    model_->setColumns(n);
    applyWidths();
}

void ListBox::SetHasHeading(bool on) {
    hasHeading_ = on;
    view_->header()->setVisible(on);
}

QString ListBox::Heading(int column) const { return model_->headings.value(column); }

void ListBox::SetHeading(int column, const QString& text) {
    if (column < 0) return;
    while (model_->headings.size() <= column) model_->headings << QString();
    model_->headings[column] = text;
    model_->headingsChanged();
}

void ListBox::SetColumnWidths(const QString& widths) {
    columnWidths_ = widths;
    applyWidths();
}

void ListBox::resized() { applyWidths(); }

void ListBox::applyWidths() {
    const int total = std::max(0, Width() - 4);
    const QStringList parts = columnWidths_.split(',');
    int fixed = 0, stars = 0;
    std::vector<int> w(size_t(ColumnCount()), -1);
    for (int c = 0; c < ColumnCount(); ++c) {
        QString p = c < parts.size() ? parts[c].trimmed() : QString();
        if (p.isEmpty() || p == "*") { ++stars; continue; }
        w[size_t(c)] = p.endsWith('%') ? int(total * Val(p) / 100.0) : int(Val(p));
        fixed += w[size_t(c)];
    }
    const int share = stars ? std::max(0, total - fixed) / stars : 0;
    for (int c = 0; c < ColumnCount(); ++c) {
        int width = w[size_t(c)] < 0 ? share : w[size_t(c)];
        view_->setColumnHidden(c, width == 0); // hidden, but its cells still read
        if (width > 0) view_->setColumnWidth(c, width);
    }
}

void ListBox::SetInitialValue(const QString& text) {
    initialValue_ = text;
    QStringList lines = text.split(QRegularExpression("\r\n|\r|\n"));
    if (text.isEmpty()) lines.clear();
    int first = 0;
    if (hasHeading_ && !lines.isEmpty()) {
        QStringList heads = lines[0].split('\t');
        for (int c = 0; c < heads.size(); ++c) SetHeading(c, heads[c]);
        first = 1;
    }
    // Initial rows are shown only while the list holds no rows of the program's.
    if (ListCount() == 0)
        for (int i = first; i < lines.size(); ++i) AddRow(lines[i].split('\t'));
}

void ListBox::AddRow(const QString& text) { insertCells(ListCount(), QStringList{text}); }

void ListBox::AddRow(const QStringList& cells) { insertCells(ListCount(), cells); }

void ListBox::InsertRow(int row, const QString& text) { insertCells(row, QStringList{text}); }

void ListBox::insertCells(int row, const QStringList& cells) {
    ListRow r;
    r.cells = cells;
    row = std::clamp(row, 0, ListCount());
    const bool none = view_->selectionModel()->selectedRows().isEmpty();
    model_->insertRow(row, std::move(r));
    lastIndex_ = row;
    // Qt may select a first row on its own; the framework never does.
    if (none && !view_->selectionModel()->selectedRows().isEmpty()) view_->clearSelection();
}

void ListBox::RemoveRow(int row) {
    if (!validRow(row)) return;
    // The view moves its current row and may select it; the framework keeps exactly the
    // rows that were selected, less the one removed.
    QList<int> keep;
    for (int r : lastSelection_)
        if (r != row) keep << (r > row ? r - 1 : r);
    QItemSelectionModel* sel = view_->selectionModel();
    const bool blocked = sel->blockSignals(true);
    model_->removeRowAt(row);
    sel->clearSelection();
    sel->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    for (int r : keep) sel->select(model_->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    sel->blockSignals(blocked);
    view_->viewport()->update();
    selectionChanged();
}

void ListBox::DeleteAllRows() {
    model_->clear();
    lastIndex_ = -1;
    selectionChanged();
}

int ListBox::ListCount() const { return int(model_->rows.size()); }

QString ListBox::Cell(int row, int column) const {
    if (!validRow(row)) return {};
    return model_->rows[size_t(row)].cells.value(column);
}

void ListBox::SetCell(int row, int column, const QString& text) {
    if (!validRow(row) || column < 0) return;
    QStringList& cells = model_->rows[size_t(row)].cells;
    while (cells.size() <= column) cells << QString();
    cells[column] = text;
    model_->cellChanged(row, column);
}

QVariant ListBox::RowTag(int row) const { return validRow(row) ? model_->rows[size_t(row)].tag : QVariant(); }

void ListBox::SetRowTag(int row, const QVariant& tag) {
    if (validRow(row)) model_->rows[size_t(row)].tag = tag;
}

QVariant ListBox::CellTag(int row, int column) const {
    if (!validRow(row) || column < 0) return {};
    const auto& tags = model_->rows[size_t(row)].cellTags;
    return size_t(column) < tags.size() ? tags[size_t(column)] : QVariant();
}

void ListBox::SetCellTag(int row, int column, const QVariant& tag) {
    if (!validRow(row) || column < 0) return;
    auto& tags = model_->rows[size_t(row)].cellTags;
    if (tags.size() <= size_t(column)) tags.resize(size_t(column) + 1);
    tags[size_t(column)] = tag;
}

int ListBox::ListIndex() const {
    auto rows = view_->selectionModel()->selectedRows();
    if (rows.isEmpty()) return -1;
    int first = rows[0].row();
    for (const auto& r : rows) first = std::min(first, r.row());
    return first;
}

void ListBox::SetListIndex(int row) {
    if (row == ListIndex() && SelCount() <= 1) return;
    if (!validRow(row)) {
        view_->clearSelection();
        return;
    }
    view_->selectionModel()->select(model_->index(row, 0),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view_->selectionModel()->setCurrentIndex(model_->index(row, 0), QItemSelectionModel::NoUpdate);
}

bool ListBox::Selected(int row) const {
    return validRow(row) && view_->selectionModel()->isRowSelected(row, {});
}

void ListBox::SetSelected(int row, bool on) {
    if (!validRow(row)) return;
    view_->selectionModel()->select(model_->index(row, 0), (on ? QItemSelectionModel::Select
                                                                : QItemSelectionModel::Deselect) |
                                                               QItemSelectionModel::Rows);
}

int ListBox::SelCount() const { return int(view_->selectionModel()->selectedRows().size()); }

void ListBox::SetMultipleSelection(bool on) {
    view_->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

} // namespace fw
