// The upload window itself: its layout, its login as it opens, its closing, its buttons
// and menu command, and the work scope that holds the window while its client works.
#include "uploadwindow/WXuPOST.h"

#include "core/App.h"
#include "core/ErrorWin.h"
#include "core/FichierPreference.h"
#include "dialogs/WNewVersion.h"
#include "framework/base/Testing.h"
#include "gallery/CURL.h"
#include "uploadwindow/ProgressWindowHttp.h"
#include "uploadwindow/WXuPOST_Choices.h"
#include "uploadwindow/WXuPOST_WorkScope.h"

// The client is given both of its links to the user interface before it makes any request: the
// choices, bound to this window, and the driver of the progress window.
WXuPOST::WXuPOST() : MyHTTPsock(std::make_unique<CURL>()) {
    MyHTTPsock->PChoices = std::make_shared<Choices>(*this);
    MyHTTPsock->PProgress = ProgressWindowHttp::Driver();
}

WXuPOST::~WXuPOST() = default;

void WXuPOST::Layout() {
    Describe({.size = {414, 444}, .maximizeButton = false, .resizeable = false});
}

void WXuPOST::CreateControls() {
    Listbox1 = add<AppleListbox>({.name = "Listbox1", .at = {14, 14, 380, 257}});
    Listbox1->SetMultipleSelection(true);
    Listbox1->SetScrollBarVertical(true);
    Listbox1->SetScrollBarHorizontal(false);
    Listbox1->ShowNewItems = true;
    GroupBox2 = add<fw::GroupBox>({.name = "GroupBox2", .at = {25, 283, 355, 45}});
    // This button and BtnTransfertFile start disabled, and Event_Open enables them once the login
    // has succeeded.
    BtnCreerCat = add<fw::PushButton>({.name = "BtnCreerCat",
                                       .parent = GroupBox2,
                                       .at = {107, 294, 104, 23},
                                       .text = "Créer Catégorie",
                                       .enabled = false});
    PGExec = add<fw::ProgressBar>({.name = "PGExec", .at = {23, 342, 359, 19}});
    GroupBtn = add<fw::GroupBox>({.name = "GroupBtn", .at = {25, 373, 369, 50}});
    BtnRetour = add<fw::PushButton>(
        {.name = "BtnRetour", .parent = GroupBtn, .at = {43, 385, 102, 26}, .text = "Retour"});
    BtnTransfertFile = add<fw::PushButton>({.name = "BtnTransfertFile",
                                            .parent = GroupBtn,
                                            .at = {157, 385, 214, 26},
                                            .text = "Transférer Photos",
                                            .enabled = false});

    Listbox1->ClickedEjectButton = [this](const AppleListboxRowPtr& row) {
        Listbox1_ClickedEjectButton(row);
    };
    Listbox1->ClickedLinkButton = [this](const AppleListboxRowPtr& row) { Listbox1_ClickedLinkButton(row); };
    Listbox1->ClickedUpdateButton = [this](const AppleListboxRowPtr& row) {
        Listbox1_ClickedUpdateButton(row);
    };
    BtnCreerCat->Action = [this] { BtnCreerCat_Action(); };
    BtnRetour->Action = [this] { BtnRetour_Action(); };
    BtnTransfertFile->Action = [this] { BtnTransfertFile_Action(); };
}

// The menu bar's update item, as in the FTP window.
void WXuPOST::AddMenuHandlers() {
    AddMenuHandler("MnNewVersion", [this] {
        _MnVersion_Action();
        return true;
    });
}

void WXuPOST::_MnVersion_Action() {
    auto notice = WNewVersion::Instance();
    notice->Show();
    notice->MOuvrir();
}

void WXuPOST::Event_Open() {
    App().ChangeLangage(*this);
    SetTitle(FichierPreference::AppliComposeTitre() + App().Dico("KMsgByHTTP", " - TRANSFERT PAR HTPP"));
    DoCalcPos();
    {
        // The login and the category list run inside a scope of their own, which must end before
        // the buttons are enabled: its destructor puts back the states it found, here both
        // disabled, and would undo an enabling made inside it.
        WorkScope work(*this);
        // Success is read from HttpLog afterwards, here and again below the scope, so a refused
        // login skips the category list and leads to the error message.
        if (!MyHTTPsock->HttpLog()) MyHTTPsock->Login(App().PPBase_User, App().PPBase_Password);
        if (MyHTTPsock->HttpLog()) DoGetShowCat();
    }
    if (MyHTTPsock->HttpLog()) {
        BtnCreerCat->SetEnabled(true);
        BtnTransfertFile->SetEnabled(true);
        return;
    }
    auto error = ErrorWin::Instance();
    error->MessageField->SetText("Erreur des paramètres de Connexion");
    error->TitleField->SetText("Module HTTP");
    error->ShowModal();
    // By now the scope has ended and Working() is false, so Event_CancelClose lets the window go.
    Close();
}

