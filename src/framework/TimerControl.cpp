/*
 * Passes a timer's tick on as Action only while its window is open.
 */
#include "framework/TimerControl.h"

#include "framework/Window.h"

namespace fw {

void TimerControl::deliverAction() {
    if (!window() || window()->IsClosed()) return;
    fire([this] { Event_Action(); });
}

} // namespace fw
