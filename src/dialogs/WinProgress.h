#pragma once
// The sheet the main window shows over itself while dropped files are added: the task,
// the name of the file under way, a bar and a count. It cannot stop the work.
#include "dialogs/ProgressSheet.h"

class WinProgress : public ProgressSheet {
protected:
    void Layout() override;
    void CreateControls() override;
    QString AmountText(double count) const override;
};
