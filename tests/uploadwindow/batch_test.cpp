// The upload batch: the selected photos prepared and sent one after the other into the
// selected category with the checked tags and the gallery's form of their date; the
// window held while it runs; a progress window for each chunk and for nothing else.
#include "UploadBatchFixture.h"

#include "framework/Implicit.h"
#include "gallery/UploadProgress.h"
#include "mainwindow/MyFile_LBNodeArray.h"
#include "preparation/ModulePrepPhoto.h"
#include "uploadwindow/ProgressWindowHttp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace {

// The window's progress window, watched: the label it shows as each chunk starts.
struct WatchedProgress : UploadProgress {
    // Shared with the socket object: the tests pass in the PProgress it already holds, then put
    // this watcher in its place. Each override forwards to `real`, so the window's own progress
    // keeps doing the work.
    std::shared_ptr<UploadProgress> real;
    // One entry for each Open call, in order, so an index here can be compared with the same index
    // in the list of chunk requests.
    QStringList labels;
    // May be left empty. Open tests it first, because calling an empty std::function throws.
    std::function<void(const QString& label)> opening; // runs before each chunk is read
    explicit WatchedProgress(std::shared_ptr<UploadProgress> real) : real(std::move(real)) {}
    // The order matters: `opening` runs while the previous state still stands, then the real Open
    // puts the window up, and only then can its label be read.
    void Open(const QString& file) override {
        if (opening) opening(file);
        real->Open(file);
        auto shown = ProgressWindowHttp::Existing();
        // A missing or hidden window adds a marker instead of adding nothing, so the labels that
        // follow keep their positions and the comparison fails at the right chunk.
        labels << (shown && shown->widget()->isVisible() ? shown->file->Text() : QString("<not shown>"));
    }
    bool IsOpen() override { return real->IsOpen(); }
    void Close() override { real->Close(); }
    int Bar() override { return real->Bar(); }
    void SetBar(int value) override { real->SetBar(value); }
    QString Status() override { return real->Status(); }
    void SetStatus(const QString& text) override { real->SetStatus(text); }
};

// Counts every progress window that shows, whatever opened it.
struct ProgressShows : QObject {
    int count = 0;
    // A filter on the application object sees events before the filters of the receiving widget,
    // so a progress window is counted without knowing beforehand which object will open it.
    ProgressShows() { qApp->installEventFilter(this); }
    ~ProgressShows() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* e) override {
        // Show events of other windows arrive here too. Only the one whose receiver is the current
        // progress window's own widget counts.
        if (e->type() == QEvent::Show)
            if (auto p = ProgressWindowHttp::Existing(); p && watched == p->widget()) ++count;
        // False lets the event go on to its receiver. True would swallow it and change the
        // behaviour being watched.
        return false;
    }
};

QString md5Of(const fw::FolderItemPtr& file) {
    // A file that cannot be opened gives an empty string, not a test failure here. The failure
    // then shows in the comparison made by the caller.
    QFile f(file->NativePath());
    return f.open(QIODevice::ReadOnly) ? md5Hex(f.readAll()) : QString();
}

// Writes `bytes` into the file at `offset`, as another program writing it would.
void overwrite(const fw::FolderItemPtr& file, qint64 offset, const QByteArray& bytes) {
    QFile f(file->NativePath());
    // ReadWrite keeps the present content, whereas WriteOnly alone would truncate the file. A
    // failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The offset decides the effect: at the file's current size the write appends, below it the
    // write replaces bytes in place.
    ASSERT_TRUE(f.seek(offset));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

} // namespace

