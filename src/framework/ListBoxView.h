#pragma once
// The Qt view of a list box: turns presses, moves, double clicks, keys and file drops
// into the list's events, paints the rows past the last one, and moves a row when the
// framework's drag-reorder is on.
#include <QTreeView>

namespace fw {

class ListBox;

class ListBoxView : public QTreeView {
public:
    explicit ListBoxView(ListBox* list);
    ListBox* list_; // nil once the list is gone
    void relayout() {
        doItemsLayout();
        updateGeometries();
    }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    QPoint inList(const QPoint& viewportPos) const;
    int dropPosition(int y) const; // the row before which a dragged row would go
    bool pressTaken_ = false;      // a handler took the press: no selection, no drag
    int dragRow_ = -1;             // the row pressed while drag-reorder is on
    QPoint pressAt_;
    bool dragging_ = false;
    int dropLine_ = -1; // y of the insertion mark while dragging
};

} // namespace fw
