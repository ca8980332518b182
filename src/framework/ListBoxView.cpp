/*
 * Handles the input and the extra painting of a list box. A press is offered in turn to the
 * MouseDown event, the folder triangle, the CellClick event and the check box; the first to take
 * it sets pressTaken_, which keeps the following moves and the release from Qt. Otherwise the
 * press may arm a row drag through dragRow_, and Qt does the selecting. Moves turn an armed drag
 * into a running one and place its mark, the release drops the row, and both find the target with
 * dropPlace.
 */
#include "framework/ListBoxView.h"

#include "framework/ListBox.h"
#include "framework/ListBoxDelegate.h"
#include "framework/Window.h"
#include "framework/base/EventLoop.h"
#include "framework/base/FileType.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace fw {

namespace {
// The local files of a drop that the filter list takes; folders always.
std::vector<FolderItemPtr> acceptedFiles(const QString& filter, const QMimeData* data) {
    std::vector<FolderItemPtr> items;
    // An empty filter takes nothing, not even folders.
    if (filter.isEmpty() || !data->hasUrls()) return items;
    for (const QUrl& u : data->urls()) {
        if (!u.isLocalFile()) continue;
        auto f = FolderItem::FromPath(u.toLocalFile());
        if (f && (f->Directory() || FileTypes::Accepts(filter, f->Name()))) items.push_back(f);
    }
    return items;
}
} // namespace