TEST_F(UploadBatch, TheSelectedPhotosReachTheGalleryInTheChosenCategoryWithTheCheckedTags) {
    const int voyages = peer->addCategory("Voyages");
    peer->addCategory("Famille");
    for (int i = 1; i <= 9; ++i)
        peer->addTag(QString("tag%1").arg(i));
    main->addTag("tag4", 4, true);
    main->addTag("tag7", 7, false);
    main->addTag("tag9", 9, true);
    main->CheckHighResol->SetValue(true);
    // Photos 2 and 4 of five are selected. The gaps separate a photo's position in the list from
    // its position in the batch: photo 4 must be announced as 2 / 2, not as 4 / 5.
    addPhoto(1, false);
    addPhoto(2, true, "25/12/2009", "Noël en famille", "Marie");
    addPhoto(3, false);
    addPhoto(4, true);
    addPhoto(5, false);

    // Made before the window's first use, so a progress window shown during its login or its
    // loading of categories would be counted as well.
    ProgressShows shows;
    auto w = WXuPOST::Instance();
    auto progress = std::make_shared<WatchedProgress>(w->MyHTTPsock->PProgress);
    w->MyHTTPsock->PProgress = progress;
    EXPECT_EQ(shows.count, 0) << "no progress window for the login and the categories";
    w->Listbox1->SetListIndex(rowOf(*w, QString::number(voyages)));
    // Drops the requests recorded while the window opened, so that the chunk list read further
    // down belongs to this batch alone.
    peer->forgetRecords();
    // Push returns once the batch is over, so the results can be read straight away without
    // running an event loop.
    w->BtnTransfertFile->Push();

    // ASSERT rather than EXPECT, because the next lines index the list. Entries are in batch order
    // from 0: sent[0] is photo 2 and sent[1] is photo 4.
    ASSERT_EQ(sender->sent.size(), 2);
    const Sent& second = sender->sent[0];
    const Sent& fourth = sender->sent[1];
    EXPECT_EQ(second.caption, "Transfert  1 / 2  Photos");
    EXPECT_EQ(fourth.caption, "Transfert  2 / 2  Photos");
    EXPECT_EQ(second.name, "photo2");
    // Day/month/year becomes year-month-day: 25/12/2009 gives 2009-12-25.
    EXPECT_EQ(second.date, "2009-12-25");
    // The ids of the two checked tags, joined by a comma. tag7 was added unchecked and is left
    // out.
    EXPECT_EQ(second.tagIds, "4,9");
    EXPECT_EQ(second.comment, "Noël en famille");
    EXPECT_EQ(second.author, "Marie");
    EXPECT_EQ(fourth.date, "");
    // These values were noted for each photo as it reached the sender. They cannot be read from
    // the window now, since the end of the batch has already restored it.
    for (const Sent& s : sender->sent) {
        EXPECT_EQ(s.buttons, "0 0 0") << "while the batch runs";
        EXPECT_TRUE(s.waitCursor);
        EXPECT_TRUE(s.closeRefused);
    }
    EXPECT_EQ(messages, QStringList{"Opération de transfert des Photos Terminée"});
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(w->PGExec->Value(), 0);
    EXPECT_EQ(w->MouseCursor(), fw::Window::StandardPointer);
    EXPECT_EQ(buttons(*w), "1 1 1");
    EXPECT_EQ(w->BtnTransfertFile->Caption(), "Transfert  2 / 2  Photos") << "the last count stays";

    const QJsonArray images = peer->images();
    ASSERT_EQ(images.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QJsonObject image = images[i].toObject();
        const Sent& s = sender->sent[i];
        EXPECT_EQ(image["file"].toString(), s.name + ".jpg");
        EXPECT_EQ(image["categories"].toArray(), QJsonArray{voyages});
        EXPECT_EQ(image["tags"].toArray(), (QJsonArray{4, 9}));
        const QJsonObject chunks = image["chunk_md5"].toObject();
        EXPECT_EQ(chunks["file"].toString(), md5Hex(s.web.bytes)) << s.name.toStdString();
        EXPECT_EQ(chunks["thumb"].toString(), md5Hex(s.thumb.bytes)) << s.name.toStdString();
        EXPECT_EQ(chunks["high"].toString(), md5Hex(s.high.bytes)) << s.name.toStdString();
        // With the high-resolution copy sent, the photo's registered sum is that of the copy, not
        // that of the web photo.
        EXPECT_EQ(image["md5"].toString(), md5Hex(s.high.bytes)) << s.name.toStdString();
    }
    const QJsonObject first = images[0].toObject();
    EXPECT_EQ(first["date_creation"].toString(), "2009-12-25");
    EXPECT_EQ(first["comment"].toString(), "Noël en famille");
    EXPECT_EQ(first["author"].toString(), "Marie");

    // One progress window for each chunk, showing that chunk's label, and none for the
    // other requests.
    const auto chunks = requests("pwg.images.addChunk");
    // Each of these files fits in one chunk: 2 photos x 3 kinds = 6 requests, so 6 windows and 6
    // labels.
    EXPECT_EQ(chunks.size(), 6) << "file, thumb and high of two photos";
    EXPECT_EQ(shows.count, chunks.size());
    ASSERT_EQ(progress->labels.size(), chunks.size());
    // The label starts with the high-resolution copy's sum even for a chunk of type `file`: the
    // sum identifies the photo, and the type tells its files apart.
    EXPECT_EQ(progress->labels[0], md5Hex(second.high.bytes) + "-file-1.block");
    for (int i = 0; i < chunks.size(); ++i)
        EXPECT_EQ(progress->labels[i], field(chunks[i], "original_sum") + "-" + field(chunks[i], "type") +
                                           "-" + field(chunks[i], "position") + ".block");
    EXPECT_EQ(ProgressWindowHttp::Existing(), nullptr);
}

