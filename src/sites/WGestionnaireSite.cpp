/*
 * Builds the site manager window, binds its events and fills its tree at opening. The controls
 * must exist before Event_Open runs, since opening disables some of them, loads the saved entries,
 * adds the legacy sites and only then refreshes the fields. Each bound event forwards to a member
 * function, so the tree and the fields meet in the record of the selected entry. Closing without a
 * validation goes through the same save as quitting. PReadFailed and PLegacyImported record how
 * the loading went.
 */
#include "sites/WGestionnaireSite.h"

#include "core/App.h"
#include "core/FichierPreference.h"
#include "core/MenuImage.h"
#include "core/ResourcePictures.h"
#include "dialogs/WNewVersion.h"
#include "framework/Application.h"
#include "framework/base/EventLoop.h"
#include "framework/base/Testing.h"
#include "sites/LegacySites.h"
#include "sites/SitesFile.h"

// The size is fixed because every control is placed by absolute coordinates: the right-hand boxes
// end at x = 329 + 441 = 770, within the width of 781.
void WGestionnaireSite::Layout() {
    Describe({.size = {781, 408},
              .title = "Gestionnaires de Sites - VemarixMac",
              .placement = PlacementMainScreen,
              .resizeable = false});
    SetMenuBar(MenuImage::Instance());
}

