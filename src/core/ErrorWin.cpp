#include "core/ErrorWin.h"

void ErrorWin::Layout() {
    Describe({.frame = Sheet, .size = {303, 105}, .title = "Error"});
}

void ErrorWin::CreateControls() { _CreateControls0(); }

void ErrorWin::_CreateControls0() {
    IconCanvas = add<fw::Canvas>({.name = "IconCanvas", .at = {13, 10, 48, 48}});
    OKButton = add<fw::PushButton>({.name = "OKButton", .at = {214, 72, 69, 20}, .text = "OK", .size = 13});
    OKButton->SetDefault(true);
    OKButton->SetCancel(true);
    TitleField = add<fw::Label>({.name = "TitleField", .at = {73, 10, 210, 19}, .size = 13, .bold = true});
    MessageField = add<fw::Label>({.name = "MessageField", .at = {73, 30, 210, 28}, .size = 11});
    MessageField->SetMultiline(true);

    IconCanvas->Paint = [this](fw::Graphics& g) { IconCanvas_Paint(g); };
    OKButton->Action = [this] { OKButton_Action(); };
}

void ErrorWin::IconCanvas_Paint(fw::Graphics& g) { fw::DrawCautionIcon(g, 0, 0); }

void ErrorWin::OKButton_Action() { Close(); }

void ErrorWin::Set(fw::Window& parent, const QString& title, const QString& message) {
    TitleField->SetText(title);
    MessageField->SetText(message);
    ShowWithin(parent);
}
