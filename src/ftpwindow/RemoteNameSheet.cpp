/*
 * Runs the part common to the sheets that ask for a remote name. Each change of the field passes
 * the trimmed text to EnableFor, where the derived sheet decides on the buttons. OK checks that
 * text against the window's rows, then the session, and calls the derived Send. PWXuFTP must be
 * set before OK is pressed; without it OK merely closes the sheet.
 */
#include "ftpwindow/RemoteNameSheet.h"

#include "core/App.h"
#include "framework/base/Testing.h"
#include "framework/base/Text.h"
#include "ftpwindow/FileListRows.h"
#include "ftpwindow/WXuFTP.h"

RemoteNameSheet::RemoteNameSheet(const QString& title, const QString& takenText)
    : myTitle(title), myTakenText(takenText) {}

void RemoteNameSheet::Layout() {
    Describe({.frame = Sheet, .size = {268, 113}, .title = myTitle, .resizeable = false});
}

void RemoteNameSheet::CreateControls() {
    ChNomDossier = add<fw::TextField>({.name = "ChNomDossier", .at = {20, 39, 228, 24}});
    ChNomDossier->SetBorder(true);
    ChNomDossier->SetLimitText(30);
    BtnCancel = add<fw::PushButton>({.name = "BtnCancel", .at = {76, 73, 80, 24}, .text = "Annuler"});
    BtnCancel->SetCancel(true);
    // Starts disabled because the field is still empty and no text change has reached EnableFor.
    BtnOK = add<fw::PushButton>({.name = "BtnOK", .at = {168, 73, 80, 24}, .text = "OK", .enabled = false});
    BtnOK->SetDefault(true);

    ChNomDossier->KeyDown = [this](const QString& key) { return ChNomDossier_KeyDown(key); };
    ChNomDossier->TextChanged = [this] { ChNomDossier_TextChange(); };
    BtnCancel->Action = [this] { BtnCancel_Action(); };
    BtnOK->Action = [this] { BtnOK_Action(); };
}

void RemoteNameSheet::Event_Open() {
    App().ChangeLangage(*this);
}

QString RemoteNameSheet::EnteredName() const {
    return ChNomDossier->Text().trimmed();
}

// Characters that would make the name a path, or that some servers refuse in names.
bool RemoteNameSheet::ChNomDossier_KeyDown(const QString& key) {
    return fw::IsPathSeparator(key);
}

void RemoteNameSheet::ChNomDossier_TextChange() {
    EnableFor(EnteredName());
}

// The list is read now: it may have been listed again while the sheet was open.
void RemoteNameSheet::BtnOK_Action() {
    const QString entered = EnteredName();
    // Send relies on these tests: the derived sheets use PWXuFTP there without checking it.
    if (PWXuFTP && FileListRows::Lists(*PWXuFTP->FileList, entered))
        fw::MsgBox(App().Dico("KFileExist", myTakenText));
    else if (PWXuFTP && PWXuFTP->CheckSessionReady())
        Send(entered);
    // Reached after a refusal too, so trying another name means opening the sheet again.
    Close();
}

void RemoteNameSheet::BtnCancel_Action() {
    Close();
}
