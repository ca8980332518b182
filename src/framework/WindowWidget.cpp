/*
 * Receives Qt's events for a top-level window and hands them to the owner, which decides what
 * happens. The widget can outlive its owner, so each handler tests the pointer before using it;
 * without an owner, closing simply goes ahead and drags are refused. Events of the central widget
 * arrive through eventFilter instead.
 */
#include "framework/WindowWidget.h"

#include "framework/Window.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace fw {

WindowWidget::WindowWidget(Window* w) : owner(w) { setAcceptDrops(false); }

void WindowWidget::closeEvent(QCloseEvent* e) {
    if (!owner) return;
    bool accept = true;
    // A close event starts out accepted, so the window closes unless the owner sets this to false.
    owner->closedByUser(&accept);
    if (!accept) e->ignore();
}

void WindowWidget::keyPressEvent(QKeyEvent* e) {
    if (owner) owner->keyPressed(e);
    else QMainWindow::keyPressEvent(e);
}

void WindowWidget::moveEvent(QMoveEvent* e) {
    QMainWindow::moveEvent(e);
    if (owner && owner->IsOpen()) {
        // Held until Event_Moved has returned, since what it runs may let go of the window.
        auto keep = owner->keepAlive();
        owner->Event_Moved();
    }
}

void WindowWidget::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (owner && e->type() == QEvent::ActivationChange) owner->activated(isActiveWindow());
}

void WindowWidget::dragEnterEvent(QDragEnterEvent* e) {
    if (owner && e->mimeData()->hasUrls() && owner->acceptsDrop(e->mimeData()->urls())) e->acceptProposedAction();
    else e->ignore();
}

void WindowWidget::dragMoveEvent(QDragMoveEvent* e) {
    if (owner && e->mimeData()->hasUrls() && owner->acceptsDrop(e->mimeData()->urls())) e->acceptProposedAction();
    else e->ignore();
}

void WindowWidget::dropEvent(QDropEvent* e) {
    if (!owner || !e->mimeData()->hasUrls()) return;
    std::vector<FolderItemPtr> items;
    // URLs that are not local files are left out, so dropFiles can get an empty list.
    for (const QUrl& u : e->mimeData()->urls())
        if (u.isLocalFile()) items.push_back(FolderItem::FromPath(u.toLocalFile()));
    e->acceptProposedAction();
    owner->dropFiles(items);
}

bool WindowWidget::eventFilter(QObject* obj, QEvent* e) {
    if (owner && e->type() == QEvent::Resize && obj == centralWidget()) owner->contentResized();
    // Presses that no control took reach the content: the window's background.
    if (owner && obj == centralWidget() &&
        (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease)) {
        auto* m = static_cast<QMouseEvent*>(e);
        // Other buttons go on to the content widget; for the left one, returning true ends
        // delivery here.
        if (m->button() != Qt::LeftButton) return false;
        const QPoint at = m->position().toPoint();
        if (e->type() == QEvent::MouseButtonPress) owner->backgroundPressed(at.x(), at.y());
        else owner->backgroundReleased(at.x(), at.y());
        return true;
    }
    return QMainWindow::eventFilter(obj, e);
}

} // namespace fw
