#include "ftpwindow/ProgressWin.h"

#include "ftp/FTPModule.h"
#include "ftpwindow/WXuFTP.h"

#include <climits>

namespace {

// The bar counts in ints: past 2 GiB, value and maximum are scaled down together by a
// power of two so that they stay in range and keep their proportion.
void ShowOnBar(fw::ProgressBar& bar, double done, double total) {
    while (total > double(INT_MAX)) {
        total /= 2;
        done /= 2;
    }
    bar.SetValue(int(done));
    bar.SetMaximum(int(total));
}

} // namespace

void ProgressWin::Layout() {
    Describe({.frame = Sheet, .size = {253, 123}, .title = "Progress"});
}

void ProgressWin::CreateControls() {
    TaskField = add<fw::Label>({.name = "TaskField", .at = {14, 11, 222, 20}, .size = 13, .bold = true});
    ProgressField = add<fw::Label>({.name = "ProgressField", .at = {14, 32, 222, 20}, .size = 11});
    TransferBar = add<fw::ProgressBar>({.name = "TransferBar", .at = {14, 55, 222, 12}});
    TransferBar->SetMaximum(0);
    TransferDetails = add<fw::Label>({.name = "TransferDetails", .at = {14, 69, 141, 20}, .size = 11});
    BtnAbort =
        add<fw::PushButton>({.name = "BtnAbort", .at = {159, 79, 77, 26}, .text = "Annuler", .size = 13});
    BtnAbort->SetCancel(true);
    for (fw::Label* label : {TaskField, ProgressField, TransferDetails})
        label->SetTextAlign(fw::Label::AlignLeft);

    BtnAbort->Action = [this] { BtnAbort_Action(); };
}

void ProgressWin::Set(WXuFTP& window) {
    Parent = &window;
    ShowWithin(window);
}

// Shown again on the same parent, as a sheet again.
void ProgressWin::showAgain() {
    if (Visible()) return;
    if (Parent)
        ShowWithin(*Parent);
    else
        Show();
}

void ProgressWin::Update(const QString& task, const QString& status) {
    TaskField->SetText(task);
    ProgressField->SetText(status);
    showAgain();
}

void ProgressWin::Transfer(double done, double total, double) {
    if (done <= total) {
        ShowOnBar(*TransferBar, done, total);
        TransferDetails->SetText(FTPModule::FormatBytes(qint64(done)) + " of " +
                                 FTPModule::FormatBytes(qint64(total)));
    } else {
        TransferBar->SetValue(0);
        TransferBar->SetMaximum(0);
        TransferDetails->SetText(FTPModule::FormatBytes(qint64(done)) + " transferred");
    }
    showAgain();
}

void ProgressWin::Hide() {
    fw::Window::Hide();
    BtnAbort->SetEnabled(true);
    TaskField->SetText("");
    ProgressField->SetText("");
    TransferBar->SetValue(0);
    TransferBar->SetMaximum(0);
    TransferDetails->SetText("");
}

// The button is disabled before the abort starts: when the abort hides the sheet, the
// hiding enables it again, so a sheet shown later comes back with a working button.
void ProgressWin::BtnAbort_Action() {
    BtnAbort->SetEnabled(false);
    if (Parent) Parent->AbortTransfer();
}

void ProgressWin::Event_Close() {
    Parent = nullptr;
}
