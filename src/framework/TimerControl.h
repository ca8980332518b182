#pragma once
// A timer placed on a window like a control: it belongs to the window, keeps it alive
// while its Action runs, and does nothing once the window has closed.
#include "framework/Control.h"
#include "framework/base/Timer.h"

namespace fw {

class TimerControl : public Control, public Timer {
private:
    void deliverAction() override;
};

} // namespace fw
