#include "dialogs/WinProgress.h"

#include "ftp/FTPModule.h"

#include <climits>

namespace {
// A whole count as digits without a fraction; other values as the shortest text.
QString countText(double v) {
    return v == double(qint64(v)) ? QString::number(qint64(v)) : QString::number(v);
}
// The bar counts in ints: a count past their range is scaled down with its total.
void showOnBar(fw::ProgressBar& bar, double done, double total) {
    while (total > double(INT_MAX)) {
        total /= 2;
        done /= 2;
    }
    bar.SetValue(int(done));
    bar.SetMaximum(int(total));
}
} // namespace

void WinProgress::Layout() {
    Describe({.frame = Sheet, .size = {253, 93}, .title = "Progress"});
}

void WinProgress::CreateControls() {
    TaskField = add<fw::Label>({.name = "TaskField", .at = {14, 11, 222, 20}, .size = 13, .bold = true});
    ProgressField = add<fw::Label>({.name = "ProgressField", .at = {14, 32, 222, 20}, .size = 11});
    TransferBar = add<fw::ProgressBar>({.name = "TransferBar", .at = {14, 61, 222, 12}});
    TransferBar->SetMaximum(0);
    TransferDetails = add<fw::Label>({.name = "TransferDetails", .at = {14, 69, 141, 20}, .size = 11});
    for (fw::Label* label : {TaskField, ProgressField, TransferDetails})
        label->SetTextAlign(fw::Label::AlignLeft);
}

void WinProgress::Set(fw::Window& parent) {
    Parent = &parent;
    ShowWithin(parent);
}

void WinProgress::showAgain() {
    if (Visible()) return;
    if (Parent)
        ShowWithin(*Parent);
    else
        Show();
}

void WinProgress::Update(const QString& task, const QString& file) {
    TaskField->SetText(task);
    ProgressField->SetText(file);
    showAgain();
}

void WinProgress::Transfer(double done, double total, double) {
    if (done <= total) {
        showOnBar(*TransferBar, done, total);
        TransferDetails->SetText(countText(done) + " of " + countText(total));
    } else {
        TransferBar->SetValue(0);
        TransferBar->SetMaximum(0);
        TransferDetails->SetText(FTPModule::FormatBytes(qint64(done)) + " transferred");
    }
    showAgain();
    Refresh();
}

void WinProgress::Hide() {
    fw::Window::Hide();
    TaskField->SetText("");
    ProgressField->SetText("");
    TransferBar->SetValue(0);
    TransferBar->SetMaximum(0);
    TransferDetails->SetText("");
}

void WinProgress::Event_Close() {
    Parent = nullptr;
}
