// The site manager's ends: validating the selected site, which becomes the program's
// chosen site, and quitting; the save of the sites file, and the import and removal of
// the legacy site folders.
#include "core/App.h"
#include "framework/Application.h"
#include "framework/Implicit.h"
#include "framework/base/EventLoop.h"
#include "framework/base/Testing.h"
#include "sites/LegacySites.h"
#include "sites/SiteFields.h"
#include "sites/SitesFile.h"
#include "sites/WGestionnaireSite.h"

void WGestionnaireSite::BtnValid_Action() {
    const xq_LBNodePtr node = lb->GetNodeAtRow(lb->ListIndex());
    if (!node || node->IsContainer()) return; // only a site can be chosen
    node->Commentaire = SiteFields::Stored(ChCommentaire->Text());
    node->Directory = SiteFields::Stored(ChDirectory->Text());
    node->baseUrl = SiteFields::Stored(ChHote->Text());
    node->Identifiant = SiteFields::Stored(ChIdent->Text());
    node->Mdp = ChMdp->Text();
    node->TypeSite = TypeSite->ListIndex() == 1 ? 1 : 0;
    node->Port = SiteFields::Stored(PortField->Text());
    SauvegardeListeSite(); // a failure is reported there; the site is chosen all the same

    // The chosen site comes from the controls as typed. It is set before the
    // preferences are written: that makes the main window, whose title shows it.
    VemarixApp& app = App();
    app.PPBase_Directory = ChDirectory->Text();
    app.PPbase_BaseUrl = ChHote->Text();
    app.PPBase_Port = PortField->Text();
    app.PPBase_User = ChIdent->Text();
    app.PPBase_Password = ChMdp->Text();
    app.PPBase_TypeSite = node->TypeSite;
    app.MPrefEcritureXuWeb();
    PValidated = true;
    Close();
    if (fw::WindowPtr main = fw::ImplicitInstance("Wimage"))
        main->Show();
    else if (fw::WindowCount() == 0)
        fw::Quit(); // no window is left to go on with
}

void WGestionnaireSite::BtnQuit_Action() {
    if (!App().MsgQuitAppli()) return;
    saveBeforeQuitting();
    fw::Quit(0);
}

void WGestionnaireSite::saveBeforeQuitting() {
    if (std::exchange(PSavedForQuit, true)) return;
    // What is being typed is kept as leaving the field would keep it.
    storeFocusedField();
    SauvegardeListeSite();
    App().MPrefEcritureEnQuittant();
}

bool WGestionnaireSite::SauvegardeListeSite() {
    const xq_LBNodePtr root = lb->GetRoot();
    // An empty tree over a file that could not be read: that file stays as it is.
    if (root->CountChildren() == 0 && PReadFailed) return false;
    auto file = SitesFile::File();
    QStringList lost;
    if (!file || !SitesFile::Write(*file, *root, PReadFailed, &lost)) {
        fw::MsgBox(App().Dico("KerrSaufOff", "Pb de sauvegarde !"));
        return false;
    }
    PReadFailed = false;
    // Only a password that came in unchecked can be written empty here.
    PLostPasswords << lost;
    tellLostPasswords();
    // The legacy folders go only once the file holds all their sites.
    if (PLegacyImported) {
        LegacySites::Remove(LegacySites::Folder(LegacySites::kWebFolder));
        LegacySites::Remove(LegacySites::Folder(LegacySites::kFtpFolder));
    }
    return true;
}

void WGestionnaireSite::RecupOldFile(const QString& folderName, int type) {
    auto folder = LegacySites::Folder(folderName);
    if (!folder || !folder->Directory()) return;
    const int count = folder->Count();
    for (int i = 1; i <= count; ++i) {
        auto item = folder->Item(i);
        if (!item || !item->Exists() || item->Name().startsWith('.')) continue;
        // A folder or an unreadable file is no site: nothing is added for it.
        const xq_LBNodePtr site = LegacySites::ReadSite(*item, type);
        if (!site) continue;
        dropUnstorablePassword(site);
        lb->SetListIndex(0);
        if (!AddSite(site->name)) {
            PLegacyImported = false; // the folders stay until a tree takes their sites
            continue;
        }
        const xq_LBNodePtr added = lb->GetLastAddedNode();
        added->Identifiant = site->Identifiant;
        added->baseUrl = site->baseUrl;
        added->Directory = site->Directory;
        added->Mdp = site->Mdp;
        added->TypeSite = site->TypeSite;
        fw::backgroundTask();
    }
}

void WGestionnaireSite::dropUnstorablePassword(const xq_LBNodePtr& site) {
    if (!site || SitesFile::PasswordStorable(site->Mdp)) return;
    site->Mdp.clear();
    if (!PLostPasswords.contains(site->name)) PLostPasswords << site->name;
    if (site == PShownNode) ChMdp->SetText(QString());
}

void WGestionnaireSite::tellLostPasswords() {
    if (PLostPasswords.isEmpty()) return;
    fw::MsgBox(App().Dico("KMsgMdpEfface",
                          "Mot de passe effacé : il contenait un caractère qui ne peut pas être enregistré. "
                          "Site : ") +
               PLostPasswords.join(", "));
    PLostPasswords.clear();
}
