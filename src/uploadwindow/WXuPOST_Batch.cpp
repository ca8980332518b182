// The upload batch: every selected photo of the photo list prepared and sent, one after
// the other, into the albums selected and with the gallery tags checked as it began, and
// the photo's date as the gallery writes it.
#include "core/App.h"
#include "core/BatchAccount.h"
#include "framework/Implicit.h"
#include "framework/base/EventLoop.h"
#include "framework/base/Testing.h"
#include "gallery/CURL.h"
#include "mainwindow/MyFile_LBNodeArray.h"
#include "mainwindow/SelectedPhotos.h"
#include "preparation/PhotoBatch.h"
#include "uploadwindow/WXuPOST.h"
#include "uploadwindow/WXuPOST_WorkScope.h"

#include <QRegularExpression>

namespace {

// The photo's DD/MM/YYYY as YYYY-MM-DD; any other form gives no date rather than a wrong one.
QString galleryDate(const QString& date) {
    static const QRegularExpression form(QStringLiteral("^([0-9]{2})/([0-9]{2})/([0-9]{4})$"));
    const QRegularExpressionMatch m = form.match(date);
    return m.hasMatch() ? m.captured(3) + "-" + m.captured(2) + "-" + m.captured(1) : QString();
}

// The decision after each photo: the gallery cannot be reached, or the session cannot be
// opened again, so every later photo would fail the same way: the batch stops, tries none
// of them, and its closing message names them.
bool StopsTheBatch(CURL::Outcome outcome) {
    return outcome == CURL::Outcome::Unreachable || outcome == CURL::Outcome::SessionLost;
}

} // namespace

void WXuPOST::Do_TraitePaquet() {
    const std::shared_ptr<MyFile_LBNodeArray> photos = App().PPListeFichiers;
    const int n = photos ? photos->CompteSelect() : 0;
    if (n < 1) {
        fw::Beep();
        fw::MsgBox(App().Dico("KNoFiles", "Pas de fichier à traiter !"));
        return;
    }
    // The albums chosen, read once: every photo goes into them, whatever the user selects in
    // the list meanwhile. The root row is no album: a photo sent into no category is
    // invisible to visitors.
    const QString categories = MyHTTPsock->FindListIDSelected();
    if (categories.isEmpty()) {
        fw::MsgBox(App().Dico("KErrNoCategory", "Sélectionnez au moins une catégorie"));
        return;
    }
    // The photos as the list has them now and everything the batch was asked, read once:
    // the main window stays live meanwhile, and may close.
    const std::vector<ModulePrepPhoto::PhotoBatch::Photo> asked = SelectedPhotos(*photos);
    ModulePrepPhoto::BatchChoices choices = ModulePrepPhoto::BatchChoices::Read();
    choices.tagIds = DoComposeListeIdTags();
    choices.categories = categories;
    QStringList notSent;
    // What stopped the batch before its end; Sent while it goes on.
    CURL::Outcome stop = CURL::Outcome::Sent;
    {
        WorkScope work(*this, &choices);
        // A session lost by an earlier batch is opened again first.
        if (!MyHTTPsock->HttpLog()) {
            MyHTTPsock->Login(App().PPBase_User, App().PPBase_Password);
            if (!MyHTTPsock->HttpLog())
                stop =
                    MyHTTPsock->ServerUnreachable() ? CURL::Outcome::Unreachable : CURL::Outcome::SessionLost;
        }
        PGExec->SetValue(1);
        PGExec->SetMaximum(n);
        // Prepared on the work queue while the ones before them are sent. Every photo goes
        // through this window, to its site, whatever site is chosen and whatever transfer
        // window opens meanwhile.
        ModulePrepPhoto::PhotoBatch batch(std::shared_ptr<ModulePrepPhoto::PhotoSender>(keepAlive(), this),
                                          StopsTheBatch(stop) ? decltype(asked){} : asked, choices);
        // A window closed by the program's end stops the batch.
        for (int p = 0; p < int(asked.size()) && IsOpen(); ++p) {
            const ModulePrepPhoto::PhotoBatch::Photo& photo = asked[size_t(p)];
            if (StopsTheBatch(stop)) {
                notSent << photo.shown;
                continue;
            }
            BtnTransfertFile->SetCaption(App().Dico("KMsgTransfert", "Transfert ") + " " +
                                         QString::number(PGExec->Value()) + " / " + QString::number(n) + " " +
                                         App().Dico("KMsgPhotos", " Photo") + "s");
            BtnTransfertFile->Refresh();
            const std::optional<ModulePrepPhoto::PreparedPhoto> prepared = batch.Take(p);
            if (!prepared || !IsOpen()) break;
            myOutcome = int(CURL::Outcome::Failed);
            if (prepared->ready)
                batch.Send(p, *prepared, choices.tagIds, photo.comment, photo.author,
                           galleryDate(photo.date));
            const auto outcome = CURL::Outcome(myOutcome);
            if (outcome != CURL::Outcome::Sent) notSent << photo.shown;
            if (StopsTheBatch(outcome)) stop = outcome;
            if (StopsTheBatch(outcome)) batch.Cancel();
            PGExec->SetValue(PGExec->Value() + 1);
            PGExec->Refresh();
        }
    }
    if (!IsOpen()) return;
    if (notSent.isEmpty()) {
        fw::MsgBox(App().Dico("KSendOK", "Opération de transfert des Photos Terminée"));
        return;
    }
    QString text = BatchAccount::NotSentMessage(notSent);
    if (stop == CURL::Outcome::SessionLost)
        text = QStringLiteral("Erreur des paramètres de Connexion") + "\n" + text;
    fw::MsgBox(text);
}

QString WXuPOST::DoComposeListeIdTags() {
    QString ids;
    // Only an open main window: none is made for the question.
    const fw::WindowPtr main = fw::ExistingInstance("Wimage");
    const fw::ListBox* tags = main ? main->control<fw::ListBox>("ListboxTag") : nullptr;
    for (int r = 0; tags && r < tags->ListCount(); ++r) {
        if (tags->CellCheck(r, 0)) {
            if (!ids.isEmpty()) ids += ",";
            ids += tags->Cell(r, 1);
        }
        fw::backgroundTask();
    }
    return ids;
}

void WXuPOST::DoSendImage(const fw::FolderItemPtr& highResolution, const fw::FolderItemPtr& webPhoto,
                          const fw::FolderItemPtr& thumbnail, const QString& name, const QString& tagIds,
                          const QString& comment, const QString& author, const QString& date,
                          const fw::FileSum& highResolutionSum) {
    myOutcome = int(MyHTTPsock->SendImage(highResolution, webPhoto, thumbnail, name, tagIds, comment, author,
                                          date, highResolutionSum));
}

void WXuPOST::SendPhoto(const fw::FolderItemPtr& highResolution, const fw::FolderItemPtr& webPhoto,
                        const fw::FolderItemPtr& thumbnail, const QString& name, const QString& tagIds,
                        const QString& comment, const QString& author, const QString& date,
                        const fw::FileSum& highResolutionSum) {
    DoSendImage(highResolution, webPhoto, thumbnail, name, tagIds, comment, author, date, highResolutionSum);
}
