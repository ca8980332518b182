#include "framework/MouseCursor.h"

#include "framework/Window.h"

#include <QWidget>

namespace fw {

// Set on the window's widget, the cursor shows over every control that has none of its own.
void SetMouseCursor(Window& window, MouseCursor cursor) {
    QWidget* widget = window.widget();
    if (!widget) return;
    if (cursor == MouseCursor::Wait)
        widget->setCursor(Qt::WaitCursor);
    else
        widget->unsetCursor();
}

MouseCursor WindowMouseCursor(const Window& window) {
    const QWidget* widget = window.widget();
    return widget && widget->testAttribute(Qt::WA_SetCursor) && widget->cursor().shape() == Qt::WaitCursor
               ? MouseCursor::Wait
               : MouseCursor::Standard;
}

} // namespace fw
