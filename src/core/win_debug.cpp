#include "core/win_debug.h"

void win_debug::Layout() {
    Describe({.frame = Floating, .size = {330, 298}, .title = "Debug"});
}

void win_debug::CreateControls() { _CreateControls0(); }

void win_debug::_CreateControls0() {
    ef = add<fw::TextArea>({.name = "ef", .at = {20, 14, 290, 266}, .locks = "LTRB", .size = 12});
    ef->SetAcceptTabs(false);
}

void win_debug::ClearMessages() {
    ef->SetText(QString());
}

void win_debug::AddMessage(const QString& message) {
    ef->AppendText(message + "\n"); // the same text as setting it whole, without copying it
    // However long the text, its end comes into view.
    ef->ScrollToEnd();
}
