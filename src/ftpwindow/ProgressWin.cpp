#include "ftpwindow/ProgressWin.h"

#include "ftp/FTPModule.h"
#include "ftpwindow/WXuFTP.h"

void ProgressWin::Layout() {
    Describe({.frame = Sheet, .size = {253, 123}, .title = "Progress"});
}

void ProgressWin::CreateControls() {
    AddProgressControls(55);
    BtnAbort =
        add<fw::PushButton>({.name = "BtnAbort", .at = {159, 79, 77, 26}, .text = "Annuler", .size = 13});
    BtnAbort->SetCancel(true);

    BtnAbort->Action = [this] { BtnAbort_Action(); };
}

void ProgressWin::Set(WXuFTP& window) {
    ProgressSheet::Set(window);
}

QString ProgressWin::AmountText(double bytes) const {
    return FTPModule::FormatBytes(qint64(bytes));
}

void ProgressWin::Emptied() {
    BtnAbort->SetEnabled(true);
}

// The button is disabled before the abort starts: when the abort hides the sheet, the
// hiding enables it again, so a sheet shown later comes back with a working button.
void ProgressWin::BtnAbort_Action() {
    BtnAbort->SetEnabled(false);
    if (auto* window = dynamic_cast<WXuFTP*>(SheetParent())) window->AbortTransfer();
}
