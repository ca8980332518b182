#pragma once
// The global mouse state as the framework gives it: whether the button is down and where
// the pointer stands on the screen. Code that polls the mouse (a drag driven by a timer)
// reads it here, and a test sets it instead of moving a real mouse.
#include <QPoint>
#include <optional>

namespace fw {

bool MouseButtonDown();
QPoint MousePosition(); // screen coordinates

namespace testing {
struct MouseState {
    bool Down = false;
    QPoint Position;
};
// When set, the functions above answer from it; std::nullopt gives the real mouse back.
void SetMouseState(std::optional<MouseState> state);
} // namespace testing

} // namespace fw
