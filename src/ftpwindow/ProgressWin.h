#pragma once
// The sheet the FTP window shows over itself while its FTP socket works: the task and
// the status of the command under way, the bar and the byte counts of the data transfer,
// and the abort button, which it hands to the window. After each hiding the abort button
// works again.
#include "dialogs/ProgressSheet.h"

class WXuFTP;

class ProgressWin : public ProgressSheet {
public:
    fw::PushButton* BtnAbort = nullptr;

    // Keeps the FTP window as the sheet's parent and shows the sheet on it.
    void Set(WXuFTP& window);

    void BtnAbort_Action();

protected:
    void Layout() override;
    void CreateControls() override;
    QString AmountText(double bytes) const override;
    void Emptied() override;
};
