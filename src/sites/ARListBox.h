#pragma once
// A list box that paints every second row, from the first, in a pale blue. The paint
// answers False, so the list still draws its own content and selection over it.
#include "framework/ListBox.h"

class ARListBox : public fw::ListBox {
public:
    bool bAlternateRows = true;

protected:
    bool Event_CellBackgroundPaint(fw::Graphics& g, int row, int column) override;
};
