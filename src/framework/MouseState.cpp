/*
 * Answers mouse polls from a scripted state while one is set, otherwise from Qt's live state.
 */
#include "framework/MouseState.h"

#include <QCursor>
#include <QGuiApplication>

namespace fw {

namespace {
std::optional<testing::MouseState>& scripted() {
    static std::optional<testing::MouseState> s;
    return s;
}
} // namespace

bool MouseButtonDown() {
    if (scripted()) return scripted()->Down;
    // A press of any button counts, not just the left.
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

QPoint MousePosition() {
    if (scripted()) return scripted()->Position;
    return QCursor::pos();
}

void testing::SetMouseState(std::optional<MouseState> state) {
    scripted() = state;
}

} // namespace fw
