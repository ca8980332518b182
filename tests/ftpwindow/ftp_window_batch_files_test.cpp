// The server gets the pictures each batch prepared: the preparations of a batch stopped by
// "Annuler", which go on on their own, change nothing of what the next batch sends, photos
// named like another photo's prepared files each send their own, and the batch asks after
// the temporary and aside files of its uploads only where the listing of their folder shows
// them.
#include "PhotoBatchFixture.h"

#include "preparation/WatermarkSettings.h"
#include "support/PictureFixtures.h"
#include "support/TiffGate.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

namespace {

struct BatchFilesTest : PhotoBatchTest {
    void SetUp() override {
        PhotoBatchTest::SetUp();
        // The main window's watermark, as the program's start hands it to the preparation:
        // a large white text in the middle of the photo.
        ModulePrepPhoto::PrepWindows().MainWindowWatermark = [] {
            return std::shared_ptr<ModulePrepPhoto::WatermarkSource>(Wimage::Instance());
        };
        App().PPLacard = std::make_shared<fw::Dictionary>();
        ModulePrepPhoto::WatermarkSettings mark;
        mark.Caption = "XXXX";
        mark.tcolor = QColor(255, 255, 255);
        mark.bold = true;
        mark.textsize = mark.FontSize = 40;
        mark.TextWidth = 140;
        mark.TextHeight = 48;
        mark.Write(*App().PPLacard);
        main->CheckSansModif->SetValue(false); // sent at their size
    }
    void TearDown() override {
        App().PPLacard.reset();
        PhotoBatchTest::TearDown();
    }
    // A selected photo of one colour, 200 x 150, in that format ("JPEG", "TIFF").
    void addFlat(const QString& file, const QString& name, const QColor& colour,
                 const char* format = "JPEG") {
        QImage image(200, 150, QImage::Format_RGB32);
        image.fill(colour);
        temp.write("work/photos/" + file, encodedPicture(image, format));
        addFile(file, name, true);
    }
    // The picture of the file is the photo of that colour with the watermark on it.
    static bool marked(const QString& path, const QColor& colour) {
        return pixelsAwayFrom(QImage(path), colour) > 30;
    }
};

// The user stops a batch with "Annuler" because the watermark was forgotten, ticks it and
// sends again at once, a photo of the stopped batch still being prepared: its preparation
// ends meanwhile, and every file on the server is the second batch's, watermarked.
TEST_F(BatchFilesTest, AfterAnnulerTheNextBatchSendsItsOwnPicturesNotTheStoppedOnes) {
    TiffGate& gate = TiffGate::Installed();
    const TiffGate::OpenAtExit opened;
    auto peer = FTPPeer::Pyftpdlib(root, work);
    ASSERT_TRUE(peer);
    const QColor colours[] = {{30, 60, 120}, {120, 40, 40}, {30, 100, 50}};
    addFlat("p1.jpg", "Vue 1", colours[0]);
    addFlat("p2.tif", "Vue 2", colours[1], "TIFF"); // its decoding can be held
    addFlat("p3.jpg", "Vue 3", colours[2]);
    ASSERT_TRUE(openAlbums(peer->port()));

    // "Annuler" once the first photo is on the server, the second being prepared.
    gate.Hold(0, 1);
    sender->onSend = [&] {
        sender->onSend = nullptr;
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(waitFor([&] {
                return gate.Held() == 1 && QFile::exists(root + "/albums/thumbnail/TN-Vue 1.jpg") &&
                       w->MyFTPSocket->IsIdle();
            }));
            w->ProgressSheet()->BtnAbort->Push();
        });
    };
    w->BtnTransfertPict->Push();
    ASSERT_TRUE(
        waitFor([&] { return !messages.isEmpty() && !w->BatchRunning() && w->MyFTPSocket->IsIdle(); }));
    EXPECT_EQ(messages, QStringList{"Photos non transférées : p2.tif, p3.jpg"});
    EXPECT_EQ(gate.Held(), 1) << "its preparation goes on";
    // Stopped while the socket had nothing to do, the batch still shows the folder as it is.
    EXPECT_TRUE(waitFor([&] {
        return names() == QStringList{"Vue 1.jpg", "thumbnail"};
    })) << names().join(", ").toStdString();

    // As the new batch hands on its second photo, the stopped one's preparation of it goes
    // on to its end: it spoils the files just handed on, or it writes nothing this batch
    // reads and its files go.
    main->CheckWatermark->SetValue(true);
    const QString stopped = QFileInfo(sender->handed[1].file->NativePath()).absolutePath();
    sender->onSend = [&] {
        if (sender->handed.size() != 3 * 3) return;
        gate.Release();
        const QString web = sender->handed[7].file->NativePath();
        EXPECT_TRUE(waitPolled([&] { return !marked(web, colours[1]) || !QFileInfo::exists(stopped); }));
    };
    messages.clear();
    ASSERT_TRUE(runBatch());

    for (int i = 0; i < 3; ++i) {
        const QString name = QString("Vue %1.jpg").arg(i + 1);
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(marked(root + "/albums/" + name, colours[i]));
        EXPECT_TRUE(marked(root + "/albums/thumbnail/TN-" + name, colours[i]));
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" / ").toStdString();
    // The stopped batch's folder goes with its last holder, the preparation ending on its
    // own thread.
    EXPECT_TRUE(waitFor(workFolderEmpty)) << "nothing of either batch is left";
}