// Creates the controls first and binds their handlers last, so no handler can run while a control
// it uses is still null. A child's position counts from the window, not from its parent: BtnValid
// at (566, 353) lies inside GroupBox2, which starts at (329, 344).
void WGestionnaireSite::CreateControls() {
    GroupBox2 = add<fw::GroupBox>({.name = "GroupBox2", .at = {329, 344, 441, 44}});
    BtnValid = add<fw::PushButton>(
        {.name = "BtnValid", .parent = GroupBox2, .at = {566, 353, 117, 24}, .text = "Valider", .size = 12});
    BtnQuit = add<fw::PushButton>(
        {.name = "BtnQuit", .parent = GroupBox2, .at = {437, 353, 117, 24}, .text = "Quitter", .size = 12});
    GroupBox1 = add<fw::GroupBox>({.name = "GroupBox1", .at = {21, 293, 297, 95}});
    BtnRen = add<fw::PushButton>(
        {.name = "BtnRen", .parent = GroupBox1, .at = {181, 346, 125, 24}, .text = "Renommer", .size = 12});
    // Return presses Rename unless something takes the key first; the connection fields do,
    // through connectionFieldKeyDown.
    BtnRen->SetDefault(true);
    BtnNewSite = add<fw::PushButton>({.name = "BtnNewSite",
                                      .parent = GroupBox1,
                                      .at = {181, 308, 125, 24},
                                      .text = "Nouveau Site",
                                      .size = 12});
    BtnDel = add<fw::PushButton>(
        {.name = "BtnDel", .parent = GroupBox1, .at = {30, 346, 130, 24}, .text = "Supprimer", .size = 12});
    BtnNewDossier = add<fw::PushButton>({.name = "BtnNewDossier",
                                         .parent = GroupBox1,
                                         .at = {30, 308, 131, 24},
                                         .text = "Nouveau Dossier",
                                         .help = "Création d'un nouveau dossier",
                                         .size = 12});
    lb = add<xq_ListBox>({.name = "lb", .at = {21, 40, 297, 237}});
    lb->SetScrollBarVertical(true);
    StatSel = add<fw::Label>({.name = "StatSel", .at = {9, 10, 191, 21}, .text = "Sélectionnez un Site : "});
    StatSel->SetTextAlign(fw::Label::AlignLeft);
    GrpParam =
        add<fw::GroupBox>({.name = "GrpParam", .at = {329, 27, 441, 307}, .text = "Paramètres Connection"});
    StatUser = add<fw::Label>(
        {.name = "StatUser", .parent = GrpParam, .at = {338, 132, 119, 20}, .text = "Identifiant :"});
    StatComment = add<fw::Label>(
        {.name = "StatComment", .parent = GrpParam, .at = {338, 232, 119, 20}, .text = "Commentaire :"});
    ChIdent = add<fw::TextField>({.name = "ChIdent", .parent = GrpParam, .at = {462, 131, 298, 22}});
    StatPassword = add<fw::Label>(
        {.name = "StatPassword", .parent = GrpParam, .at = {338, 165, 119, 20}, .text = "Mot de Passe :"});
    ChMdp = add<fw::TextField>({.name = "ChMdp", .parent = GrpParam, .at = {462, 164, 298, 22}});
    ChMdp->SetPassword(true);
    ChMdp->SetLimitText(999); // the most the sites file's scrambled form holds
    // The remote folder and its label start hidden to match the web type selected below;
    // TypeSite_Change shows them for a type other than 0.
    ChDirectory = add<fw::TextField>(
        {.name = "ChDirectory", .parent = GrpParam, .at = {462, 198, 298, 22}, .visible = false});
    StatRep = add<fw::Label>({.name = "StatRep",
                              .parent = GrpParam,
                              .at = {338, 199, 119, 20},
                              .text = "Répertoire :",
                              .visible = false});
    // One line, drawn as tall as the comment box of the layout.
    ChCommentaire =
        add<fw::TextField>({.name = "ChCommentaire", .parent = GrpParam, .at = {462, 231, 300, 85}});
    ChHote = add<fw::TextField>({.name = "ChHote", .at = {462, 64, 196, 22}});
    StatHote = add<fw::Label>({.name = "StatHote", .at = {345, 65, 112, 20}, .text = "Serveur HTTP://"});
    StatType = add<fw::Label>({.name = "StatType", .at = {338, 96, 119, 20}, .text = "Type de Serveur :"});
    // The order of the two choices matters: the list index is stored as the record's type, so 0
    // must stay the web service and 1 FTP.
    TypeSite = add<fw::PopupMenu>({.name = "TypeSite",
                                   .at = {462, 95, 298, 24},
                                   .text = "HTTP - Recommandé pour PIWIGO\rFTP - File Transfert Protocole"});
    TypeSite->SetListIndex(0); // before its handler is bound: the design selection runs none
    // The same default that lb_Change shows for an entry whose port is empty.
    PortField = add<fw::TextField>({.name = "PortField", .at = {707, 64, 53, 22}, .text = "21", .size = 13});
    StaticPort = add<fw::Label>(
        {.name = "StaticPort", .at = {642, 64, 55, 22}, .text = "Port:", .size = 13, .bold = true});
    for (fw::Label* l : {StatUser, StatComment, StatPassword, StatRep, StatHote, StatType, StaticPort})
        l->SetTextAlign(fw::Label::AlignRight);

    BtnValid->Action = [this] { BtnValid_Action(); };
    BtnQuit->Action = [this] { BtnQuit_Action(); };
    BtnRen->Action = [this] { BtnRen_Action(); };
    BtnNewSite->Action = [this] { BtnNewSite_Action(); };
    BtnDel->Action = [this] { BtnDel_Action(); };
    BtnNewDossier->Action = [this] { BtnNewDossier_Action(); };
    lb->ErrMsg = [this](int code) { lb_ErrMsg(code); };
    lb->DebugMsg = [this](const QString& text) { lb_DebugMsg(text); };
    lb->Change = [this] { lb_Change(); };
    lb->CellLostFocus = [this](int row, int column) { lb_CellLostFocus(row, column); };
    // The handler's answer is passed back to the list. It is false on every path, so the key goes
    // on to end the editing, and the loss of focus that follows completes the naming.
    lb->CellKeyDown = [this](int row, int column, const QString& key) {
        return lb_CellKeyDown(row, column, key);
    };
    lb->CellBackgroundPaint = [this](fw::Graphics& g, int row, int column) {
        return lb_CellBackgroundPaint(g, row, column);
    };
    // The field is captured by value, so each handler keeps its own field after the loop. The
    // comment field is bound apart but ends in the same function.
    for (fw::TextField* f : {ChHote, ChIdent, ChMdp, ChDirectory, PortField})
        f->KeyDown = [this, f](const QString& key) { return connectionFieldKeyDown(f, key); };
    ChMdp->TextChanged = [this] { ChMdp_TextChanged(); };
    ChIdent->LostFocus = [this] { ChIdent_LostFocus(); };
    ChMdp->LostFocus = [this] { ChMdp_LostFocus(); };
    ChDirectory->LostFocus = [this] { ChDirectory_LostFocus(); };
    ChCommentaire->KeyDown = [this](const QString& key) { return ChCommentaire_KeyDown(key); };
    ChCommentaire->LostFocus = [this] { ChCommentaire_LostFocus(); };
    ChHote->LostFocus = [this] { ChHote_LostFocus(); };
    TypeSite->Change = [this] { TypeSite_Change(); };
    PortField->LostFocus = [this] { PortField_LostFocus(); };
}

