#include "core/win_debug.h"

#include "framework/TextControls.h"

void win_debug::Layout() {
    SetFrame(Floating);
    SetMinimumSize(64, 64);
    SetMaximumSize(32000, 32000);
    SetSize(330, 298);
    SetTitle("Debug");
    SetResizeable(true);
    SetVisible(true);
}

void win_debug::CreateControls() { _CreateControls0(); }

void win_debug::_CreateControls0() {
    auto* ef = add<fw::TextArea>("ef");
    ef->SetBounds(20, 14, 290, 266);
    ef->SetLocks(true, true, true, true);
    ef->SetTextSize(12);
    ef->SetAcceptTabs(false);
}

void win_debug::ClearMessages() { control<fw::TextArea>("ef")->SetText(QString()); }

void win_debug::AddMessage(const QString& message) {
    auto* ef = control<fw::TextArea>("ef");
    ef->AppendText(message + "\n"); // the same text as setting it whole, without copying it
    // However long the text, its end comes into view.
    ef->ScrollToEnd();
}
