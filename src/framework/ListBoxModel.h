#pragma once
// The rows of a list box: a flat list, 0-based. Each row has its cells (text, tag, check
// box state, alignment, bold and italic), a row tag, a picture, and for hierarchical
// lists its indent level, whether it is a folder and whether that folder is expanded.
// The view shows it through this model; the list box draws every cell itself.
#include "framework/imaging/Picture.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace fw {

struct ListCell {
    QString text;
    QVariant tag;
    bool checked = false;
    int alignment = 0; // 0 the column's, 1 left, 2 centre, 3 right
    bool bold = false;
    bool italic = false;
};

struct ListRow {
    std::vector<ListCell> cells;
    QVariant tag;
    PicturePtr picture;
    int indent = 0;
    bool folder = false;
    bool expanded = false;

    ListCell& cell(int column) {
        if (cells.size() <= size_t(column)) cells.resize(size_t(column) + 1);
        return cells[size_t(column)];
    }
    const ListCell* cellAt(int column) const {
        return column >= 0 && size_t(column) < cells.size() ? &cells[size_t(column)] : nullptr;
    }
};

class ListBoxModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    int columns = 1;
    QStringList headings;
    std::vector<ListRow> rows;

    void insertRow(int at, ListRow row);
    void removeRows(int at, int count);
    // Moves `count` rows from `from` to before row `to` (counted before they are taken
    // out), their indent levels shifted by `indentShift`; a `to` at the edges of the block
    // changes only the levels.
    void moveRows(int from, int count, int to, int indentShift);
    void clear();
    void setColumns(int n);
    void rowChanged(int row);
    void headingsChanged();
    // A new order of all rows (sorting): order[i] is the old index of the new row i.
    void reorder(const std::vector<int>& order);
};

} // namespace fw
