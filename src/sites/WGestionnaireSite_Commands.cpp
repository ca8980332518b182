// The site manager's tree commands: new site, new folder, rename and delete, and the
// tree list's error and debug events.
#include "core/App.h"
#include "core/ResourcePictures.h"
#include "core/win_debug.h"
#include "framework/base/Testing.h"
#include "sites/WGestionnaireSite.h"

bool WGestionnaireSite::AddSite(const QString& name) {
    const xq_LBNodePtr selected = lb->GetNodeAtRow(lb->ListIndex());
    if (!selected) {
        fw::MsgBox(App().Dico("KSelectFile", "Vous devez sélectionner un dossier..."));
        return false;
    }
    if (selected->IsContainer()) {
        lb->AddChildToSelection(name, false);
        lb->ExpandAll();
    } else {
        lb->InsertAfterSelection(name, false);
    }
    lb->SelectNode(lb->GetLastAddedNode());
    return true;
}

void WGestionnaireSite::BtnNewSite_Action() {
    if (!AddSite(QString())) return;
    PNewNode = lb->GetSelectedNode();
    lb->SetRowPicture(lb->ListIndex(), imgreseau());
    lb->EditCell(lb->ListIndex(), 0);
}

// Folders are made at the top level whatever is selected, so the tree keeps two levels;
// the selection stays where it was.
void WGestionnaireSite::BtnNewDossier_Action() {
    lb->Append(QString(), true);
    PNewNode = lb->GetLastAddedNode();
    lb->EditCell(lb->GetNodeRow(PNewNode), 0);
}

void WGestionnaireSite::BtnRen_Action() {
    if (lb->ListIndex() >= 0) lb->EditCell(lb->ListIndex(), 0);
}

void WGestionnaireSite::BtnDel_Action() {
    if (App().MyMessageBox(App().Dico("KMsgSupNode", "Voulez vous vraiment supprimer l'élèment ?")))
        lb->RemoveSelected();
    lb->SetListIndex(0);
}

void WGestionnaireSite::lb_ErrMsg(int code) {
    QString message;
    if (code == -1)
        message = "Duplicate node.";
    else if (code == -2)
        message = "Cannot add to non container.";
    fw::MsgBox(App().Dico("KError", "Erreur :") + message + "  (" + QString::number(code) + ")");
}

void WGestionnaireSite::lb_DebugMsg(const QString& text) {
    auto debug = win_debug::Instance();
    debug->AddMessage(text);
    debug->Refresh();
}
