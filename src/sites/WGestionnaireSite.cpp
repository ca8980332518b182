#include "sites/WGestionnaireSite.h"

#include "core/App.h"
#include "core/FichierPreference.h"
#include "core/MenuImage.h"
#include "core/ResourcePictures.h"
#include "framework/Application.h"
#include "framework/Buttons.h"
#include "framework/Containers.h"
#include "framework/Label.h"
#include "framework/PopupMenu.h"
#include "framework/TextControls.h"
#include "framework/base/EventLoop.h"
#include "framework/base/Testing.h"
#include "sites/LegacySites.h"
#include "sites/SitesFile.h"

void WGestionnaireSite::Layout() {
    SetMenuBar(MenuImage::Instance());
    SetTitle("Gestionnaires de Sites - VemarixMac");
    SetSize(781, 408);
    SetFrame(Document);
    SetResizeable(false);
    SetPlacement(PlacementMainScreen);
}

void WGestionnaireSite::CreateControls() {
    auto button = [this](const char* name, fw::GroupBox* group, QRect at, const char* caption) {
        auto* b = add<fw::PushButton>(name, group);
        b->SetBounds(at.x(), at.y(), at.width(), at.height());
        b->SetTextSize(12);
        b->SetCaption(QString::fromUtf8(caption));
        return b;
    };
    auto label = [this](const char* name, fw::GroupBox* group, QRect at, const char* text) {
        auto* l = add<fw::Label>(name, group);
        l->SetBounds(at.x(), at.y(), at.width(), at.height());
        l->SetTextAlign(fw::Label::AlignRight);
        l->SetText(QString::fromUtf8(text));
        return l;
    };
    auto field = [this](const char* name, fw::GroupBox* group, QRect at) {
        auto* f = add<fw::TextField>(name, group);
        f->SetBounds(at.x(), at.y(), at.width(), at.height());
        return f;
    };

    GroupBox2 = add<fw::GroupBox>("GroupBox2");
    GroupBox2->SetBounds(329, 344, 441, 44);
    BtnValid = button("BtnValid", GroupBox2, {566, 353, 117, 24}, "Valider");
    BtnValid->Action = [this] { BtnValid_Action(); };
    BtnQuit = button("BtnQuit", GroupBox2, {437, 353, 117, 24}, "Quitter");
    BtnQuit->Action = [this] { BtnQuit_Action(); };

    GroupBox1 = add<fw::GroupBox>("GroupBox1");
    GroupBox1->SetBounds(21, 293, 297, 95);
    BtnRen = button("BtnRen", GroupBox1, {181, 346, 125, 24}, "Renommer");
    BtnRen->SetDefault(true);
    BtnRen->Action = [this] { BtnRen_Action(); };
    BtnNewSite = button("BtnNewSite", GroupBox1, {181, 308, 125, 24}, "Nouveau Site");
    BtnNewSite->Action = [this] { BtnNewSite_Action(); };
    BtnDel = button("BtnDel", GroupBox1, {30, 346, 130, 24}, "Supprimer");
    BtnDel->Action = [this] { BtnDel_Action(); };
    BtnNewDossier = button("BtnNewDossier", GroupBox1, {30, 308, 131, 24}, "Nouveau Dossier");
    BtnNewDossier->SetHelpTag(QString::fromUtf8("Création d'un nouveau dossier"));
    BtnNewDossier->Action = [this] { BtnNewDossier_Action(); };

    lb = add<xq_ListBox>("lb");
    lb->SetBounds(21, 40, 297, 237);
    lb->SetColumnCount(1);
    lb->SetHasHeading(false);
    lb->SetMultipleSelection(false);
    lb->SetEnableDragReorder(false);
    lb->SetScrollBarVertical(true);
    lb->SetScrollBarHorizontal(false);
    lb->ErrMsg = [this](int code) { lb_ErrMsg(code); };
    lb->DebugMsg = [this](const QString& text) { lb_DebugMsg(text); };
    lb->Change = [this] { lb_Change(); };
    lb->CellLostFocus = [this](int row, int column) { lb_CellLostFocus(row, column); };
    lb->CellKeyDown = [this](int row, int column, const QString& key) {
        return lb_CellKeyDown(row, column, key);
    };
    lb->CellBackgroundPaint = [this](fw::Graphics& g, int row, int column) {
        return lb_CellBackgroundPaint(g, row, column);
    };

    StatSel = label("StatSel", nullptr, {9, 10, 191, 21}, "Sélectionnez un Site : ");
    StatSel->SetTextAlign(fw::Label::AlignLeft);

    GrpParam = add<fw::GroupBox>("GrpParam");
    GrpParam->SetBounds(329, 27, 441, 307);
    GrpParam->SetCaption("Paramètres Connection");
    StatUser = label("StatUser", GrpParam, {338, 132, 119, 20}, "Identifiant :");
    StatComment = label("StatComment", GrpParam, {338, 232, 119, 20}, "Commentaire :");
    ChIdent = field("ChIdent", GrpParam, {462, 131, 298, 22});
    ChIdent->LostFocus = [this] { ChIdent_LostFocus(); };
    StatPassword = label("StatPassword", GrpParam, {338, 165, 119, 20}, "Mot de Passe :");
    ChMdp = field("ChMdp", GrpParam, {462, 164, 298, 22});
    ChMdp->SetPassword(true);
    ChMdp->LostFocus = [this] { ChMdp_LostFocus(); };
    ChDirectory = field("ChDirectory", GrpParam, {462, 198, 298, 22});
    ChDirectory->SetVisible(false);
    ChDirectory->LostFocus = [this] { ChDirectory_LostFocus(); };
    StatRep = label("StatRep", GrpParam, {338, 199, 119, 20}, "Répertoire :");
    StatRep->SetVisible(false);
    ChCommentaire = field("ChCommentaire", GrpParam, {462, 231, 300, 85});
    ChCommentaire->KeyDown = [this](const QString& key) { return ChCommentaire_KeyDown(key); };
    ChCommentaire->LostFocus = [this] { ChCommentaire_LostFocus(); };

    ChHote = field("ChHote", nullptr, {462, 64, 196, 22});
    ChHote->LostFocus = [this] { ChHote_LostFocus(); };
    StatHote = label("StatHote", nullptr, {345, 65, 112, 20}, "Serveur HTTP://");
    StatType = label("StatType", nullptr, {338, 96, 119, 20}, "Type de Serveur :");
    TypeSite = add<fw::PopupMenu>("TypeSite");
    TypeSite->SetBounds(462, 95, 298, 24);
    TypeSite->SetInitialValue("HTTP - Recommandé pour PIWIGO\rFTP - File Transfert Protocole");
    TypeSite->SetListIndex(0); // before its handler: the design selection runs none
    TypeSite->Change = [this] { TypeSite_Change(); };
    PortField = field("PortField", nullptr, {707, 64, 53, 22});
    PortField->SetTextSize(13);
    PortField->SetText("21");
    PortField->LostFocus = [this] { PortField_LostFocus(); };
    StaticPort = label("StaticPort", nullptr, {642, 64, 55, 22}, "Port:");
    StaticPort->SetTextSize(13);
    StaticPort->SetBold(true);
}