// Photos named "Vue", "TN-Vue" and "ORG_Vue" with the thumbnail prefix "TN-": each remote
// file, under the name the photo gives it, is that photo's own picture.
TEST_F(BatchFilesTest, PhotosNamedLikeAnotherPhotosPreparedFilesEachSendTheirOwnPictures) {
    auto peer = FTPPeer::Pyftpdlib(root, work);
    ASSERT_TRUE(peer);
    const auto& photos = kLookAlikePhotos;
    for (int i = 0; i < 3; ++i)
        addFlat(QString("p%1.jpg").arg(i), photos[i].name, photos[i].colour);
    main->CheckHighResol->SetValue(true);
    ASSERT_TRUE(openAlbums(peer->port()));
    ASSERT_TRUE(runBatch());

    for (const auto& photo : photos) {
        const QString name = QString(photo.name) + ".jpg";
        for (const QString& path :
             {"/albums/" + name, "/albums/thumbnail/TN-" + name, "/albums/pwg_high/ORG_" + name}) {
            const QImage picture(root + path);
            EXPECT_TRUE(showsColourAt(picture, {picture.width() / 2, picture.height() / 2}, photo.colour))
                << path.toStdString();
        }
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" / ").toStdString();
    EXPECT_TRUE(errorSheets().empty());
}

// The commands that look for an upload's aside copy or delete its stale temporary file.
QStringList leftoverQuestions(const QStringList& commands) {
    return commands.filter(QRegularExpression(R"(^(RNFR .*\.vemarix\.old|DELE .*\.vemarix\.part)$)"));
}

// On a server that never overwrites (a store onto an existing name is saved under
// "<name>.1"), a batch into folders whose listing shows no temporary or aside file asks
// after none, the thumbnails' folder made on the fly as the folder shown; where a stale
// temporary file or an aside copy stands, it goes (or comes back) and the file sent is
// whole with nothing beside it. A lone upload, with no listing, asks after both.
TEST_F(BatchFilesTest, OnlyTheLeftoversTheFoldersListingShowsAreAskedAfter) {
    PyftpdlibSettings settings;
    settings.rules = R"({"rules": [], "no_overwrite": true})";
    auto peer = FTPPeer::Pyftpdlib(root, work, settings);
    ASSERT_TRUE(peer);
    addFlat("p1.jpg", "Vue 1", QColor(30, 60, 120));
    addFlat("p2.jpg", "Vue 2", QColor(120, 40, 40));
    main->CheckWatermark->SetValue(false);
    ASSERT_TRUE(openAlbums(peer->port()));
    const QStringList files{"Vue 1.jpg", "Vue 2.jpg", "thumbnail/TN-Vue 1.jpg", "thumbnail/TN-Vue 2.jpg"};
    const auto allWhole = [&] {
        for (const QString& file : files)
            EXPECT_EQ(temp.read("site/albums/" + file), prepared(QFileInfo(file).fileName()))
                << file.toStdString();
        QDir albums(root + "/albums");
        QStringList held = albums.entryList(QDir::Files | QDir::Hidden);
        for (const QString& name : QDir(root + "/albums/thumbnail").entryList(QDir::Files | QDir::Hidden))
            held << "thumbnail/" + name;
        held.sort();
        EXPECT_EQ(held, files) << "nothing beside the files sent";
    };

    qsizetype before = peer->commands().size();
    ASSERT_TRUE(runBatch());
    allWhole();
    QStringList sent = peer->commands().mid(before);
    EXPECT_EQ(leftoverQuestions(sent), QStringList{});
    EXPECT_EQ(sent.filter(QRegularExpression("^SIZE .*\\.vemarix\\.part$")).size(), files.size());

    // Left by cut uploads: a stale temporary file, an aside copy beside the file that
    // replaced it, and one whose final name is empty.
    temp.write("site/albums/Vue 1.jpg.vemarix.part", "cut");
    temp.write("site/albums/thumbnail/TN-Vue 2.jpg.vemarix.old", "earlier version");
    ASSERT_TRUE(QFile::rename(root + "/albums/Vue 2.jpg", root + "/albums/Vue 2.jpg.vemarix.old"));
    before = peer->commands().size();
    ASSERT_TRUE(runBatch());
    allWhole();
    sent = peer->commands().mid(before);
    EXPECT_EQ(leftoverQuestions(sent),
              (QStringList{"DELE Vue 1.jpg.vemarix.part", "RNFR Vue 2.jpg.vemarix.old",
                           "RNFR TN-Vue 2.jpg.vemarix.old"}));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" / ").toStdString();
    EXPECT_TRUE(errorSheets().empty());

    // A file dropped on the list goes alone, with no listing made for it.
    temp.write("work/photos/notes.txt", "notes\n");
    before = peer->commands().size();
    const int listed = listings;
    w->FileList_DropObject({fw::FolderItem::FromPath(work + "/photos/notes.txt")});
    ASSERT_TRUE(this->listed(listed));
    EXPECT_EQ(leftoverQuestions(peer->commands().mid(before)),
              (QStringList{"RNFR notes.txt.vemarix.old", "DELE notes.txt.vemarix.part"}));
    EXPECT_EQ(temp.read("site/albums/notes.txt"), "notes\n");
}

} // namespace
