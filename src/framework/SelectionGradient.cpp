/*
 * Paints a cell's selection as horizontal lines, each blended between a top and a bottom colour.
 */
#include "framework/SelectionGradient.h"

#include "framework/base/EventLoop.h"

#include <QColor>

namespace fw {

void PaintSelectionGradient(Graphics& g, bool active) {
    const QColor top = active ? QColor(80, 171, 233) : QColor(168, 168, 168);
    const QColor bottom = active ? QColor(0, 117, 215) : QColor(121, 121, 121);
    const QColor edge = active ? QColor(15, 145, 224) : QColor(145, 145, 145);
    const int h = g.Height(), w = g.Width();
    // A height of 0 would make blend divide by zero.
    if (h <= 0) return;
    // Weights the two ends by distance: from 80 to 0 at y 10 of 20 gives 40.
    auto blend = [h](int from, int to, int y) {
        return int(to * (double(y) / h) + from * (double(h - y) / h));
    };
    for (int y = 0; y <= h; ++y) {
        g.ForeColor = QColor(blend(top.red(), bottom.red(), y), blend(top.green(), bottom.green(), y),
                             blend(top.blue(), bottom.blue(), y));
        g.DrawLine(0, y, w, y);
        backgroundTask(); // painting gives the loop no turn
    }
    // Drawn last, to cover the gradient's own line at y 0.
    g.ForeColor = edge;
    g.DrawLine(0, 0, w, 0);
}

} // namespace fw
