#pragma once
// The selection mark of the program's own lists: a vertical gradient over the whole cell
// with a line on top, blue while the list's window is active and the list enabled, grey
// otherwise.
#include "framework/imaging/Graphics.h"

namespace fw {

// Lines from y = 0 to the cell's height, both included, then the top line.
void PaintSelectionGradient(Graphics& g, bool active);

} // namespace fw
