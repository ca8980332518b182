#pragma once
// The mouse cursor a window shows over itself and its controls: the standard pointer, or
// the system's wait cursor while the window works through something long.
namespace fw {

class Window;

enum class MouseCursor { Standard, Wait };

void SetMouseCursor(Window& window, MouseCursor cursor);
MouseCursor WindowMouseCursor(const Window& window);

} // namespace fw