TEST_F(UploadBatch, TheDateGoesOnlyInTheGallerysFormAndTheTagsAreThoseCheckedAsTheBatchStarts) {
    // This test judges only what the sender was given; it reads no image or request from the
    // gallery.
    sender->forward = false;
    // Only the first entry has two digits, two digits and four digits between slashes. The others
    // each miss that in one way: empty, year first, single digits, short year, letters, a trailing
    // space. They must give an empty date, not a guess.
    const QStringList dates = {"25/12/2009", "",           "2009-12-25", "1/2/2009",
                               "25/12/09",   "aa/bb/cccc", "25/12/2009 "};
    for (int i = 0; i < dates.size(); ++i)
        addPhoto(i + 1, true, dates[i]);
    main->addTag("tag4", 4, true);
    main->addTag("tag9", 9, false);
    auto w = openWithCategory(peer->addCategory("Voyages"));
    // Once the first photo is handed on, the user checks other tags and edits a date.
    sender->before = [&](int photo) {
        if (photo != 1) return;
        main->ListboxTag->SetCellCheck(0, 0, false);
        main->ListboxTag->SetCellCheck(1, 0, true);
        // Photo 3 is dates[2], expected to stay empty below. If the batch read dates as it went,
        // this edit would give 2003-02-01 instead.
        App().PPListeFichiers->GetNode(3)->NewDate = "01/02/2003";
    };
    w->BtnTransfertFile->Push();
    // The later batches must run with the checks as the test sets them; the hook would check tag9
    // again.
    sender->before = nullptr;
    ASSERT_EQ(sender->sent.size(), dates.size());
    EXPECT_EQ(sender->sent[0].date, "2009-12-25");
    for (int i = 1; i < dates.size(); ++i)
        EXPECT_EQ(sender->sent[i].date, "") << dates[i].toStdString();
    // The hook left only tag9 checked after the first photo, yet all seven photos carry 4: the
    // tags are read once, at the start.
    for (const Sent& s : sender->sent)
        EXPECT_EQ(s.tagIds, "4") << s.name.toStdString();

    // Without checked tags, or without a main window, no tag ids.
    sender->sent.clear();
    // Row 1 is tag9, the only tag the hook left checked, so nothing is checked from here on.
    main->ListboxTag->SetCellCheck(1, 0, false);
    w->BtnTransfertFile->Push();
    main->Close();
    w->BtnTransfertFile->Push();
    // The list was cleared after the first batch, so it holds two batches of seven: index 0 opens
    // the one without checked tags, index 7 the one run after the main window closed.
    ASSERT_EQ(sender->sent.size(), 2 * dates.size());
    EXPECT_EQ(sender->sent[0].tagIds, "");
    EXPECT_EQ(sender->sent[dates.size()].tagIds, "");
    EXPECT_EQ(fw::ExistingInstance("Wimage"), nullptr) << "no main window is made for the question";
}

