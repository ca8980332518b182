// The server gets the pictures each batch prepared: the preparations of a batch stopped by
// "Annuler", which go on on their own, change nothing of what the next batch sends, and
// photos named like another photo's prepared files each send their own.
#include "PhotoBatchFixture.h"

#include "preparation/WatermarkSettings.h"
#include "support/PictureFixtures.h"
#include "support/TiffGate.h"

#include <QFileInfo>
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
    EXPECT_TRUE(waitFor([&] { return names() == QStringList{"Vue 1.jpg", "thumbnail"}; }))
        << names().join(", ").toStdString();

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

} // namespace
