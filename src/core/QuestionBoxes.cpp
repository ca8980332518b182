// Yes-or-cancel questions.
#include "core/App.h"
#include "framework/Dialogs.h"

// Holds the caller until the dialog is answered. Just the action button gives true; any other way
// out counts as a refusal. The French captions serve when the dictionary lacks the key.
bool VemarixApp::MyMessageBox(const QString& question) {
    fw::MessageDialog d;
    d.Icon = fw::MessageDialog::CautionIcon;
    d.ActionButton.Caption = Dico("KYes", "Oui");
    d.ActionButton.Default = true;
    d.CancelButton.Visible = true;
    d.CancelButton.Caption = Dico("KCancel", "Annuler");
    d.AlternateActionButton.Visible = false;
    d.Message = question;
    return d.ShowModal() == &d.ActionButton;
}

bool VemarixApp::MsgQuitAppli() {
    return MyMessageBox(Dico("KMsgQuit", "Voulez vous vraiment quitter l'application ?"));
}