TEST_F(UploadBatch, NoSelectedPhotoBeepsWithAMessageAndSendsNothing) {
    addPhoto(1, false);
    auto w = WXuPOST::Instance();
    peer->forgetRecords();
    w->BtnTransfertFile->Push();
    EXPECT_EQ(messages, QStringList{"Pas de fichier à traiter !"});
    EXPECT_TRUE(sender->sent.isEmpty());
    // The records were cleared after the window opened, so an empty list means the button caused
    // no request at all.
    EXPECT_TRUE(peer->methods().isEmpty());
    // The caption keeps its opening text: with nothing to send, no count replaces it.
    EXPECT_EQ(w->BtnTransfertFile->Caption(), "Transférer Photos");
    EXPECT_EQ(buttons(*w), "1 1 1");
}

TEST_F(UploadBatch, AFailedChunkIsReportedAndTheWindowIsRestoredAfterTheBatch) {
    addPhoto(1, true);
    addPhoto(2, true);
    auto w = openWithCategory(peer->addCategory("Voyages"));
    // Without a count or a field filter, the fault strikes a single chunk request, the first one.
    // Photo 1 is lost and photo 2 goes through, hence one image at the end.
    peer->misbehave("error-status", "pwg.images.addChunk");
    w->BtnTransfertFile->Push();
    ASSERT_EQ(sender->sent.size(), 2) << "the batch goes on with the next photo";
    // The failure is told twice: at once with its cause, under the upload name photo1.jpg, then in
    // the closing list under DSC_1.jpg. The list replaces the message that announces a finished
    // transfer.
    EXPECT_EQ(messages, (QStringList{"Erreur de transmission : HTTP 500  photo1.jpg",
                                     "Photos non transférées : DSC_1.jpg"}));
    EXPECT_EQ(peer->images().size(), 1);
    EXPECT_EQ(w->PGExec->Value(), 0);
    EXPECT_EQ(w->MouseCursor(), fw::Window::StandardPointer);
    EXPECT_EQ(buttons(*w), "1 1 1");
    EXPECT_TRUE(w->IsOpen());
}

TEST_F(UploadBatch, OnlyRealCategoriesAreTargetsAndWithoutOneNothingIsSent) {
    addPhoto(1, true);
    const int seven = peer->addCategory("Sept");
    auto w = WXuPOST::Instance();
    ASSERT_EQ(w->Listbox1->ListIndex(), 0) << "the window opens on the root row";
    peer->forgetRecords();
    w->BtnTransfertFile->Push();
    EXPECT_EQ(messages, QStringList{"Sélectionnez au moins une catégorie"});
    EXPECT_TRUE(peer->methods().isEmpty());
    EXPECT_TRUE(sender->sent.isEmpty()) << "nothing is prepared either";
    EXPECT_EQ(buttons(*w), "1 1 1");

    messages.clear();
    // Adds the category's row to the selection without clearing the root row, so that two rows are
    // selected for the second try.
    w->Listbox1->SetSelected(rowOf(*w, QString::number(seven)), true);
    ASSERT_TRUE(w->Listbox1->Selected(0));
    w->BtnTransfertFile->Push();
    EXPECT_EQ(messages, QStringList{"Opération de transfert des Photos Terminée"});
    // value(0) gives a default entry when no request was made, so a missing request fails the
    // comparison instead of reading past the end. The root row must add nothing to the field.
    EXPECT_EQ(field(requests("pwg.images.add").value(0), "categories"), QString::number(seven));
    ASSERT_EQ(peer->images().size(), 1);
    EXPECT_EQ(peer->images()[0].toObject()["categories"].toArray(), QJsonArray{seven});
}

