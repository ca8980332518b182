#include "framework/ListBoxModel.h"

namespace fw {

int ListBoxModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows.size());
}

int ListBoxModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns; }

QVariant ListBoxModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rows.size())) return {};
    if (role == Qt::DisplayRole) return rows[size_t(index.row())].cells.value(index.column());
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

void ListBoxModel::removeRowAt(int at) {
    if (at < 0 || at >= int(rows.size())) return;
    beginRemoveRows({}, at, at);
    rows.erase(rows.begin() + at);
    endRemoveRows();
}

void ListBoxModel::clear() {
    beginResetModel();
    rows.clear();
    endResetModel();
}

void ListBoxModel::setColumns(int n) {
    beginResetModel();
    columns = std::max(1, n);
    endResetModel();
}

void ListBoxModel::cellChanged(int row, int column) {
    QModelIndex i = index(row, column);
    emit dataChanged(i, i);
}

void ListBoxModel::headingsChanged() { emit headerDataChanged(Qt::Horizontal, 0, columns - 1); }

} // namespace fw
