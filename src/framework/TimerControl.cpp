#include "framework/TimerControl.h"

#include "framework/Window.h"

namespace fw {

void TimerControl::runAction() {
    if (!window() || window()->IsClosed()) return;
    fire(Action);
}

} // namespace fw
