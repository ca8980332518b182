#pragma once
// The modifier keys as the framework gives them: held down with the input event being
// handled (a click with Control held answers true while its handlers run).
namespace fw::Keyboard {
bool AsyncControlKey();
bool AsyncCommandKey(); // the key that stands for Command here: the Meta (Super) key
} // namespace fw::Keyboard
