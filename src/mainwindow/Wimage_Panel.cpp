// The page "Infos": the shown photo's name, comment, author, date, camera, pixel size and
// file size, filled from its record; the four editable fields saved back into the record
// they were filled from, and nowhere else; the date picked with the calendar.
#include "core/App.h"
#include "dialogs/frmCalendar.h"
#include "mainwindow/ChampFichier.h"
#include "mainwindow/ClChampImage.h"
#include "mainwindow/MyFile_LBNodeArray.h"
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
    if (ListeIndexSelect < 1) {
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
        // A photo too large to be decoded at all still has its size in its header.
        const bool tooLarge = photo->NodeFolder && fw::Picture::TooLarge(*photo->NodeFolder);
        const QString tooLargeNote =
            tooLarge ? " " + App().Dico("KPhotoTropGrande", "(trop grande pour être ouverte)") : QString();
        if (photo->Width.isEmpty()) {
            // No size in the metadata: the file's header tells it, and the page "Pré-Visu"
            // shows the photo unprocessed until a preview is computed.
            // A large photo is decoded only where its preview is seen: on the page
            // "Pré-Visu", below; elsewhere a click on it costs no decoding.
            PImage = openShownPhoto(photo->NodeFolder, TabPanel1->Value() == PagePreVisu);
            PImageTemp = PImage;
            ChImage->MOuvrir(PImage);
            const QSize size = photo->NodeFolder ? previewDecode_.FullSize(*photo->NodeFolder) : QSize();
            if (!size.isEmpty()) {
                LibSizePhoto->SetText(pixelSize(size) + tooLargeNote);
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
        if (TabPanel1->Value() == PagePreVisu) {
            PImage = openShownPhoto(photo->NodeFolder); // the decode just made is reused
            PImageTemp = PImage;
            mPrevisu();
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
