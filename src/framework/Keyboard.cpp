/*
 * Reads the modifiers Qt noted from its latest input event, not the hardware's present state.
 */
#include "framework/Keyboard.h"

#include <QGuiApplication>

namespace fw::Keyboard {
bool AsyncControlKey() {
    return QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
}
bool AsyncCommandKey() {
    return QGuiApplication::keyboardModifiers() & Qt::MetaModifier;
}
} // namespace fw::Keyboard
