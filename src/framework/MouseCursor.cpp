/*
 * Sets a window's cursor on its Qt widget and reads it back from there, keeping no copy.
 */
#include "framework/MouseCursor.h"

#include "framework/Window.h"

#include <QWidget>

namespace fw {

void SetMouseCursor(Window& window, MouseCursor cursor) {
    QWidget* widget = window.widget();
    if (!widget) return;
    if (cursor == MouseCursor::Wait)
        widget->setCursor(Qt::WaitCursor);
    else
        widget->unsetCursor();
}

MouseCursor GetMouseCursor(const Window& window) {
    const QWidget* widget = window.widget();
    // The attribute is tested first because cursor() gives the parent's shape when the widget has
    // none of its own.
    return widget && widget->testAttribute(Qt::WA_SetCursor) && widget->cursor().shape() == Qt::WaitCursor
               ? MouseCursor::Wait
               : MouseCursor::Standard;
}

} // namespace fw
