// The export: the preview of the shown photo written to a JPEG file the user names.
#include "core/App.h"
#include "core/FileTypeSets.h"
#include "framework/Application.h"
#include "framework/Dialogs.h"
#include "framework/base/Testing.h"
#include "mainwindow/ChampFichier.h"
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
    const fw::FolderItemPtr file = dialog.ShowSave();
    if (!file) return;
    // Written whole or not at all: a failed write leaves any earlier file as it was.
    if (!PImageResult->SaveAsJPEG(*file, MQualiteExport(SLQualite->Value())))
        fw::MsgBox(App().Dico("KSaufOff", "Sauvegarde plantée !"));
}
