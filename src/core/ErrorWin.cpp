#include "core/ErrorWin.h"

#include <algorithm>

namespace {
// The window's own size, and its message's place in it.
constexpr int kWidth = 303, kHeight = 105;
constexpr int kMessageWidth = 210, kMessageHeight = 28;
} // namespace

void ErrorWin::Layout() {
    Describe({.frame = Sheet, .size = {kWidth, kHeight}, .title = "Error"});
}

void ErrorWin::CreateControls() {
    _CreateControls0();
}

void ErrorWin::_CreateControls0() {
    IconCanvas = add<fw::Canvas>({.name = "IconCanvas", .at = {13, 10, 48, 48}});
    OKButton = add<fw::PushButton>(
        {.name = "OKButton", .at = {214, 72, 69, 20}, .locks = "RB", .text = "OK", .size = 13});
    OKButton->SetDefault(true);
    OKButton->SetCancel(true);
    TitleField = add<fw::Label>(
        {.name = "TitleField", .at = {73, 10, 210, 19}, .locks = "LTR", .size = 13, .bold = true});
    MessageField = add<fw::TextArea>(
        {.name = "MessageField", .at = {73, 30, kMessageWidth, kMessageHeight}, .locks = "LTRB", .size = 11});
    MessageField->SetReadOnly(true);
    MessageField->SetBorder(false);

    IconCanvas->Paint = [this](fw::Graphics& g) { IconCanvas_Paint(g); };
    OKButton->Action = [this] { OKButton_Action(); };
    MessageField->TextChanged = [this] { MessageField_TextChanged(); };
}

void ErrorWin::IconCanvas_Paint(fw::Graphics& g) {
    fw::DrawCautionIcon(g, 0, 0);
}

void ErrorWin::OKButton_Action() {
    Close();
}

// The window fits every message it is given, however it was given: by Set or straight
// into the field. At most two thirds of the screen each way; beyond, the message scrolls.
void ErrorWin::MessageField_TextChanged() {
    const QSize screen = fw::AvailableScreenSize();
    const int widest = std::max(kMessageWidth, screen.width() * 2 / 3 - (kWidth - kMessageWidth));
    const int tallest = std::max(kMessageHeight, screen.height() * 2 / 3 - (kHeight - kMessageHeight));
    const QSize text = MessageField->FittingSize(widest);
    const int width = std::clamp(text.width(), kMessageWidth, widest);
    const int height = std::clamp(text.height(), kMessageHeight, tallest);
    SetSize(kWidth + width - kMessageWidth, kHeight + height - kMessageHeight);
}

void ErrorWin::Set(fw::Window& parent, const QString& title, const QString& message) {
    TitleField->SetText(title);
    MessageField->SetText(message);
    ShowWithin(parent);
}
