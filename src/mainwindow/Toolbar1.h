#pragma once
// The main window's toolbar: ten items with pictures and no texts, made by the toolbar
// itself; a click on one raises the toolbar's Action with the item.
#include "framework/Toolbar.h"

class Toolbar1 : public fw::Toolbar {
public:
    Toolbar1();
    fw::ToolItemPtr ToolItem1, ToolItem2, ToolItem3, ToolItem4, ToolItem5, ToolItem6, ToolItem7, ToolItem8,
        ToolItem9, ToolItem10;
};
