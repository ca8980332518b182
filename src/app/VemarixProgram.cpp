#include "app/VemarixProgram.h"

#include "core/FichierPreference.h"
#include "framework/Application.h"
#include "framework/base/Streams.h"
#include "framework/base/Testing.h"
#include "framework/base/Text.h"
#include "mainwindow/MyFile_LBNodeArray.h"
#include "preparation/ModulePrepPhoto.h"
#include "preparation/WatermarkSettings.h"

namespace {
// A stored "NIL", in any letter case, counts as absent.
QString orDefault(const QString& value, const QString& fallback) {
    return fw::Equals(value, "NIL") ? fallback : value;
}
} // namespace

void VemarixProgram::Event_Open() {
    if (!PRunLock) {
        auto folder = FichierPreference::GetRepDico();
        PRunLock = std::make_unique<fw::RunLock>(*folder->Child("VEmarixMac.lock"));
    }
    if (PRunLock->HeldByAnother()) {
        // No dictionary is read either: the message is the French text.
        fw::MsgBox(Dico("KDejaOuvert", "Le programme est déjà ouvert."));
        fw::Quit(1);
        return;
    }
    // A lock that cannot be had (a data folder the user may not write, a full disk) does
    // not stop the program: it starts as it would without one, and its saves tell when
    // they fail. Only with the lock held may what an earlier run left unfinished go.
    if (PRunLock->Held()) fw::RemoveUnfinishedFiles(*FichierPreference::GetRepDico());
    DicoLang = std::make_shared<fw::Dictionary>();
    PPListeFichiers = std::make_shared<MyFile_LBNodeArray>();
    FichierPreference::PrefLecture();
    // Each thumbnail setting falls back to its own default, so a missing key never
    // reaches the windows as the text "NIL".
    PPRedPrefix = orDefault(FichierPreference::PrefItemLecture("PPRedPrefix", "NIL"), "TN-");
    PPRedTail = orDefault(FichierPreference::PrefItemLecture("PPRedTail", "NIL"), "128");
    PPRedDossier = orDefault(FichierPreference::PrefItemLecture("PPRedDossier", "NIL"), "thumbnail");
    PPRedBtRadio = orDefault(FichierPreference::PrefItemLecture("PPRedBtRadio", "NIL"), "1");
    PPBtPreview = orDefault(FichierPreference::PrefItemLecture("PPBtPreview", "NIL"), "False");
    PPrefLang = orDefault(FichierPreference::PrefItemLecture("PPRefLang", "NIL"), "French");
    LoadDictionnary(PPrefLang);
    ChangeMenuItemLang("MnFile");
    ChangeMenuItemLang("MnEdit");
    ChangeMenuItemLang("MnAide");
    PPWprefAuthor = FichierPreference::PrefItemLecture("PPWprefAuthor", "");
    // "Copyright" marks the photos with what the watermark window shows until it is confirmed.
    PPLacard = std::make_shared<fw::Dictionary>();
    ModulePrepPhoto::WatermarkSettings::Defaults().Write(*PPLacard);
    PMadeWorkFolder = ModulePrepPhoto::Do_InitPChildRep();
}

void VemarixProgram::Event_Close() {
    // Without the lock, a work folder this run did not make may be another copy's.
    if (PRunLock && (PRunLock->Held() || (!PRunLock->HeldByAnother() && PMadeWorkFolder)))
        ModulePrepPhoto::RemoveWorkFolder();
}
