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
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

QPoint ListBoxView::inList(const QPoint& viewportPos) const {
    return viewport()->mapTo(this, viewportPos);
}

void ListBoxView::mousePressEvent(QMouseEvent* e) {
    if (!list_) return QTreeView::mousePressEvent(e);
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
    const QModelIndex idx = indexAt(at);
    if (idx.isValid()) {
        const int row = idx.row(), column = idx.column();
        const QRect cell = visualRect(idx);
        const int x = at.x() - cell.left(), y = at.y() - cell.top();
        const CellLayout parts = list->delegate_->layout(row, column);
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
            list->SetCellCheck(row, column, !list->CellCheck(row, column));
            list->fire([&] { list->Event_CellAction(row, column); });
            pressTaken_ = true;
            return;
        }
        if (list->dragReorder_ && e->button() == Qt::LeftButton && !list->hierarchical_) {
            dragRow_ = row;
            pressAt_ = at;
        }
    }
    // A click on an editable cell of a row already selected opens its editor.
    const bool wasSelected = idx.isValid() && list->Selected(idx.row());
    QTreeView::mousePressEvent(e);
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
        if (!dragging_ && (at - pressAt_).manhattanLength() >= QApplication::startDragDistance())
            dragging_ = true;
        if (dragging_) {
            const int pos = dropPosition(at.y());
            dropLine_ = pos < list->ListCount() ? visualRect(list->model_->index(pos, 0)).top()
                                                : visualRect(list->model_->index(pos - 1, 0)).bottom() + 1;
            viewport()->update();
            return;
        }
    }
    if (pressTaken_) return;
    QTreeView::mouseMoveEvent(e);
}

void ListBoxView::mouseReleaseEvent(QMouseEvent* e) {
    if (!list_) return QTreeView::mouseReleaseEvent(e);
    auto keep = list_->window() ? list_->window()->keepAlive() : nullptr;
    if (dragging_) {
        const int from = dragRow_, to = dropPosition(e->position().toPoint().y());
        dragging_ = false;
        dragRow_ = -1;
        dropLine_ = -1;
        viewport()->update();
        list_->moveRow(from, to);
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
    if (list_ && list_->hierarchical_ && (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right)) {
        const int row = list_->ListIndex();
        if (list_->RowIsFolder(row)) list_->SetExpanded(row, e->key() == Qt::Key_Right);
        return;
    }
    QTreeView::keyPressEvent(e);
}

int ListBoxView::dropPosition(int y) const {
    const int n = list_->ListCount();
    for (int r = 0; r < n; ++r) {
        const QRect rect = visualRect(list_->model_->index(r, 0));
        if (y < rect.center().y()) return r;
    }
    return n;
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
        const int h = std::max(1, list_->rowHeight());
        for (int row = n; y < viewport()->height(); ++row, y += h) {
            for (int c = 0; c < list_->ColumnCount(); ++c) {
                if (isColumnHidden(c)) continue;
                const int x = columnViewportPosition(c), w = columnWidth(c);
                if (w <= 0) continue;
                QImage cell(w, h, QImage::Format_ARGB32_Premultiplied);
                list_->delegate_->paintBackground(cell, row, c);
                p.drawImage(x, y, cell);
            }
        }
    }
    if (dragging_ && dropLine_ >= 0) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.drawLine(0, dropLine_, viewport()->width(), dropLine_);
    }
}

void ListBoxView::dragEnterEvent(QDragEnterEvent* e) {
    if (list_ && !acceptedFiles(list_->dropFilter_, e->mimeData()).empty())
        e->acceptProposedAction();
    else
        e->ignore();
}

void ListBoxView::dragMoveEvent(QDragMoveEvent* e) {
    if (list_ && !acceptedFiles(list_->dropFilter_, e->mimeData()).empty())
        e->acceptProposedAction();
    else
        e->ignore();
}

void ListBoxView::dropEvent(QDropEvent* e) {
    if (!list_) return;
    auto items = acceptedFiles(list_->dropFilter_, e->mimeData());
    if (items.empty()) return e->ignore();
    e->acceptProposedAction();
    list_->fire([&] { list_->Event_DropObject(items); });
}

} // namespace fw
