#pragma once
// The pointer shape a window shows over itself: the standard pointer, or the system's
// wait cursor while the window works through something long.
namespace fw {

class Window;

enum class MouseCursor { Standard, Wait };

void SetMouseCursor(Window& window, MouseCursor cursor);
MouseCursor GetMouseCursor(const Window& window);

} // namespace fw
