#include "dialogs/ProgressSheet.h"

#include "ftp/FTPModule.h"

#include <climits>

namespace {

// The bar counts in ints: past 2 GiB, value and maximum are scaled down together by a
// power of two so that they stay in range and keep their proportion.
void showOnBar(fw::ProgressBar& bar, double done, double total) {
    while (total > double(INT_MAX)) {
        total /= 2;
        done /= 2;
    }
    bar.SetValue(int(done));
    bar.SetMaximum(int(total));
}

} // namespace

void ProgressSheet::AddProgressControls(int barTop) {
    TaskField = add<fw::Label>({.name = "TaskField", .at = {14, 11, 222, 20}, .size = 13, .bold = true});
    ProgressField = add<fw::Label>({.name = "ProgressField", .at = {14, 32, 222, 20}, .size = 11});
    TransferBar = add<fw::ProgressBar>({.name = "TransferBar", .at = {14, barTop, 222, 12}});
    TransferBar->SetMaximum(0);
    TransferDetails = add<fw::Label>({.name = "TransferDetails", .at = {14, 69, 141, 20}, .size = 11});
    for (fw::Label* label : {TaskField, ProgressField, TransferDetails})
        label->SetTextAlign(fw::Label::AlignLeft);
}

void ProgressSheet::Set(fw::Window& parent) {
    Parent = &parent;
    ShowWithin(parent);
}

// Shown again on the same parent, as a sheet again.
void ProgressSheet::showAgain() {
    if (Visible()) return;
    if (Parent)
        ShowWithin(*Parent);
    else
        Show();
}

void ProgressSheet::Update(const QString& task, const QString& line) {
    TaskField->SetText(task);
    ProgressField->SetText(line);
    showAgain();
}

void ProgressSheet::Transfer(double done, double total, double) {
    if (done <= total) {
        showOnBar(*TransferBar, done, total);
        TransferDetails->SetText(AmountText(done) + " of " + AmountText(total));
    } else {
        TransferBar->SetValue(0);
        TransferBar->SetMaximum(0);
        TransferDetails->SetText(FTPModule::FormatBytes(qint64(done)) + " transferred");
    }
    showAgain();
    Refresh();
}

void ProgressSheet::Hide() {
    fw::Window::Hide();
    TaskField->SetText("");
    ProgressField->SetText("");
    TransferBar->SetValue(0);
    TransferBar->SetMaximum(0);
    TransferDetails->SetText("");
    Emptied();
}

void ProgressSheet::Event_Close() {
    Parent = nullptr;
}