ListBoxView::ListBoxView(ListBox* list) : list_(list) {
    // With tracking on, moves arrive with no button down too, so the MouseMove event also fires
    // while hovering.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

QPoint ListBoxView::inList(const QPoint& viewportPos) const {
    // The viewport starts inside the frame and below the header, while the list's events count
    // from the corner of the whole view.
    return viewport()->mapTo(this, viewportPos);
}

void ListBoxView::mousePressEvent(QMouseEvent* e) {
    if (!list_) return QTreeView::mousePressEvent(e);
    // Held until the function returns, because the event handlers called below may close the
    // window.
    auto keep = list_->window() ? list_->window()->keepAlive() : nullptr;
    ListBox* list = list_;
    const QPoint at = e->position().toPoint();
    const QPoint l = inList(at);
    pressTaken_ = false;
    dragRow_ = -1;
    if (list->fire([&] { return list->Event_MouseDown(l.x(), l.y()); })) {
        pressTaken_ = true;
        return;
    }
    // Looked up only after MouseDown has run, since its handler may have changed the rows.
    const QModelIndex idx = indexAt(at);
    if (idx.isValid()) {
        const int row = idx.row(), column = idx.column();
        const QRect cell = visualRect(idx);
        const int x = at.x() - cell.left(), y = at.y() - cell.top();
        const CellLayout parts = list->delegate_->layout(row, column);
        // A negative triangleX means the cell has no triangle. Opening or closing a folder this
        // way ends the press before CellClick and the selection.
        if (parts.triangleX >= 0 && x >= parts.triangleX &&
            x < parts.triangleX + ListBoxDelegate::TriangleWidth) {
            list->SetExpanded(row, !list->Expanded(row));
            pressTaken_ = true;
            return;
        }
        if (list->fire([&] { return list->Event_CellClick(row, column, x, y); })) {
            pressTaken_ = true;
            return;
        }
        if (!list->validRow(row)) return; // the handler removed it
        if (parts.checkX >= 0 && x >= parts.checkX && x < parts.checkX + ListBoxDelegate::CheckWidth) {
            // The box is switched before CellAction fires, so the handler reads the new state.
            list->SetCellCheck(row, column, !list->CellCheck(row, column));
            list->fire([&] { list->Event_CellAction(row, column); });
            pressTaken_ = true;
            return;
        }
        // This only arms the drag. The press still goes on to Qt, so the row is selected as usual,
        // and mouseMoveEvent starts the drag.
        if (list->dragReorder_ && e->button() == Qt::LeftButton) {
            dragRow_ = row;
            pressAt_ = at;
        }
    }
    // A click on an editable cell of a row already selected opens its editor.
    const bool wasSelected = idx.isValid() && list->Selected(idx.row());
    // Set before Qt handles the press, so pressing() is already true while the selection changes.
    pressing_ = true;
    // A ctrl-click adds or takes out a row for good (Qt commits it at once): its run may
    // be joined when the button is up.
    ctrlClick_ = (e->modifiers() & Qt::ControlModifier) && !(e->modifiers() & Qt::ShiftModifier);
    QTreeView::mousePressEvent(e);
    // wasSelected dates from before Qt's press, so a first click only selects the row and a later
    // one edits it. The row and its selection are checked again because the press may have changed
    // both, as a ctrl-click does when it takes the row out.
    if (wasSelected && list->validRow(idx.row()) && list->ColumnType(idx.column()) == ListBox::TypeEditable &&
        list->Selected(idx.row()) && e->button() == Qt::LeftButton)
        list->EditCell(idx.row(), idx.column());
}

void ListBoxView::mouseMoveEvent(QMouseEvent* e) {
    if (!list_) return QTreeView::mouseMoveEvent(e);
    auto keep = list_->window() ? list_->window()->keepAlive() : nullptr;
    ListBox* list = list_;
    const QPoint at = e->position().toPoint();
    const QPoint l = inList(at);
    list->fire([&] { list->Event_MouseMove(l.x(), l.y()); });
    if (dragRow_ >= 0 && (e->buttons() & Qt::LeftButton)) {
        // The distance is the sum of both axes: from (10, 10) to (14, 17) is 4 + 7 = 11, enough
        // when the start distance is 10.
        if (!dragging_ && (at - pressAt_).manhattanLength() >= QApplication::startDragDistance()) {
            const int row = dragRow_;
            dragging_ = list->fire([&] { return list->Event_DragRow(row); });
            // A refused drag is disarmed, so DragRow is asked once per press and later moves go to
            // Qt.
            if (!dragging_) dragRow_ = -1;
        }
        if (dragging_) {
            const DropPlace place = dropPlace(at);
            const int n = list->ListCount();
            auto rect = [&](int row) { return visualRect(list->model_->index(row, 0)); };
            // The height tells paintEvent what to draw: a full row means an outline around the
            // folder, 0 means a line.
            if (place.into)
                dropMark_ = QRect(0, rect(place.parentRow).top(), viewport()->width(),
                                  rect(place.parentRow).height());
            else if (place.position < n)
                dropMark_ = QRect(0, rect(place.position).top(), viewport()->width(), 0);
            else
                dropMark_ = QRect(0, n > 0 ? rect(n - 1).bottom() + 1 : 0, viewport()->width(), 0);
            viewport()->update();
            return;
        }
    }
    // Qt did not see this press, so it must not select by dragging from it.
    if (pressTaken_) return;
    QTreeView::mouseMoveEvent(e);
}

void ListBoxView::mouseReleaseEvent(QMouseEvent* e) {
    // release may run the program's handlers, so pressing_ stays true until it is done and list_
    // is tested again afterwards.
    release(e);
    pressing_ = false;
    if (!list_) return;
    if (ctrlClick_)
        list_->joinRuns();
    else
        list_->toJoin_.clear();
}

void ListBoxView::release(QMouseEvent* e) {
    if (!list_) return QTreeView::mouseReleaseEvent(e);
    auto keep = list_->window() ? list_->window()->keepAlive() : nullptr;
    if (dragging_) {
        const int from = dragRow_;
        const DropPlace place = dropPlace(e->position().toPoint());
        // The drag state is cleared before dropRow, so a repaint or event during the move finds no
        // drag running.
        dragging_ = false;
        dragRow_ = -1;
        dropMark_ = QRect();
        viewport()->update();
        list_->dropRow(from, place.position, place.parentRow);
        return;
    }
    dragRow_ = -1;
    if (pressTaken_) {
        pressTaken_ = false;
        return;
    }
    QTreeView::mouseReleaseEvent(e);
}

void ListBoxView::mouseDoubleClickEvent(QMouseEvent* e) {
    // Qt's own toggling of rows and opening of editors stays off: only the event runs.
    if (!list_) return;
    list_->fire([this] { list_->Event_DoubleClick(); });
}

void ListBoxView::keyPressEvent(QKeyEvent* e) {
    // In a hierarchical list both arrows stop here even when the row is no folder; Right opens a
    // folder and Left closes it.
    if (list_ && list_->hierarchical_ && (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right)) {
        const int row = list_->ListIndex();
        if (list_->RowIsFolder(row)) list_->SetExpanded(row, e->key() == Qt::Key_Right);
        return;
    }
    QTreeView::keyPressEvent(e);
}

ListBoxView::DropPlace ListBoxView::between(int position) const {
    DropPlace place;
    place.position = position;
    const int above = position - 1;
    // Position 0 is always top level. So is the end of the list, unless the last row is an open
    // folder, which then becomes the parent.
    if (!list_->hierarchical_ || position == 0) return place;
    if (list_->RowIsFolder(above) && list_->Expanded(above))
        place.parentRow = above; // first into the open folder above
    else if (position < list_->ListCount())
        place.parentRow = list_->parentRow(position); // beside the row below
    return place;
}

ListBoxView::DropPlace ListBoxView::dropPlace(const QPoint& at) const {
    const int n = list_->ListCount();
    for (int r = 0; r < n; ++r) {
        const QRect rect = visualRect(list_->model_->index(r, 0));
        if (at.y() > rect.bottom()) continue;
        // For a folder row 20 high, offsets 0 to 4 drop before it, 5 to 14 into it and 15 to 19
        // after it. Any other row splits at its middle, 10.
        const int offset = at.y() - rect.top(), h = rect.height();
        if (!list_->hierarchical_ || !list_->RowIsFolder(r)) return between(offset < h / 2 ? r : r + 1);
        // A folder row: its top and bottom quarters are between rows, its middle is inside.
        if (offset < h / 4) return between(r);
        if (offset >= h - h / 4) return between(r + 1);
        DropPlace place;
        // The row goes behind everything shown under the folder: row 4 with 3 shown descendants
        // gives 4 + 1 + 3 = 8.
        place.position = r + 1 + list_->shownDescendants(r);
        place.parentRow = r;
        place.into = true;
        return place;
    }
    // Below the last row, or in an empty list, the drop goes to the end.
    return between(n);
}

void ListBoxView::paintEvent(QPaintEvent* e) {
    NoYieldScope noYield;
    QTreeView::paintEvent(e);
    if (!list_) return;
    QPainter p(viewport());
    // The rows past the last one show the list's background, drawn as its cells are.
    {
        const int n = list_->ListCount();
        int y = n > 0 ? visualRect(list_->model_->index(n - 1, 0)).bottom() + 1 : 0;
        // At least 1, or a row height of 0 would keep y from advancing and the loop from ending.
        const int h = std::max(1, list_->rowHeight());
        for (int row = n; y < viewport()->height(); ++row, y += h) {
            for (int c = 0; c < list_->ColumnCount(); ++c) {
                if (isColumnHidden(c)) continue;
                const int x = columnViewportPosition(c), w = columnWidth(c);
                if (w <= 0) continue;
                // A new QImage has undefined pixels, so what shows here depends on paintBackground
                // filling it.
                QImage cell(w, h, QImage::Format_ARGB32_Premultiplied);
                list_->delegate_->paintBackground(cell, row, c);
                p.drawImage(x, y, cell);
            }
        }
    }
    // A line mark has height 0 but the viewport's width, so isNull does not mistake it for no
    // mark. It is drawn last, over the rows.
    if (dragging_ && !dropMark_.isNull()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        if (dropMark_.height() > 0)
            p.drawRect(dropMark_.adjusted(1, 1, -1, -1));
        else
            p.drawLine(0, dropMark_.top(), viewport()->width(), dropMark_.top());
    }
}

void ListBoxView::dragEnterEvent(QDragEnterEvent* e) {
    if (list_ && !acceptedFiles(list_->dropFilter_, e->mimeData()).empty())
        e->acceptProposedAction();
    else
        e->ignore();
}

void ListBoxView::dragMoveEvent(QDragMoveEvent* e) {
    // Qt asks again on each move, so the same test as on entering is repeated.
    if (list_ && !acceptedFiles(list_->dropFilter_, e->mimeData()).empty())
        e->acceptProposedAction();
    else
        e->ignore();
}

void ListBoxView::dropEvent(QDropEvent* e) {
    if (!list_) return;
    auto items = acceptedFiles(list_->dropFilter_, e->mimeData());
    if (items.empty()) return e->ignore();
    // Accepted before the event fires, so the handler's result does not change the answer to the
    // drag source.
    e->acceptProposedAction();
    list_->fire([&] { list_->Event_DropObject(items); });
}

} // namespace fw
