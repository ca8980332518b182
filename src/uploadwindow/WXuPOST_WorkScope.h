#pragma once
// Holds the upload window while its client works (a request, or the whole batch): the
// three buttons disabled and the window refusing to close; for the batch also the wait
// cursor. Leaving the scope, however it is left, gives the buttons back the states they
// had, and after the batch the standard pointer and PGExec at 0; the last scope to end
// closes a window whose site was left meanwhile.
#include "uploadwindow/WXuPOST.h"

class WXuPOST::WorkScope {
public:
    explicit WorkScope(WXuPOST& window, bool batch = false);
    ~WorkScope();
    WorkScope(const WorkScope&) = delete;
    WorkScope& operator=(const WorkScope&) = delete;

private:
    WXuPOST& window_;
    std::shared_ptr<fw::Window> keep_; // the window outlives the scope, even if it closes
    bool batch_;
    bool retour_, creer_, transfert_;
};
