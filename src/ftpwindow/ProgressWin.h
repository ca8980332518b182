#pragma once
// The sheet the FTP window shows over itself while its FTP socket works: the task and
// the status of the command under way, the bar and the byte counts of the data transfer,
// and the abort button. It only shows what it is given, resets itself when hidden and
// hands the abort click to the window. Its texts are fixed: it is not translated.
#include "framework/Controls.h"

class WXuFTP;

class ProgressWin : public fw::Window {
public:
    fw::Label* TaskField = nullptr;
    fw::Label* ProgressField = nullptr;
    fw::ProgressBar* TransferBar = nullptr;
    fw::Label* TransferDetails = nullptr;
    fw::PushButton* BtnAbort = nullptr;

    // Keeps the window as the sheet's parent and shows the sheet on it.
    void Set(WXuFTP& window);
    // The two texts, then the sheet shown again when it was hidden.
    void Update(const QString& task, const QString& status);
    // Bytes moved so far out of those expected; `last` (the last block) is not shown.
    void Transfer(double done, double total, double last);
    // Hides the sheet, then empties it and enables the abort button again, so that it
    // comes back blank for the next operation. Hides the framework's Hide.
    void Hide();

    void BtnAbort_Action();
    void Event_Close() override;

protected:
    void Layout() override;
    void CreateControls() override;

private:
    void showAgain();

    WXuFTP* Parent = nullptr;
};
