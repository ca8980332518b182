#include "core/ErrorWin.h"

#include "framework/Buttons.h"
#include "framework/Canvas.h"
#include "framework/Label.h"

void ErrorWin::Layout() {
    SetFrame(Sheet);
    SetMinimumSize(64, 64);
    SetMaximumSize(32000, 32000);
    SetSize(303, 105);
    SetTitle("Error");
    SetResizeable(true);
    SetVisible(true);
}

void ErrorWin::CreateControls() { _CreateControls0(); }

void ErrorWin::_CreateControls0() {
    auto* icon = add<fw::Canvas>("IconCanvas");
    icon->SetBounds(13, 10, 48, 48);
    icon->Paint = [this](fw::Graphics& g) { IconCanvas_Paint(g); };

    auto* ok = add<fw::PushButton>("OKButton");
    ok->SetBounds(214, 72, 69, 20);
    ok->SetTextSize(13);
    ok->SetCaption("OK");
    ok->SetDefault(true);
    ok->SetCancel(true);
    ok->Action = [this] { OKButton_Action(); };

    auto* title = add<fw::Label>("TitleField");
    title->SetBounds(73, 10, 210, 19);
    title->SetTextSize(13);
    title->SetBold(true);

    auto* message = add<fw::Label>("MessageField");
    message->SetBounds(73, 30, 210, 28);
    message->SetTextSize(11);
    message->SetMultiline(true);
}

void ErrorWin::IconCanvas_Paint(fw::Graphics& g) { fw::DrawCautionIcon(g, 0, 0); }

void ErrorWin::OKButton_Action() { Close(); }

void ErrorWin::Set(fw::Window& parent, const QString& title, const QString& message) {
    control<fw::Label>("TitleField")->SetText(title);
    control<fw::Label>("MessageField")->SetText(message);
    ShowWithin(parent);
}
