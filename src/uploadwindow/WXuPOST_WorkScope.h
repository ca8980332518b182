#pragma once
// Holds the upload window while its client works (a request, or the whole batch): the
// three buttons disabled and the window refusing to close; for the batch also the wait
// cursor, and what the batch was asked for the client to read. Leaving the scope, however
// it is left, gives the buttons back the states they had, and after the batch the standard
// pointer, PGExec at 0 and no batch's choices; the last scope to end closes a window whose
// site was left meanwhile.
#include "uploadwindow/WXuPOST.h"

class WXuPOST::WorkScope {
public:
    // `batch`: the choices of the batch that works, which outlive the scope.
    explicit WorkScope(WXuPOST& window, const ModulePrepPhoto::BatchChoices* batch = nullptr);
    ~WorkScope();
    WorkScope(const WorkScope&) = delete;
    WorkScope& operator=(const WorkScope&) = delete;

private:
    WXuPOST& window_;
    std::shared_ptr<fw::Window> keep_; // the window outlives the scope, even if it closes
    const ModulePrepPhoto::BatchChoices* batch_;
    bool retour_, creer_, transfert_;
};
