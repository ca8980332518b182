#pragma once
// What the program's progress sheets share: a task, the line under it, and the bar and
// the count line of a transfer, shown over a parent window. A sheet only shows what its
// owner gives it, shows itself again on the same parent when it was hidden, and comes
// back blank after each hiding. Its texts are fixed: it is not translated.
#include "framework/Controls.h"

class ProgressSheet : public fw::Window {
public:
    fw::Label* TaskField = nullptr;
    fw::Label* ProgressField = nullptr;
    fw::ProgressBar* TransferBar = nullptr;
    fw::Label* TransferDetails = nullptr;

    // Keeps the window as the sheet's parent and shows the sheet on it.
    void Set(fw::Window& parent);
    // The task and the line under it, then the sheet shown again when it was hidden.
    void Update(const QString& task, const QString& line);
    // `done` of `total` on the bar and on the count line; past the total, the amount
    // done in bytes and an empty bar. The third value (the last step) is not shown.
    void Transfer(double done, double total, double last);
    // Hides the sheet, then empties its texts and its bar. Hides the framework's Hide.
    void Hide();

    void Event_Close() override;

protected:
    // The four shared controls, in this order, with the bar at `barTop`.
    void AddProgressControls(int barTop);
    // How the count line writes an amount within its total.
    virtual QString AmountText(double amount) const = 0;
    // Runs once the hidden sheet has been emptied.
    virtual void Emptied() {}
    fw::Window* SheetParent() const { return Parent; }

private:
    void showAgain();

    fw::Window* Parent = nullptr;
};
