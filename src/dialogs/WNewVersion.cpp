/*
 * Builds the update notice and fills it from the application's update check. Opening the window,
 * the button for a new check and MOuvrir each run MContrlDerVersion, which picks the message and
 * its colour and passes the reply text to MTraitReponse. That method empties the list and fills it
 * anew, so a repeated check replaces the earlier entries.
 */
#include "dialogs/WNewVersion.h"

#include "core/App.h"
#include "core/FichierPreference.h"
#include "framework/base/EventLoop.h"
#include "framework/base/Text.h"

void WNewVersion::Layout() {
    Describe(
        {.size = {412, 366}, .title = "Recherche mise à jour", .maximizeButton = false, .resizeable = false});
}

void WNewVersion::CreateControls() {
    _CreateControls0();
}

void WNewVersion::_CreateControls0() {
    StatVersion = add<fw::Label>(
        {.name = "StatVersion", .at = {20, 14, 225, 20}, .text = "Votre version actuelle :", .size = 12});
    ChApplic = add<fw::Label>({.name = "ChApplic",
                               .at = {20, 38, 361, 40},
                               .text = "Label:",
                               .font = "Arial",
                               .size = 30,
                               .bold = true});
    ChApplic->SetTextAlign(fw::Label::AlignCenter);
    ChMess = add<fw::Label>({.name = "ChMess",
                             .at = {6, 105, 397, 45},
                             .text = "CONTROLE INTERNET EN ATTENTE DE REPONSE !",
                             .size = 14});
    ChMess->SetMultiline(true);
    ChMess->SetTextAlign(fw::Label::AlignCenter);
    GrpApplication = add<fw::GroupBox>({.name = "GrpApplication",
                                        .at = {14, 145, 384, 157},
                                        .text = "Autres applications à chercher sur le site",
                                        .size = 12});
    LBApplic = add<fw::ListBox>(
        {.name = "LBApplic", .parent = GrpApplication, .at = {21, 173, 370, 117}, .size = 12});
    LBApplic->SetColumnCount(3);
    LBApplic->SetHasHeading(true);
    LBApplic->SetColumnWidths("48%,20%,33%");
    LBApplic->SetInitialValue("Application\tVersion\tDate");
    BtnNewControle = add<fw::PushButton>(
        {.name = "BtnNewControle", .at = {55, 328, 154, 24}, .text = "Nouveau Contrôle", .size = 12});
    BtnSortir =
        add<fw::PushButton>({.name = "BtnSortir", .at = {227, 328, 154, 24}, .text = "Sortir", .size = 12});
    Timer1 = add<fw::TimerControl>({.name = "Timer1"});
    // The period is in milliseconds and the timer fires once, so a window hidden after that is not
    // closed by it.
    Timer1->SetPeriod(20000);
    Timer1->SetMode(fw::Timer::ModeSingle);

    LBApplic->SortColumn = [this](int column) { return LBApplic_SortColumn(column); };
    BtnNewControle->Action = [this] { BtnNewControle_Action(); };
    Timer1->Action = [this] { Timer1_Action(); };
    BtnSortir->Action = [this] { BtnSortir_Action(); };
}

// A heading click neither sorts the rows nor leaves a heading marked.
bool WNewVersion::LBApplic_SortColumn(int) {
    LBApplic->SetSortedColumn(-1);
    return true;
}

void WNewVersion::BtnNewControle_Action() {
    MContrlDerVersion();
}

void WNewVersion::Timer1_Action() {
    if (!Visible()) Close();
}

void WNewVersion::BtnSortir_Action() {
    Close();
}

void WNewVersion::Event_Open() {
    App().ChangeLangage(*this);
    ChApplic->SetText(FichierPreference::AppliComposeTitre());
    MContrlDerVersion();
}

void WNewVersion::MOuvrir() {
    Show();
    MContrlDerVersion();
    if (!Visible()) Close();
}

void WNewVersion::MContrlDerVersion() {
    QString reply;
    bool answered = false;
    const bool newer = App().MTestNewVersion(reply, &answered);
    // The window may have been closed while the check waited.
    if (!IsOpen()) return;
    // The missing answer is tested first, so newer counts only when the check got through.
    // answered starts as false, so a check that leaves it alone is reported as a failure.
    if (!answered) {
        ChMess->SetTextColor(QColor(0, 0, 0));
        ChMess->SetText(App().Dico("KErrVersion", "Impossible de vérifier la version") + QChar(13));
    } else if (newer) {
        ChMess->SetTextColor(QColor(255, 0, 0));
        ChMess->SetText(App().Dico("KMsgNewVer", "UNE NOUVELLE VERSION EST DISPONIBLE : ") + QChar(13));
    } else {
        ChMess->SetTextColor(QColor(0, 0, 0));
        ChMess->SetText(App().Dico("KMsgLastVer", "VOUS AVEZ LA DERNIERE VERSION !") + QChar(13));
    }
    // Called for the list it fills; the returned name and version are not used here. An empty
    // reply still clears the rows of the check before.
    MTraitReponse(reply);
    Show();
    BtnNewControle->SetEnabled(true);
}

QString WNewVersion::MTraitReponse(const QString& reply) {
    const QString own = MExtractLeNom(App().LongVersion());
    QString text = reply;
    // CR LF pairs go before single LFs, as otherwise one pair would turn into two CRs and add an
    // empty piece.
    text.replace("\r\n", "\r").replace('\n', '\r');
    LBApplic->DeleteAllRows();
    QString result;
    for (const QString& line : text.split('\r')) {
        if (!line.isEmpty()) {
            const QString name = fw::NthField(line, ";", 1);
            const QString version = fw::NthField(line, ";", 2);
            LBApplic->AddRow(QStringList{name, version, fw::NthField(line, ";", 3)});
            // own still ends in the blank that MExtractLeNom leaves, hence the blank added to
            // name. With "Viewer 2.1" as the long version, the line "Viewer;2.2;May" gives "Viewer
            // 2.2"; if several lines match, the last one wins.
            if (fw::Equals(own, name + " ")) result = name + " " + version;
        }
        fw::backgroundTask();
    }
    return result;
}

// Cuts by length, so the blanks inside the name survive. "Viewer Pro 2.1" has 14 characters and
// its last word 3, which leaves the first 11, "Viewer Pro "; a text without a blank gives the
// empty text.
QString WNewVersion::MExtractLeNom(const QString& text) {
    const QString last = text.split(' ').last();
    return text.left(text.size() - last.size());
}
