#pragma once
// The pointer over a widget, as the user moves and drags it: moves are sent as events,
// since QTest's clicks send none.
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

// A pointer move to a point of the widget with `buttons` held.
inline void MovePointer(QWidget* w, const QPoint& at, Qt::MouseButtons buttons = Qt::NoButton) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::NoButton, buttons,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

// Presses the left button at `from`, moves to `to` with it held and lets go there.
inline void DragPointer(QWidget* w, const QPoint& from, const QPoint& to) {
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    MovePointer(w, to, Qt::LeftButton);
    QTest::mouseRelease(w, Qt::LeftButton, {}, to);
}