TEST_F(UploadBatch, APhotoWhoseChunkWasDroppedIsNotRegisteredAndTheLastMessageNamesIt) {
    // With this box checked the source file itself is cut into chunks, so the large photo needs a
    // second one for the fault to hit.
    main->CheckHighResol->SetValue(true);
    addPhoto(1, true);
    const QString second = addLargePhoto(2);
    addPhoto(3, true);
    QFile file(second);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_GT(file.size(), 150000) << "two chunks at least";
    // The fault is tied to this sum and to position 2, so it can strike only the second photo's
    // second chunk. The other two photos pass untouched.
    const QString sum = md5Hex(file.readAll());
    auto w = openWithCategory(peer->addCategory("Voyages"));
    // libcurl sends a request again once when a connection it reused closes without a
    // reply: the peer closes twice.
    peer->misbehave("close", "pwg.images.addChunk", 2,
                    {{"fields", QJsonObject{{"original_sum", sum}, {"position", "2"}}}});
    w->BtnTransfertFile->Push();

    ASSERT_EQ(sender->sent.size(), 3);
    EXPECT_EQ(messages, (QStringList{"Erreur de transmission : Erreur de Réception N°:52  photo2.jpg",
                                     "Photos non transférées : DSC_2.jpg"}));
    // A chunk that fails while the gallery still answers is told through `messages`, and the batch
    // goes on. `errors` stays empty.
    EXPECT_TRUE(errors.isEmpty());
    const QJsonArray images = peer->images();
    ASSERT_EQ(images.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QJsonObject image = images[i].toObject();
        // The gallery holds two images for three prepared photos: image 0 is sent[0] and image 1
        // is sent[2], since sent[1] was dropped.
        const Sent& s = sender->sent[i == 0 ? 0 : 2];
        EXPECT_EQ(image["kept_md5"].toString(), md5Hex(s.high.bytes)) << "the whole file";
        EXPECT_EQ(image["chunk_md5"].toObject()["file"].toString(), md5Hex(s.web.bytes));
        EXPECT_NE(image["md5"].toString(), sum);
    }
}

TEST_F(UploadBatch, ASessionTheGalleryDroppedBetweenTwoPhotosIsOpenedAgainSilently) {
    addPhoto(1, true);
    addPhoto(2, true);
    auto w = openWithCategory(peer->addCategory("Voyages"));
    // The hook runs between photos, after the first is registered, so the second one's first
    // request meets a session that no longer exists.
    sender->before = [this](int photo) {
        if (photo == 2) peer->expireSessions();
    };
    peer->forgetRecords();
    w->BtnTransfertFile->Push();
    EXPECT_EQ(messages, QStringList{"Opération de transfert des Photos Terminée"});
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(peer->images().size(), 2);
    // The login made when the window opened was removed from the records. This one is the
    // reopening, done once and not for each refused request.
    EXPECT_EQ(peer->methods().count("pwg.session.login"), 1);
}

TEST_F(UploadBatch, ASessionThatCannotBeOpenedAgainStopsTheBatchWithOneMessage) {
    addPhoto(1, true);
    addPhoto(2, true);
    addPhoto(3, true);
    auto w = openWithCategory(peer->addCategory("Voyages"));
    // Both halves are needed: expiry alone would be mended by a new login, as the previous test
    // shows, and the refusal makes that login fail.
    sender->before = [this](int photo) {
        if (photo != 2) return;
        peer->expireSessions();
        peer->misbehave("refuse", "pwg.session.login");
    };
    w->BtnTransfertFile->Push();
    EXPECT_EQ(sender->sent.size(), 2) << "the third photo is not even prepared";
    // Cause and list share one message, parted by a line break. DSC_3.jpg is named although it was
    // never tried: the list holds what did not reach the gallery, not only what failed.
    EXPECT_EQ(messages, QStringList{"Erreur des paramètres de Connexion\n"
                                    "Photos non transférées : DSC_2.jpg, DSC_3.jpg"});
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(peer->images().size(), 1);
    EXPECT_EQ(buttons(*w), "1 1 1");

    // The next batch logs in first.
    messages.clear();
    for (int p = 1; p <= 3; ++p)
        App().PPListeFichiers->GetNode(p)->Selected = p == 3;
    // Cleared so that the hook cannot expire the session or refuse the login again during the
    // second batch.
    sender->before = nullptr;
    w->BtnTransfertFile->Push();
    EXPECT_EQ(messages, QStringList{"Opération de transfert des Photos Terminée"});
    // One image from the first batch and one from this one, which had only the third photo
    // selected.
    EXPECT_EQ(peer->images().size(), 2);
}

