#pragma once
// The fonts installed on the system, by position in the order the system gives them.
#include <QString>

namespace fw {

int FontCount();
// The family name of the font at `index` (0 to FontCount() - 1); empty outside.
QString Font(int index);

} // namespace fw
