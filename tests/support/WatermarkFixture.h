#pragma once
// A text watermark left in the program's settings as the watermark window leaves it: the
// caption "Vemarix" in 18-pixel type, centred at the bottom of the photo.
#include "core/App.h"
#include "preparation/WatermarkSettings.h"

#include <memory>

inline void leaveSmallWatermark() {
    App().PPLacard = std::make_shared<fw::Dictionary>();
    ModulePrepPhoto::WatermarkSettings mark;
    mark.Caption = "Vemarix";
    mark.textsize = mark.FontSize = 18;
    mark.TextWidth = 80;
    mark.TextHeight = 22;
    mark.Bottom = true, mark.CenterY = false;
    mark.Write(*App().PPLacard);
}
