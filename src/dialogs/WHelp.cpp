/*
 * Builds the about window: the program's title, a description, a picture and credits with three
 * links, which open the mail program or a web page. The controls are made first, then Event_Open
 * translates them and fills in the title. A link acts when the mouse is released, while a click on
 * the background or the button closes the window.
 */
#include "dialogs/WHelp.h"

#include "core/App.h"
#include "core/FichierPreference.h"
#include "core/ResourcePictures.h"
#include "framework/base/System.h"

// These constants are both the text shown and the target opened. The handlers use them directly,
// so a translated label would still open the same place.
const QString WHelp::kMail = QStringLiteral("k@kog.example");
const QString WHelp::kPageUrl = QStringLiteral("http://www.kog.example/");
const QString WHelp::kSiteUrl = QStringLiteral("http://www.quelbrine.example/");

namespace {
const char* const kDescription = "Écrite sur PC sous Linux, en C++ avec la bibliothèque Qt.\r"
                                 "\r"
                                 "Gratuite, fonctionne sur Mac et PC.\r"
                                 "\r"
                                 "Elle transfère vos images et fabrique les miniatures pour un site web "
                                 "ou un forum, avant tout pour la galerie Piwigo, et fait le transfert FTP.";
// The links are placed by fixed coordinates beside the second and third lines, so adding or moving
// a line here means moving them too.
const char* const kCredits = "Construite à partir des sources et librairie de :\r"
                             "\t- Kog\r"
                             "\t- Quelbrine\r"
                             "\t- Bibliothèques CURL\r"
                             "\t- Bibliothèques JSON\r"
                             "\r"
                             "© 2008-2011 LumaTrend. Tous droits réservés.";
const QColor kLinkBlue(0, 0, 255);
} // namespace

void WHelp::Layout() {
    // The controls are placed by coordinates for this size and given no locks, which suits a
    // window that cannot be resized.
    Describe({.size = {552, 371}, .minimizeButton = false, .maximizeButton = false, .resizeable = false});
}

void WHelp::CreateControls() {
    _CreateControls0();
}

void WHelp::_CreateControls0() {
    // Made without text, which Event_Open supplies. The control names matter beyond this window:
    // ChangeLangage builds its dictionary keys from them, "KBtnQuit" for the button's caption and
    // "KHelpBtnQuit" for its help tag.
    TApplic = add<fw::Label>({.name = "TApplic", .at = {15, 21, 366, 33}, .size = 16, .bold = true});
    TApplic->SetTextAlign(fw::Label::AlignCenter);
    StatHelp1 = add<fw::Label>(
        {.name = "StatHelp1", .at = {15, 58, 345, 153}, .text = QString::fromUtf8(kDescription), .size = 12});
    StatHelp1->SetMultiline(true);
    ImageWell1 = add<fw::ImageWell>({.name = "ImageWell1", .at = {380, 42, 138, 114}});
    // The picture comes from the shared cache and is nil when its file cannot be loaded.
    ImageWell1->SetImage(VemarixMac());
    StatHelp2 =
        add<fw::Label>({.name = "StatHelp2", .at = {15, 214, 492, 144}, .text = QString::fromUtf8(kCredits)});
    StatHelp2->SetMultiline(true);
    // The links lie over the credits, each beside its line.
    StatmailKog = add<fw::Label>({.name = "StatmailKog", .at = {144, 225, 133, 27}, .text = kMail});
    StatUrlmKog = add<fw::Label>({.name = "StatUrlmKog", .at = {241, 228, 227, 20}, .text = kPageUrl});
    Staturlquelbrine =
        add<fw::Label>({.name = "Staturlquelbrine", .at = {178, 244, 227, 20}, .text = kSiteUrl});
    for (fw::Label* link : {StatmailKog, StatUrlmKog, Staturlquelbrine})
        link->SetTextColor(kLinkBlue);
    // The button also lies within the credits' rectangle, which spans 15 to 507 across and 214 to
    // 358 down.
    BtnQuit = add<fw::PushButton>({.name = "BtnQuit", .at = {393, 317, 100, 26}, .text = "Quitter"});

    StatUrlmKog->MouseDown = [this](int x, int y) { return StatUrlmKog_MouseDown(x, y); };
    StatUrlmKog->MouseUp = [this](int x, int y) { StatUrlmKog_MouseUp(x, y); };
    StatmailKog->MouseUp = [this](int x, int y) { StatmailKog_MouseUp(x, y); };
    StatmailKog->MouseDown = [this](int x, int y) { return StatmailKog_MouseDown(x, y); };
    Staturlquelbrine->MouseDown = [this](int x, int y) { return Staturlquelbrine_MouseDown(x, y); };
    Staturlquelbrine->MouseUp = [this](int x, int y) { Staturlquelbrine_MouseUp(x, y); };
    BtnQuit->Action = [this] { BtnQuit_Action(); };
}

// Each link claims its press so that its release, wherever it happens, opens it.
bool WHelp::StatUrlmKog_MouseDown(int, int) {
    return true;
}
void WHelp::StatUrlmKog_MouseUp(int, int) {
    fw::ShowURL(kPageUrl);
}
void WHelp::StatmailKog_MouseUp(int, int) {
    // The prefix is added here so that the label shows the bare address.
    fw::ShowURL("mailto:" + kMail);
}
bool WHelp::StatmailKog_MouseDown(int, int) {
    return true;
}
bool WHelp::Staturlquelbrine_MouseDown(int, int) {
    return true;
}
void WHelp::Staturlquelbrine_MouseUp(int, int) {
    fw::ShowURL(kSiteUrl);
}

void WHelp::BtnQuit_Action() {
    Close();
}

// A click on the background closes the window, on its release.
bool WHelp::Event_MouseDown(int, int) {
    return true;
}
// The position is ignored, so the release closes the window wherever it happens.
void WHelp::Event_MouseUp(int, int) {
    Close();
}

void WHelp::Event_Open() {
    // Translation comes first: it also looks up a text for TApplic, which the composed title then
    // replaces.
    App().ChangeLangage(*this);
    TApplic->SetText(FichierPreference::AppliComposeTitre());
    SetTitle(FichierPreference::AppliComposeTitre());
}