// Whatever closes the window ends the session; a client logged out sends nothing.
void WXuPOST::Event_Close() {
    MyHTTPsock->Logout();
}

// The client's request or the batch still runs: closing now would cut it off.
bool WXuPOST::Event_CancelClose() {
    // True refuses the close.
    return Working();
}

void WXuPOST::BtnTransfertFile_Action() {
    Do_TraitePaquet();
}

void WXuPOST::BtnRetour_Action() {
    {
        // The logout counts as work, so the window cannot be closed during it. The inner block
        // ends the scope before Close, which Event_CancelClose would otherwise refuse.
        WorkScope work(*this);
        MyHTTPsock->Logout();
    }
    Close();
}

void WXuPOST::BtnCreerCat_Action() {
    DoCreateCategorie();
}

void WXuPOST::Listbox1_ClickedEjectButton(const AppleListboxRowPtr& row) {
    fw::MsgBox("Ejected '" + row->Text + "'");
}

void WXuPOST::Listbox1_ClickedLinkButton(const AppleListboxRowPtr& row) {
    fw::MsgBox("Clicked the link button of '" + row->Text + "'");
}

void WXuPOST::Listbox1_ClickedUpdateButton(const AppleListboxRowPtr& row) {
    fw::MsgBox("Clicked the update button of '" + row->Text + "'");
}

// Stacks the controls upwards from the button group. With the group at 373 and the sizes of
// CreateControls, PGExec goes to 373 - 8 - 19 = 346 and y is 338; GroupBox2 then starts at 293 and
// ends 8 above the bar. Listbox1 keeps its top of 14 and gets a height of 266, so it ends at 280,
// 13 above GroupBox2.
void WXuPOST::DoCalcPos() {
    const int t = GroupBtn->Top();
    PGExec->SetTop(t - 8 - PGExec->Height());
    const int y = t - 16 - PGExec->Height();
    GroupBox2->SetTop(y - GroupBox2->Height());
    Listbox1->SetHeight(y - GroupBox2->Height() - Listbox1->Top() - 13);
}

// ---- the work scope

WXuPOST::WorkScope::WorkScope(WXuPOST& window, const ModulePrepPhoto::BatchChoices* batch)
    : window_(window), keep_(window.keepAlive()), batch_(batch), retour_(window.BtnRetour->Enabled()),
      creer_(window.BtnCreerCat->Enabled()), transfert_(window.BtnTransfertFile->Enabled()) {
    // A count rather than a flag, so scopes can nest. An inner scope finds the buttons already
    // disabled and puts them back that way; only the outermost one restores the states from before
    // the work.
    ++window_.myWork;
    window_.BtnRetour->SetEnabled(false);
    window_.BtnCreerCat->SetEnabled(false);
    window_.BtnTransfertFile->SetEnabled(false);
    // Only a batch passes choices. The window borrows the pointer, so the choices must outlive the
    // scope; Do_TraitePaquet declares them before the block that holds it.
    if (batch_) {
        window_.SetMouseCursor(fw::Window::WaitCursor);
        window_.myChoices = batch_;
    }
}

// Runs however the work ends, early return and exception included. keep_ still holds the window
// here, so its controls can be written even if it was closed meanwhile.
WXuPOST::WorkScope::~WorkScope() {
    --window_.myWork;
    window_.BtnRetour->SetEnabled(retour_);
    window_.BtnCreerCat->SetEnabled(creer_);
    window_.BtnTransfertFile->SetEnabled(transfert_);
    if (batch_) {
        window_.SetMouseCursor(fw::Window::StandardPointer);
        window_.PGExec->SetValue(0);
        window_.myChoices = nullptr;
    }
    // Comes last and only from the outermost scope: the buttons and myChoices are already restored
    // and Working() is false, so a window whose site has changed can close now.
    if (window_.myWork == 0) window_.SiteWorkEnded();
}