// The order matters: the saved tree comes first, then the legacy sites are added to it, then the
// fields are refreshed, and the update check comes last because the window may close during it.
void WGestionnaireSite::Event_Open() {
    App().ChangeLangage(*this);
    SetTitle(App().Dico("KMsgGestionnaire", "Gestionnaire de Sites - ") +
             FichierPreference::AppliComposeTitre());
    // Validate too stays off until a site is selected: an empty tree selects nothing.
    for (fw::Control* c : std::initializer_list<fw::Control*>{ChDirectory, ChHote, ChIdent, ChMdp, BtnDel,
                                                              BtnRen, BtnNewSite, TypeSite, BtnValid})
        c->SetEnabled(false);
    readSites();
    // Set before both imports: set after them, it would claim that the tree holds every legacy
    // site whatever the imports met, and the legacy folders are removed on that condition.
    PLegacyImported = true;
    RecupOldFile(LegacySites::kWebFolder, 0);
    RecupOldFile(LegacySites::kFtpFolder, 1);
    // The last imported site was selected before its record was filled: show it now, so
    // that a Validate stores what the site holds.
    lb_Change();
    // Comes after both the reading and the imports, so one message covers the passwords dropped by
    // either.
    tellLostPasswords();
    // The reply text is the update notice's business. The check lets the event loop turn:
    // a window closed meanwhile shows no notice.
    QString reply;
    // IsOpen is asked after the check, not before, because the window can close while the check
    // runs.
    if (!App().MTestNewVersion(reply) || !IsOpen()) return;
    // The notice opens over this window, which shows once its open event is over.
    PNoticeTimer.Action = [this] {
        // Asked again because the window can also close between the opening and the timer's run.
        if (IsOpen()) WNewVersion::Instance()->MOuvrir();
    };
    PNoticeTimer.SetPeriod(0);
    PNoticeTimer.SetMode(fw::Timer::ModeSingle);
}

// Closed without a validation, by its close box or because the program quits: what the
// tree holds is kept, as the Quit button keeps it.
void WGestionnaireSite::Event_Close() {
    // A validation has already settled the tree, so only the other ways out save here. After the
    // Quit button this writes nothing twice, since saveBeforeQuitting acts once.
    if (!PValidated) saveBeforeQuitting();
}

// Three outcomes: a missing file gives one starting folder, an unreadable one gives a message, and
// a read one gives its entries.
void WGestionnaireSite::readSites() {
    auto file = SitesFile::File();
    // Without a data folder the default Content stands in, whose status is Missing, so the window
    // opens as on a first run.
    const SitesFile::Content content = file ? SitesFile::Read(*file) : SitesFile::Content{};
    PReadFailed = content.status == SitesFile::Content::Unreadable;
    if (content.status == SitesFile::Content::Missing) {
        // Nothing is written until the first save.
        lb->Append("Mes Sites", true);
        lb->SetDefaultRowHeight(20);
        lb->SetRowPicture(lb->GetNodeRow(lb->GetLastAddedNode()), imgreseau());
        // Selecting the new folder gives New site a place to add to: AddSite refuses when no row
        // is selected.
        lb->SetListIndex(0);
        return;
    }
    if (PReadFailed) {
        fw::MsgBox("Erreur lecture fichier compte");
        lb->SetListIndex(-1);
    }
    // Also reached after a failed read, with whatever entries came back.
    for (const xq_LBNodePtr& entry : content.entries) {
        dropUnstorablePassword(entry);
        // Children are numbered from 1, so the loop includes the count itself. One level is
        // enough, as folders stand only at the top. The entry itself is checked just above because
        // a site may stand there without a folder.
        for (int i = 1; i <= entry->CountChildren(); ++i) dropUnstorablePassword(entry->GetChild(i));
        lb->Append(entry);
        // The row can be looked up only once the entry is appended.
        if (!entry->IsContainer()) lb->SetRowPicture(lb->GetNodeRow(entry), imgreseau());
        fw::backgroundTask();
    }
    lb->ExpandAll(); // the sites' rows come with their pictures
    lb->SetListIndex(0);
    lb->SetDefaultRowHeight(20);
}
