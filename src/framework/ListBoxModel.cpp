/*
 * Changes the rows and columns of a flat table and keeps the attached views in step. Structural
 * changes run between Qt's begin and end calls, or layout signals for a new order, so that views
 * can follow them. rowChanged and headingsChanged only send a signal: the caller writes into rows
 * or headings first.
 */
#include "framework/ListBoxModel.h"

#include <algorithm>

namespace fw {

int ListBoxModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows.size());
}

int ListBoxModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns;
}

QVariant ListBoxModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rows.size())) return {};
    if (role == Qt::DisplayRole) {
        // A row may hold fewer cells than there are columns; a missing cell shows as empty text.
        const ListCell* c = rows[size_t(index.row())].cellAt(index.column());
        return c ? c->text : QString();
    }
    return {};
}

QVariant ListBoxModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole) return headings.value(section);
    return {};
}

void ListBoxModel::insertRow(int at, ListRow row) {
    at = std::clamp(at, 0, int(rows.size()));
    beginInsertRows({}, at, at);
    rows.insert(rows.begin() + at, std::move(row));
    endInsertRows();
}

void ListBoxModel::removeRows(int at, int count) {
    // A range that runs past either end is ignored whole, not cut down to fit.
    if (at < 0 || count <= 0 || at + count > int(rows.size())) return;
    beginRemoveRows({}, at, at + count - 1);
    rows.erase(rows.begin() + at, rows.begin() + at + count);
    endRemoveRows();
}

void ListBoxModel::moveRows(int from, int count, int to, int indentShift) {
    const int n = int(rows.size());
    // A target inside the block is refused: with from 2 and count 2, to 3 does nothing.
    if (from < 0 || count <= 0 || from + count > n || to < 0 || to > n || (to > from && to < from + count))
        return;
    for (int i = from; i < from + count; ++i)
        rows[size_t(i)].indent = std::max(0, rows[size_t(i)].indent + indentShift);
    const auto first = rows.begin() + from, last = first + count;
    // A to at either edge of the block enters neither branch, as Qt refuses such a move and
    // endMoveRows must not follow. Rows a b c d e f with from 2, count 2 and to 5 become a b e c d
    // f.
    if (to < from) {
        beginMoveRows({}, from, from + count - 1, {}, to);
        std::rotate(rows.begin() + to, first, last);
        endMoveRows();
    } else if (to > from + count) {
        beginMoveRows({}, from, from + count - 1, {}, to);
        std::rotate(first, last, rows.begin() + to);
        endMoveRows();
    }
    emit dataChanged(index(0, 0), index(n - 1, std::max(0, columns - 1)));
}

void ListBoxModel::clear() {
    beginResetModel();
    rows.clear();
    endResetModel();
}

void ListBoxModel::setColumns(int n) {
    // At least one column stays. The cells of the rows are left alone, so their text shows again
    // when the columns come back.
    n = std::max(1, n);
    if (n == columns) return;
    if (n > columns) {
        beginInsertColumns({}, columns, n - 1);
        columns = n;
        endInsertColumns();
    } else {
        beginRemoveColumns({}, n, columns - 1);
        columns = n;
        endRemoveColumns();
    }
}

void ListBoxModel::rowChanged(int row) {
    if (row < 0 || row >= int(rows.size())) return;
    emit dataChanged(index(row, 0), index(row, columns - 1));
}

void ListBoxModel::headingsChanged() {
    emit headerDataChanged(Qt::Horizontal, 0, columns - 1);
}

void ListBoxModel::reorder(const std::vector<int>& order) {
    emit layoutAboutToBeChanged();
    std::vector<ListRow> next;
    next.reserve(rows.size());
    // The rows are moved out one by one, so order must name every old index exactly once: a
    // repeated one would give an emptied row, a left-out one would be lost.
    for (int old : order)
        next.push_back(std::move(rows[size_t(old)]));
    rows = std::move(next);
    emit layoutChanged();
}

} // namespace fw
