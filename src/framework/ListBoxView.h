#pragma once
// The Qt view of a list box: turns presses, moves, double clicks, keys and file drops
// into the list's events, paints the rows past the last one, and moves a row when the
// framework's drag-reorder is on (into folders too in a hierarchical list).
#include <QTreeView>

namespace fw {

class ListBox;

class ListBoxView : public QTreeView {
public:
    explicit ListBoxView(ListBox* list);
    ListBox* list_; // nil once the list is gone
    // Between a press and its release.
    bool pressing() const { return pressing_; }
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
    // Where a dragged row would go when let go at a point of the viewport.
    struct DropPlace {
        int position = 0;   // the row before which it would stand
        int parentRow = -1; // the folder row it would go into, -1 the top level
        bool into = false;  // over the middle of that folder row
    };
    DropPlace dropPlace(const QPoint& at) const;
    DropPlace between(int position) const; // a drop between rows position - 1 and position
    void release(QMouseEvent* e);
    bool pressTaken_ = false; // a handler took the press: no selection, no drag
    bool pressing_ = false;
    bool ctrlClick_ = false;
    int dragRow_ = -1; // the row pressed while drag-reorder is on
    QPoint pressAt_;
    bool dragging_ = false;
    QRect dropMark_; // the insertion mark while dragging: a line, or a folder's outline
};

} // namespace fw
