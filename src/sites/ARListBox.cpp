/*
 * Tests the row's parity cell by cell: rows 0 and 2 are tinted, 1 is not.
 */
#include "sites/ARListBox.h"

bool ARListBox::Event_CellBackgroundPaint(fw::Graphics& g, int row, int column) {
    if (bAlternateRows && row % 2 == 0) {
        g.ForeColor = QColor(237, 243, 254);
        g.FillRect(0, 0, g.Width(), g.Height());
    }
    return false;
}