TEST_F(UploadBatch, APhotoThePreparationCouldNotMakeIsNamedInTheLastMessage) {
    addPhoto(1, true);
    addPhoto(2, true);
    QFile broken(App().PPListeFichiers->GetNode(1)->NodeFolder->NativePath());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("not a picture");
    // Closing flushes the buffered text to disk before the batch reads the file.
    broken.close();
    auto w = openWithCategory(peer->addCategory("Voyages"));
    w->BtnTransfertFile->Push();
    // The unreadable photo never reaches the sender, so the only entry is the second photo.
    EXPECT_EQ(sender->sent.size(), 1);
    // Only the last message is checked, which leaves room for others from the preparation before
    // it.
    EXPECT_EQ(messages.last(), "Photos non transférées : DSC_1.jpg");
    EXPECT_EQ(peer->images().size(), 1);
}

TEST_F(UploadBatch, APNGPhotoWithItsHighResolutionCopyIsKeptAsAPNG) {
    peer = GalleryPeer::Start({"--version", "17.0"});
    ASSERT_TRUE(peer);
    // The new peer has its own address. The base URL must follow before the window is opened, or
    // the window would talk to the earlier one.
    App().PPbase_BaseUrl = peer->url();
    main->CheckHighResol->SetValue(true);
    QImage image(40, 30, QImage::Format_ARGB32);
    // Alpha 128 makes the pixels half transparent, which JPEG cannot store. A copy passed through
    // JPEG could not come back with the same bytes.
    image.fill(QColor(10, 200, 30, 128));
    const QString path = temp.path() + "/photos/dessin.png";
    // QImage::save does not create missing folders, so the folder has to exist first.
    QDir().mkpath(temp.path() + "/photos");
    ASSERT_TRUE(image.save(path, "PNG"));
    auto photo = std::make_shared<MyFile_LBNode>();
    photo->NodeFolder = fw::FolderItem::FromPath(path);
    photo->NewName = "dessin.png";
    photo->Selected = true;
    App().PPListeFichiers->Append(photo);

    auto w = openWithCategory(peer->addCategory("Dessins"));
    w->BtnTransfertFile->Push();
    EXPECT_EQ(messages, QStringList{"Opération de transfert des Photos Terminée"});
    ASSERT_EQ(peer->images().size(), 1);
    const QJsonObject stored = peer->images()[0].toObject();
    EXPECT_EQ(stored["file"].toString(), "dessin.png");
    // The stored file must equal the source byte for byte, which excludes decoding and saving it
    // again on the way.
    EXPECT_EQ(stored["kept_md5"].toString(), md5Of(photo->NodeFolder)) << "the source's bytes";
    ASSERT_EQ(sender->sent.size(), 1);
    EXPECT_EQ(sender->sent[0].high.file->Name(), "ORG_dessin.png");
    EXPECT_EQ(sender->sent[0].web.file->Name(), "dessin.png.jpg") << "the web photo is a JPEG";
}

