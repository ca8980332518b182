#pragma once
// The list box: columns, rows counted from 0, cells, tags, headings and the
// initial-value text (first line the headings when the list has them, tab-separated).
// Change runs whenever the selection changes, by the user or by code, never for an
// assignment of the row already selected.
#include "framework/Control.h"
#include "framework/ListBoxModel.h"

class QTreeView;

namespace fw {

class ListBox : public Control {
public:
    ListBox();
    ~ListBox() override;

    int ColumnCount() const;
    void SetColumnCount(int n);
    bool HasHeading() const { return hasHeading_; }
    void SetHasHeading(bool on);
    QString Heading(int column) const;
    void SetHeading(int column, const QString& text);
    // Widths as the framework writes them: "100%,0,0", "*", "60,40"; 0 hides a column.
    QString ColumnWidths() const { return columnWidths_; }
    void SetColumnWidths(const QString& widths);

    QString InitialValue() const { return initialValue_; }
    void SetInitialValue(const QString& text);

    void AddRow(const QString& text);
    void AddRow(const QStringList& cells);
    void InsertRow(int row, const QString& text);
    void RemoveRow(int row);
    void DeleteAllRows();
    int ListCount() const;
    int LastIndex() const { return lastIndex_; }
    QString List(int row) const { return Cell(row, 0); }
    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString& text);
    QVariant RowTag(int row) const;
    void SetRowTag(int row, const QVariant& tag);
    QVariant CellTag(int row, int column) const;
    void SetCellTag(int row, int column, const QVariant& tag);

    int ListIndex() const;
    void SetListIndex(int row); // -1: none
    bool Selected(int row) const;
    void SetSelected(int row, bool on);
    int SelCount() const;
    void SetMultipleSelection(bool on);

    std::function<void()> Change;

protected:
    void resized() override;
    ListBoxModel& model() { return *model_; }
    QTreeView* view() const { return view_; }

private:
    void selectionChanged();
    void insertCells(int row, const QStringList& cells);
    void applyWidths();
    bool validRow(int row) const { return row >= 0 && row < ListCount(); }
    ListBoxModel* model_;
    QTreeView* view_;
    bool hasHeading_ = false;
    QString initialValue_;
    QString columnWidths_;
    int lastIndex_ = -1;
    int lastSelected_ = -1;
    QList<int> lastSelection_;
};

} // namespace fw
