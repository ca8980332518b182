// The export: the preview of the shown photo written to a JPEG file the user names.
#include "core/App.h"
#include "core/FileTypeSets.h"
#include "framework/Application.h"
#include "framework/Dialogs.h"
#include "framework/base/Testing.h"
#include "mainwindow/ChampFichier.h"
#include "mainwindow/MyFile_LBNodeArray.h"
#include "mainwindow/Wimage.h"

int Wimage::MQualiteExport(int slider) {
    return int(slider * 1024 / 100.0);
}

void Wimage::Do_Export() {
    // The toolbar's buttons take no focus: what was typed in the panel is saved first.
    Do_SauveSaisie();
    // The file holds the shown photo, also when another was previewed last: when its
    // preview is still to be made, the export goes on once it is.
    exportWaiting_ = false;
    if (previewShownPhoto()) {
        exportWaiting_ = true;
        return;
    }
    exportPreview();
}

// The folder the save dialog opens in: that of the last export in this run, else the
// user's pictures folder (the home folder when there is none). Never the photo's own
// folder, where the name proposed may be the photo's own.
static fw::FolderItemPtr exportFolder() {
    for (const fw::FolderItemPtr& folder : {App().PPDossierExport, fw::SpecialFolder::Pictures()})
        if (folder && folder->Directory()) return folder;
    return fw::SpecialFolder::Home();
}

bool Wimage::isPhotoOfTheList(const fw::FolderItem& file) const {
    if (previewedFile_ && file.SameFile(*previewedFile_)) return true;
    const auto& list = App().PPListeFichiers;
    for (int i = 1; list && i <= list->Count(); ++i)
        if (const fw::FolderItemPtr photo = list->GetFolder(i); photo && file.SameFile(*photo)) return true;
    return false;
}

void Wimage::exportPreview() {
    if (!PImageResult) {
        fw::Beep();
        return;
    }
    fw::FileDialog dialog;
    dialog.ActionButtonCaption = "Exporter";
    dialog.CancelButtonCaption = "Annuler";
    dialog.Filter = TypeIMAGE::Jpeg ? TypeIMAGE::Jpeg->Name : QStringLiteral("jpeg");
    dialog.PromptText = "Exporter l'image sous...";
    dialog.SuggestedFileName = ChNewName->Text();
    dialog.InitialDirectory = exportFolder();
    // A photo of the list may be the only whole copy of it: the export never replaces one.
    dialog.Refusal = [this](const fw::FolderItem& chosen) {
        return isPhotoOfTheList(chosen)
                   ? App().Dico("KMsgPhotoDeLaListe",
                                "Ce fichier est une photo de la liste : choisissez un autre nom.")
                   : QString();
    };
    const fw::FolderItemPtr file = dialog.ShowSave();
    if (!file) return;
    // Written whole or not at all: a failed write leaves any earlier file as it was.
    if (!PImageResult->SaveAsJPEG(*file, MQualiteExport(SLQualite->Value()))) {
        fw::MsgBox(App().Dico("KSaufOff", "Sauvegarde plantée !"));
        return;
    }
    App().PPDossierExport = file->Parent();
}
