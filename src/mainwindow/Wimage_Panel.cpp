// The page "Infos": the shown photo's name, comment, author, date, camera, pixel size and
// file size, filled from its record; the four editable fields saved back into the record
// they were filled from, and nowhere else; the date picked with the calendar.
#include "core/App.h"
#include "dialogs/frmCalendar.h"
#include "mainwindow/ChampFichier.h"
#include "mainwindow/ClChampImage.h"
#include "mainwindow/MyFile_LBNodeArray.h"
#include "mainwindow/PhotoPreview.h"
#include "mainwindow/Wimage.h"

namespace {
// The file's length in kilobytes of 1000 bytes, rounded up: 1001 bytes read "2 ko".
QString kilobytes(const fw::FolderItemPtr& file) {
    const qint64 bytes = file ? file->Length() : 0;
    return QString::number((bytes + 999) / 1000) + " ko";
}

QString pixelSize(const QSize& size) {
    return QString::number(size.width()) + "x" + QString::number(size.height());
}
} // namespace

void Wimage::MRedess() {
    // The fields now hold the values of the shown photo, or of none.
    PanelIndex = ListeIndexSelect > 0 ? ListeIndexSelect : -1;
    // A photo being opened is the one shown before, and an export asked for then waits no
    // more; a preview under way is of the options changed last, still wanted for a photo.
    opening_ = nullptr;
    previewAfterOpening_ = false;
    exportWaiting_ = false;
    if (ListeIndexSelect < 1) {
        stopPreview();
        ChImage->MOuvrir(nullptr);
        PImage = nullptr;
        ChNewName->SetText("");
        LibSizeFile->SetText("");
        LibSizePhoto->SetText("");
        ChNewTag->SetText("");
        ChNewComment->SetText("");
        FieldAuthor->SetText("");
        FieldCreateDate->SetText("");
    } else {
        const MyFile_LBNodePtr photo = App().PPListeFichiers->GetNode(ListeIndexSelect);
        ChNewName->SetText(photo->NewName);
        ChNewComment->SetText(photo->NewComment);
        FieldAuthor->SetText(photo->NewAuthor);
        FieldCreateDate->SetText(photo->NewDate);
        LibModel->SetText(photo->Model);
        // The file's header tells its size, also of a photo too large to be decoded at all;
        // nothing of it is decoded here.
        const fw::Picture::Probe probe =
            photo->NodeFolder ? fw::Picture::ProbeFile(*photo->NodeFolder) : fw::Picture::Probe();
        const QString tooLargeNote =
            probe.tooLarge ? " " + App().Dico("KPhotoTropGrande", "(trop grande pour être ouverte)")
                           : QString();
        if (photo->Width.isEmpty()) {
            if (!probe.size.isEmpty()) {
                LibSizePhoto->SetText(pixelSize(probe.size) + tooLargeNote);
                LibSizeFile->SetText(kilobytes(photo->NodeFolder));
            } else {
                // A photo that cannot be read has no sizes: none of the photo shown before.
                LibSizePhoto->SetText("");
                LibSizeFile->SetText("");
            }
        } else {
            LibSizePhoto->SetText(photo->Width + " x " + photo->Height + tooLargeNote);
            LibSizeFile->SetText(kilobytes(photo->NodeFolder));
        }
        // Without a size in the metadata, the page "Pré-Visu" shows the photo unprocessed
        // until a preview is computed; on that page the photo is previewed. A large photo
        // is decoded only where its preview is seen: elsewhere a click on it costs no
        // decoding. Either comes when it is made; what the well showed of another photo
        // goes at once.
        const bool preVisu = TabPanel1->Value() == PagePreVisu;
        if (photo->Width.isEmpty() || preVisu) {
            ChImage->MOuvrir(nullptr);
            openShownPhoto(photo->NodeFolder, preVisu, preVisu);
        }
    }
    BtMoins->SetEnabled(ListeIndexSelect > 0);
    CheckWatermark->SetEnabled(BtMoins->Enabled());
    MEnableSaisie();
    MCalcPhoto();
}

void Wimage::Do_SauveSaisie() {
    // Only into the photo the fields were filled from: after "Sélectionner Tout" the
    // emptied fields belong to none, and a shown photo that changed without a refill of
    // the panel does not receive another photo's texts.
    MyFile_LBNodeArray& list = *App().PPListeFichiers;
    if (PanelIndex < 1 || PanelIndex > list.Count()) return;
    const MyFile_LBNodePtr photo = list.GetNode(PanelIndex);
    photo->NewName = ChNewName->Text();
    photo->NewComment = ChNewComment->Text();
    photo->NewAuthor = FieldAuthor->Text();
    photo->NewDate = FieldCreateDate->Text();
}

void Wimage::PushButtonCalendar_Action() {
    const std::shared_ptr<frmCalendar> picker = frmCalendar::Instance();
    picker->ShowModal();
    const fw::Date& picked = picker->now;
    if (picked.Year() == 1900) return; // cancelled
    const auto twoDigits = [](int n) { return QString("%1").arg(n, 2, 10, QChar('0')); };
    FieldCreateDate->SetText(twoDigits(picked.Day()) + "/" + twoDigits(picked.Month()) + "/" +
                             QString::number(picked.Year()));
    FieldCreateDate->Refresh();
    Do_SauveSaisie();
}
