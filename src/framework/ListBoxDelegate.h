#pragma once
// Draws the cells of a list box: the background (or the CellBackgroundPaint event on a
// picture of the cell, origin at its corner), then indent, disclosure triangle, check
// box, row picture and text (or the CellTextPaint event). Also tells where each of these
// stands in a cell, for the clicks.
#include <QStyledItemDelegate>

namespace fw {

class ListBox;

// Where the parts of a cell stand, in pixels from the cell's left edge; -1 when absent.
struct CellLayout {
    int triangleX = -1;
    int checkX = -1;
    int pictureX = -1;
    int textX = 0;
};

class ListBoxDelegate : public QStyledItemDelegate {
public:
    static constexpr int IndentWidth = 16;
    static constexpr int TriangleWidth = 16;
    static constexpr int CheckWidth = 18;

    explicit ListBoxDelegate(ListBox* list) : list_(list) {}
    ListBox* list_; // nil once the list is gone

    CellLayout layout(int row, int column) const;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The background of a cell, also of the rows past the last one that the list shows;
    // true when the list's paint event drew it.
    bool paintBackground(QImage& cell, int row, int column) const;

private:
    void paintContent(QImage& cell, int row, int column, bool highlighted) const;
};

} // namespace fw