void WGestionnaireSite::Event_Open() {
    App().ChangeLangage(*this);
    SetTitle(App().Dico("KMsgGestionnaire", "Gestionnaire de Sites - ") +
             FichierPreference::AppliComposeTitre());
    // Validate too stays off until a site is selected: an empty tree selects nothing.
    for (fw::Control* c : std::initializer_list<fw::Control*>{ChDirectory, ChHote, ChIdent, ChMdp, BtnDel,
                                                              BtnRen, BtnNewSite, TypeSite, BtnValid})
        c->SetEnabled(false);
    readSites();
    PLegacyImported = true;
    RecupOldFile(LegacySites::kWebFolder, 0);
    RecupOldFile(LegacySites::kFtpFolder, 1);
    // The last imported site was selected before its record was filled: show it now, so
    // that a Validate stores what the site holds.
    lb_Change();
}

// Closed by its close box while no other window is open, the program has nothing left
// to show: it ends, saving nothing, as the Quit menu item does.
void WGestionnaireSite::Event_Close() {
    if (!PValidated && !fw::Quitting() && fw::WindowCount() <= 1) fw::Quit();
}

void WGestionnaireSite::readSites() {
    auto file = SitesFile::File();
    const SitesFile::Content content = file ? SitesFile::Read(*file) : SitesFile::Content{};
    PReadFailed = content.status == SitesFile::Content::Unreadable;
    if (content.status == SitesFile::Content::Missing) {
        // Nothing is written until the first save.
        lb->Append("Mes Sites", true);
        lb->SetDefaultRowHeight(20);
        lb->SetRowPicture(lb->GetNodeRow(lb->GetLastAddedNode()), imgreseau());
        lb->SetListIndex(0);
        return;
    }
    if (PReadFailed) {
        fw::MsgBox("Erreur lecture fichier compte");
        lb->SetListIndex(-1);
    }
    for (const xq_LBNodePtr& entry : content.entries) {
        lb->Append(entry);
        if (!entry->IsContainer()) lb->SetRowPicture(lb->GetNodeRow(entry), imgreseau());
        fw::backgroundTask();
    }
    lb->ExpandAll(); // the sites' rows come with their pictures
    lb->SetListIndex(0);
    lb->SetDefaultRowHeight(20);
}