TEST_F(UploadBatch, AGalleryThatStopsAfterTheThirdOfTenPhotosEndsTheBatchWithOneErrorAndOneList) {
    for (int i = 1; i <= 10; ++i)
        addPhoto(i, true);
    auto w = openWithCategory(peer->addCategory("Voyages"));
    // The fault waits for the registration whose original_sum is this one, the sum of the source
    // file, so the first two photos are registered normally.
    const QString third = md5Of(App().PPListeFichiers->GetNode(3)->NodeFolder);
    peer->misbehave("stop", "pwg.images.add", 1, {{"fields", QJsonObject{{"original_sum", third}}}});
    // -1 stands for no message yet. It differs from 0, which would mean that the list came before
    // the error.
    qsizetype errorsBeforeLast = -1;
    onMessage = [&](const QString&) { errorsBeforeLast = errors.size(); };
    w->BtnTransfertFile->Push();

    // One error for the whole batch, although seven photos are lost: the batch ends at the first
    // one instead of repeating the cause for each.
    EXPECT_EQ(errors, QStringList{"Module HTTP / Erreur de Réception N°:7"});
    EXPECT_EQ(errorsBeforeLast, 1) << "the cause comes before the list";
    // The third photo is registered before the gallery stops, so the list starts at the fourth,
    // the one whose sending failed, and adds the six never tried: 3 + 7 = 10.
    EXPECT_EQ(messages, QStringList{"Photos non transférées : DSC_4.jpg, DSC_5.jpg, DSC_6.jpg, DSC_7.jpg, "
                                    "DSC_8.jpg, DSC_9.jpg, DSC_10.jpg"});
    EXPECT_EQ(sender->sent.size(), 4) << "no photo is tried after the fourth";
    EXPECT_EQ(w->PGExec->Value(), 0);
    EXPECT_EQ(w->MouseCursor(), fw::Window::StandardPointer);
    EXPECT_EQ(buttons(*w), "1 1 1");
    EXPECT_TRUE(w->IsOpen());
    const QJsonArray images = peer->images();
    ASSERT_EQ(images.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QString name = QString("photo%1.jpg").arg(i + 1);
        const QJsonObject image = images[i].toObject();
        EXPECT_EQ(image["file"].toString(), name);
        // No high-resolution copy is sent here, so the file the gallery keeps is the web photo.
        EXPECT_EQ(image["kept_md5"].toString(), md5Hex(sender->sent[i].web.bytes)) << "the whole file";
        EXPECT_EQ(image["chunk_md5"].toObject()["thumb"].toString(), md5Hex(sender->sent[i].thumb.bytes));
    }
}

TEST_F(UploadBatch, AGalleryGoneInTheMiddleOfAPhotosChunksLeavesItUnregisteredAndNamed) {
    main->CheckHighResol->SetValue(true); // the copy sent whole takes several chunks
    addPhoto(1, true);
    const QString second = addLargePhoto(2);
    addPhoto(3, true);
    QFile file(second);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // As the filter of the fault, this sum makes the gallery disappear when the second photo's
    // first chunk has already arrived.
    const QString sum = md5Hex(file.readAll());
    auto w = openWithCategory(peer->addCategory("Voyages"));
    peer->misbehave("down", "pwg.images.addChunk", 1,
                    {{"fields", QJsonObject{{"original_sum", sum}, {"position", "2"}}}});
    w->BtnTransfertFile->Push();

    EXPECT_EQ(messages, QStringList{"Photos non transférées : DSC_2.jpg, DSC_3.jpg"});
    ASSERT_EQ(errors.size(), 1);
    // Only the start is compared; the number that follows is left open.
    EXPECT_TRUE(errors[0].startsWith("Module HTTP / Erreur de Réception N°:")) << errors[0].toStdString();
    // The third photo is named in the list without having been prepared: losing the gallery ends
    // the batch, unlike a single dropped chunk.
    EXPECT_EQ(sender->sent.size(), 2);
    EXPECT_EQ(ProgressWindowHttp::Existing(), nullptr);
    const QJsonArray images = peer->images();
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images[0].toObject()["file"].toString(), "photo1.jpg");
    EXPECT_EQ(requests("pwg.images.add").size(), 1) << "the second photo is not registered";
}

TEST_F(UploadBatch, AGalleryThatRefusesOnePhotosChunkLetsTheBatchGoOnAndNamesOnlyThatPhoto) {
    for (int i = 1; i <= 5; ++i)
        addPhoto(i, true);
    auto w = openWithCategory(peer->addCategory("Voyages"));
    const QString third = md5Of(App().PPListeFichiers->GetNode(3)->NodeFolder);
    // Tied to the third photo's sum and to type `file`, so its web photo is refused and the other
    // four photos are not concerned.
    peer->misbehave("refuse", "pwg.images.addChunk", 1,
                    {{"fields", QJsonObject{{"original_sum", third}, {"type", "file"}}}});
    w->BtnTransfertFile->Push();

    // The gallery did answer, so this is a refusal of one photo and not a lost connection: nothing
    // goes to `errors` and the batch continues.
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(messages, (QStringList{"Erreur de transmission : 1002  photo3.jpg Invalid parameters",
                                     "Photos non transférées : DSC_3.jpg"}));
    EXPECT_EQ(sender->sent.size(), 5);
    QStringList held;
    for (const QJsonValue& image : peer->images())
        held << image.toObject()["file"].toString();
    EXPECT_EQ(held, (QStringList{"photo1.jpg", "photo2.jpg", "photo4.jpg", "photo5.jpg"}));
}

