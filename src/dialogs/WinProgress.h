#pragma once
// The sheet the main window shows over itself while dropped files are added: the task,
// the name of the file under way, a bar and a count. It only shows what its owner gives
// it and cannot stop the work; it comes back blank after each hiding. Its texts are
// fixed: it is not translated.
#include "framework/Controls.h"

class WinProgress : public fw::Window {
public:
    fw::Label* TaskField = nullptr;
    fw::Label* ProgressField = nullptr;
    fw::ProgressBar* TransferBar = nullptr;
    fw::Label* TransferDetails = nullptr;

    // Keeps the window as the sheet's parent and shows the sheet on it.
    void Set(fw::Window& parent);
    // The task and the file, then the sheet shown again when it was hidden.
    void Update(const QString& task, const QString& file);
    // `done` of `total` on the bar and as a count; past the total, the amount done in
    // bytes. The third value is not shown.
    void Transfer(double done, double total, double last);
    // Hides the sheet, then empties its texts and its bar. Hides the framework's Hide.
    void Hide();

    void Event_Close() override;

protected:
    void Layout() override;
    void CreateControls() override;

private:
    void showAgain();

    fw::Window* Parent = nullptr;
};
