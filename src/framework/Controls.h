#pragma once
// Every control kind, with the window that holds them: what a window's header includes.
// None of these headers parses Qt Widgets.
#include "framework/Buttons.h"
#include "framework/Canvas.h"
#include "framework/Containers.h"
#include "framework/Indicators.h"
#include "framework/Label.h"
#include "framework/ListBox.h"
#include "framework/PopupMenu.h"
#include "framework/Sliders.h"
#include "framework/TextControls.h"
#include "framework/TimerControl.h"
#include "framework/ToggleButtons.h"
#include "framework/Toolbar.h"
#include "framework/Window.h"