TEST_F(UploadBatch, FilesWrittenAgainAfterTheirPreparationAreRegisteredWithTheSumsOfTheBytesSent) {
    main->CheckHighResol->SetValue(true);
    addPhoto(1, true);
    addPhoto(2, true);
    auto w = openWithCategory(peer->addCategory("Voyages"));
    // Between the preparation and the sending, something else writes the work folder's
    // files: the first photo's high-resolution copy, the second one's web photo.
    sender->before = [this](int photo) {
        // The photo number counts from 1 and the list from 0. The entry is already there when the
        // hook runs, so it can be changed before the photo is sent.
        Sent& s = sender->sent[photo - 1];
        // A reference, so that the new snapshot assigned below lands in the recorded entry and not
        // in a local copy.
        FileSnapshot& written = photo == 1 ? s.high : s.web;
        // The offset is the current size, so the 13 bytes are appended and the file grows.
        overwrite(written.file, QFileInfo(written.file->NativePath()).size(), "written again");
        // Taken again after the write: the checks below compare with the bytes really sent, and
        // the old snapshot would hold those from the preparation.
        written = FileSnapshot(written.file);
    };
    w->BtnTransfertFile->Push();

    EXPECT_EQ(messages, QStringList{"Opération de transfert des Photos Terminée"});
    const QJsonArray images = peer->images();
    ASSERT_EQ(images.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const Sent& s = sender->sent[i];
        const std::string name = s.name.toStdString();
        const QJsonObject image = images[i].toObject();
        const QJsonObject joined = image["chunk_md5"].toObject(), sums = image["sums"].toObject();
        EXPECT_EQ(image["md5"].toString(), md5Hex(s.high.bytes)) << name;
        EXPECT_EQ(joined["high"].toString(), md5Hex(s.high.bytes)) << name;
        EXPECT_EQ(joined["file"].toString(), md5Hex(s.web.bytes)) << name;
        // For each kind, the sum stored with the photo must equal the sum of its joined chunks,
        // including the file that changed.
        for (const char* kind : {"file", "thumb", "high"})
            EXPECT_EQ(sums[kind].toString(), joined[kind].toString()) << name << " " << kind;
    }
}

TEST_F(UploadBatch, ACopyWrittenWhileItsChunksAreSentIsNotRegisteredAndIsNamed) {
    main->CheckHighResol->SetValue(true);
    addPhoto(1, true);
    addLargePhoto(2);
    auto w = openWithCategory(peer->addCategory("Voyages"));
    auto progress = std::make_shared<WatchedProgress>(w->MyHTTPsock->PProgress);
    w->MyHTTPsock->PProgress = progress;
    QString copy;
    // Once the first chunk of the second photo's copy was read, the rest of the copy changes.
    progress->opening = [&](const QString& label) {
        // The first photo sends a chunk with the same ending, so the number of prepared photos is
        // needed to pick out the second one.
        if (!label.endsWith("-high-1.block") || sender->sent.size() != 2) return;
        // Kept for the expected message below, which names the file by its full path in the work
        // folder.
        copy = sender->sent[1].high.file->NativePath();
        // Bytes 150000 to 150999 become x, past the start of the file, so the copy no longer
        // matches its earlier sum.
        overwrite(sender->sent[1].high.file, 150000, QByteArray(1000, 'x'));
    };
    w->BtnTransfertFile->Push();

    EXPECT_EQ(messages,
              (QStringList{"Lecture impossible du fichier " + copy, "Photos non transférées : DSC_2.jpg"}));
    EXPECT_TRUE(errors.isEmpty());
    ASSERT_EQ(peer->images().size(), 1);
    EXPECT_EQ(peer->images()[0].toObject()["file"].toString(), "photo1.jpg");
    // The one registration is that of photo 1. For photo 2 the chunks already sent stay without
    // one.
    EXPECT_EQ(requests("pwg.images.add").size(), 1) << "the second photo is not registered";
}
