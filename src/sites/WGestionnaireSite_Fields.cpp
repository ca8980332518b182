// The site manager's connection fields: they show the selected entry's record, and each
// edit goes back into that record when the field is left.
#include "core/App.h"
#include "sites/SiteFields.h"
#include "sites/SitesFile.h"
#include "sites/WGestionnaireSite.h"

void WGestionnaireSite::lb_Change() {
    // A field still being typed into belongs to the entry it shows, whichever event
    // comes first when another row is clicked.
    storeFocusedField();
    const int row = lb->ListIndex();
    const xq_LBNodePtr node = lb->GetNodeAtRow(row);
    PShownNode = node;
    if (!node) {
        for (fw::TextField* f : {ChCommentaire, ChDirectory, ChHote, ChIdent, ChMdp})
            f->SetText(QString());
        TypeSite->SetListIndex(0);
        for (fw::Control* c : std::initializer_list<fw::Control*>{ChDirectory, ChHote, ChIdent, ChMdp})
            c->SetEnabled(false);
        BtnNewSite->SetEnabled(true);
        for (fw::Control* c : std::initializer_list<fw::Control*>{BtnDel, BtnRen, BtnValid})
            c->SetEnabled(false);
        return;
    }
    lb->SetCell(row, 0, node->name);
    ChCommentaire->SetText(node->Commentaire);
    ChDirectory->SetText(node->Directory);
    ChHote->SetText(node->baseUrl);
    ChIdent->SetText(node->Identifiant);
    ChMdp->SetText(node->Mdp);
    PortField->SetText(node->Port.isEmpty() ? QStringLiteral("21") : node->Port);
    TypeSite->SetListIndex(node->TypeSite);
    for (fw::Control* c : std::initializer_list<fw::Control*>{BtnDel, BtnRen, BtnNewSite})
        c->SetEnabled(true);
    const bool site = !node->IsContainer();
    for (fw::Control* c :
         std::initializer_list<fw::Control*>{BtnValid, ChDirectory, ChHote, ChIdent, ChMdp, TypeSite})
        c->SetEnabled(site);
}

void WGestionnaireSite::TypeSite_Change() {
    const int type = TypeSite->ListIndex();
    if (PShownNode) PShownNode->TypeSite = type == 1 ? 1 : 0;
    const bool ftp = type != 0;
    for (fw::Control* c : std::initializer_list<fw::Control*>{StatRep, ChDirectory, StaticPort, PortField})
        c->SetVisible(ftp);
    StatHote->SetText(ftp ? App().Dico("KMsgStatHoteFtp", "Serveur FTP:// ")
                          : App().Dico("KMsgStatHote", "Serveur HTTP:// "));
}

void WGestionnaireSite::storeField(QString xq_LBNode::*field, fw::TextField* from) {
    if (!PShownNode) return;
    // The password is stored scrambled, so any character it holds is safe in the file.
    const QString text = field == &xq_LBNode::Mdp ? from->Text() : SiteFields::Stored(from->Text());
    if (text != from->Text()) from->SetText(text); // what is kept is what shows
    (*PShownNode).*field = text;
}

void WGestionnaireSite::storeFocusedField() {
    for (fw::TextField* f : {ChHote, ChIdent, ChMdp, ChDirectory, ChCommentaire, PortField})
        if (f->HasFocus()) connectionFieldKeyDown(f, QString(QChar(13)));
}

void WGestionnaireSite::ChHote_LostFocus() {
    storeField(&xq_LBNode::baseUrl, ChHote);
}
void WGestionnaireSite::ChIdent_LostFocus() {
    storeField(&xq_LBNode::Identifiant, ChIdent);
}
void WGestionnaireSite::ChMdp_LostFocus() {
    storeField(&xq_LBNode::Mdp, ChMdp);
}
void WGestionnaireSite::ChDirectory_LostFocus() {
    storeField(&xq_LBNode::Directory, ChDirectory);
}
void WGestionnaireSite::ChCommentaire_LostFocus() {
    storeField(&xq_LBNode::Commentaire, ChCommentaire);
}
void WGestionnaireSite::PortField_LostFocus() {
    storeField(&xq_LBNode::Port, PortField);
}

// Return (or Enter) in a connection field stores that field, as leaving it does, and
// goes no further: it never presses the window's default button.
bool WGestionnaireSite::connectionFieldKeyDown(fw::TextField* field, const QString& key) {
    if (key != QChar(13) && key != QChar(3)) return false;
    if (field == ChHote) ChHote_LostFocus();
    else if (field == ChIdent) ChIdent_LostFocus();
    else if (field == ChMdp) ChMdp_LostFocus();
    else if (field == ChDirectory) ChDirectory_LostFocus();
    else if (field == ChCommentaire) ChCommentaire_LostFocus();
    else if (field == PortField) PortField_LostFocus();
    return true;
}

bool WGestionnaireSite::ChCommentaire_KeyDown(const QString& key) {
    return connectionFieldKeyDown(ChCommentaire, key);
}

// The sites file keeps a password only in the scrambled form, which holds MacRoman
// characters alone: a character typed or pasted beyond them is refused at once, with
// the message of a refused name, and the field goes back to what it held.
void WGestionnaireSite::ChMdp_TextChanged() {
    const QString text = ChMdp->Text();
    if (SitesFile::PasswordStorable(text)) {
        PMdpAccepted = text;
        return;
    }
    const QString refused = SitesFile::RefusedPasswordCharacter(text);
    ChMdp->SetText(PMdpAccepted);
    if (!refused.isEmpty()) tellRefused(refused);
}
