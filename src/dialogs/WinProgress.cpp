#include "dialogs/WinProgress.h"

void WinProgress::Layout() {
    Describe({.frame = Sheet, .size = {253, 93}, .title = "Progress"});
}

void WinProgress::CreateControls() {
    AddProgressControls(61);
}

// A whole count as digits without a fraction; other values as the shortest text.
QString WinProgress::AmountText(double count) const {
    return count == double(qint64(count)) ? QString::number(qint64(count)) : QString::number(count);
}
