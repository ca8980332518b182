#pragma once
// The rows of a list box: a flat list, 0-based, each row with its cells and tags. The
// view shows it through this model.
#include <QAbstractTableModel>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace fw {

struct ListRow {
    QStringList cells;
    QVariant tag;
    std::vector<QVariant> cellTags;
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
    void removeRowAt(int at);
    void clear();
    void setColumns(int n);
    void cellChanged(int row, int column);
    void headingsChanged();
};

} // namespace fw
