// A batch sends every photo through the transfer window that started it, to that window's
// site, from its first photo to its last, whatever the user does in the main window
// meanwhile: another site chosen and its transfer window opened, the main window closed.
// The whole program against an FTP server and the gallery peer on 127.0.0.1; the second
// photo of each batch, a TIFF, is held while it is decoded, so that the user acts while
// the batch is under way.
#include "BatchWindowFixture.h"

#include "app/Startup.h"
#include "framework/Application.h"
#include "ftpwindow/ProgressWin.h"
#include "support/TextPrinting.h"
#include "support/WatermarkFixture.h"

#include <mutex>

namespace {

TEST_F(BatchWindow, AnFTPBatchSendsEveryPhotoToItsServerThoughAGalleryIsChosenAndItsAlbumSelectedMeanwhile) {
    // The photos take the numbers 1 to 10, of which number 2 is the TIFF the gate holds. Eight
    // photos are thus still to be prepared when the gallery is chosen, and each could go astray if
    // the batch looked up the current site again.
    constexpr int kPhotos = 10;
    bool albumSelected = false;
    // The helper returns only after the program has ended, so the checks below read the final
    // state of both servers. The callback gets nil unless the category list held exactly two rows,
    // the root and the album.
    const bool windowLeftAfterItsBatch =
        ftpBatchWhileTheGalleryIsChosen(kPhotos, [&](const std::shared_ptr<WXuPOST>& upload, const WXuFTP&) {
            albumSelected = upload != nullptr;
        });
    ASSERT_TRUE(albumSelected);
    EXPECT_TRUE(windowLeftAfterItsBatch)
        << "the FTP window leaves the site no longer chosen once its batch ends";
    for (int n = 1; n <= kPhotos; ++n)
        EXPECT_TRUE(onTheServer(n)) << n;
    // No gallery batch is started in this test, so an image found here could only be a photo of
    // the FTP batch sent to the wrong site.
    EXPECT_TRUE(imagesInTheGallery().isEmpty());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" / ").toStdString();
}

TEST_F(BatchWindow,
       AGalleryBatchSendsEveryPhotoToItsAlbumThoughAnFTPSiteIsChosenAndItsWindowOpenedMeanwhile) {
    constexpr int kPhotos = 4;
    bool ftpWindowOpened = false, windowLeftAfterItsBatch = false;
    // This only arms a poll; the body runs later, inside App().Run below. An ASSERT in it leaves
    // the lambda and not the test, which is why the outcomes are kept in variables declared
    // outside and checked after Run.
    whenTheSiteManagerShows([&] {
        const auto main = openMainWindow(kGallery);
        ASSERT_TRUE(main);
        addPhotos(kPhotos);
        const auto window = transferToTheGallery(*main);
        ASSERT_TRUE(window);
        gate.Hold(0, 1);
        // Both conditions are needed: one image in the gallery shows that the first photo is
        // through, and one held decoding shows that the second has not left yet. The site
        // therefore changes between two photos of the same batch.
        whenever([&] { return gate.Held() == 1 && gallery->images().size() == 1; },
                 [&] {
                     chooseSite(*main, kFtpSite);
                     ftpWindowOpened = transferByFTP(*main) != nullptr;
                     gate.Release();
                 });
        // The gallery batch runs inside this Push, so the poll above must be armed before it, or
        // nobody would release the gate.
        window->BtnTransfertFile->Push();
        windowLeftAfterItsBatch = waitFor([&] { return window->IsClosed(); });
        if (auto ftp = WXuFTP::Existing()) ftp->widget()->close();
        main->widget()->close();
    });
    EXPECT_EQ(App().Run(OpenDefaultWindow), 0);
    ASSERT_TRUE(ftpWindowOpened);
    EXPECT_TRUE(windowLeftAfterItsBatch);
    // Each entry joins a photo's name and the id of its first category: were the album's id 5, the
    // list would run from "Vue 1 in 5" to "Vue 4 in 5". A photo missing, sent twice or put in
    // another album makes the lists differ.
    EXPECT_EQ(imagesInTheGallery(), numbered("Vue %1 in " + QString::number(album), kPhotos));
    EXPECT_TRUE(photosOnTheServer().isEmpty());
    EXPECT_EQ(messages, QStringList{"Opération de transfert des Photos Terminée"});
}

TEST_F(BatchWindow,
       TheMainWindowClosedDuringAnFTPBatchLeavesItsFolderAndEveryPhotoGoesTheWorkFolderAtTheEnd) {
    constexpr int kPhotos = 6;
    bool restEmptied = false, batchFolderKept = false, noMainWindowMade = false, openAfterTheBatch = false;
    whenTheSiteManagerShows([&] {
        std::shared_ptr<WXuFTP> window;
        {
            const auto main = openMainWindow(kFtpSite);
            ASSERT_TRUE(main);
            addPhotos(kPhotos);
            window = transferByFTP(*main);
            ASSERT_TRUE(window);
        }
        // This file lies directly in the work folder, outside the batch's "lot-" folder. It shows
        // whether closing the main window empties the rest while it spares what the batch still
        // uses.
        root.write("data/VemarixPicts/MINIA-p1.jpg", "a grid thumbnail");
        gate.Hold(0, 1);
        whenever(firstPhotoSentSecondHeld(window), [&] {
            Wimage::Existing()->widget()->close(); // the close box
            // Both results are read before the gate is released: later the batch could remove its
            // own folder, and its presence would prove nothing.
            restEmptied = !QFile::exists(work + "/MINIA-p1.jpg");
            batchFolderKept = batchFolders().size() == 1;
            gate.Release();
        });
        window->BtnTransfertPict->Push();
        // The end of the batch and an idle socket are awaited together, so that the window is not
        // closed on an upload still going on.
        ASSERT_TRUE(waitFor([&] { return !window->BatchRunning() && window->MyFTPSocket->IsIdle(); }));
        settle();
        noMainWindowMade = !Wimage::Existing();
        // Here no other site was chosen, so the transfer window is expected to stay open after its
        // batch, unlike in the first test, where it leaves by itself.
        openAfterTheBatch = window->IsOpen();
        window->widget()->close(); // the last window: the program ends
    });
    EXPECT_EQ(App().Run(OpenDefaultWindow), 0);
    EXPECT_TRUE(restEmptied);
    EXPECT_TRUE(batchFolderKept);
    EXPECT_EQ(photosOnTheServer(), numbered("Vue %1.jpg", kPhotos));
    for (int n = 1; n <= kPhotos; ++n)
        EXPECT_TRUE(onTheServer(n)) << n;
    EXPECT_TRUE(noMainWindowMade) << "the batch reads the closed main window's options as they were";
    EXPECT_TRUE(openAfterTheBatch);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" / ").toStdString();
    EXPECT_FALSE(QDir(work).exists());
}

// Qt's warnings about objects used from another thread than theirs, while the test runs.
class ThreadWarnings {
public:
    // The list is cleared before the handler is installed, so no message can reach it at the same
    // time and no lock is needed.
    ThreadWarnings() {
        seen_.clear();
        previous_ = qInstallMessageHandler(&ThreadWarnings::note);
    }
    ~ThreadWarnings() { qInstallMessageHandler(previous_); }
    static QStringList Seen() {
        const std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    // Qt takes a plain function pointer as its handler, with no place for an object. The state is
    // therefore static, and only one ThreadWarnings may exist at a time.
    static void note(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (message.contains("thread", Qt::CaseInsensitive)) {
            // Qt calls the handler on the thread that logs, which may be a worker, hence the lock.
            // It is released before the message is passed on, so the previous handler never runs
            // under it.
            const std::lock_guard lock(mutex_);
            seen_ << message;
        }
        if (previous_) previous_(type, context, message);
    }
    static inline std::mutex mutex_;
    static inline QStringList seen_;
    static inline QtMessageHandler previous_ = nullptr;
};

TEST_F(BatchWindow, AWatermarkedBatchStoppedOnceTheMainWindowClosedKeepsNothingOfTheWindow) {
    const ThreadWarnings warnings;
    // A weak pointer lets the test see when the last owner lets go of the main window without
    // being an owner itself. For the same reason the shared pointer below is confined to an inner
    // block.
    std::weak_ptr<Wimage> mainWindow;
    bool goneWhileItsPhotoIsPrepared = false, stoppedFolderGone = false;
    whenTheSiteManagerShows([&] {
        std::shared_ptr<WXuFTP> window;
        {
            const auto main = openMainWindow(kFtpSite);
            ASSERT_TRUE(main);
            mainWindow = main;
            addPhotos(2);
            // The watermark as the watermark window leaves it, and ticked.
            leaveSmallWatermark();
            main->CheckWatermark->SetEnabled(true);
            main->CheckWatermark->SetValue(true);
            window = transferByFTP(*main);
            ASSERT_TRUE(window);
        }
        // The main window closed once the first photo is on the server, then "Annuler",
        // the TIFF still being prepared with the batch's watermark.
        gate.Hold(0, 1);
        whenever(firstPhotoSentSecondHeld(window), [&] {
            if (auto main = mainWindow.lock()) main->widget()->close();
            ASSERT_TRUE(window->ProgressSheet());
            window->ProgressSheet()->BtnAbort->Push();
        });
        window->BtnTransfertPict->Push();
        // The gate is still closed here, so the batch has to end without waiting for the decoding
        // under way.
        ASSERT_TRUE(waitFor([&] { return !window->BatchRunning(); }));
        // Held is read after the wait: a count still at 1 proves that the window was destroyed
        // during the preparation and not because it had finished.
        goneWhileItsPhotoIsPrepared = waitFor([&] { return mainWindow.expired(); }) && gate.Held() == 1;
        gate.Release();
        stoppedFolderGone = waitFor([&] { return batchFolders().isEmpty() && mainWindow.expired(); });
        settle();
        window->widget()->close();
    });
    EXPECT_EQ(App().Run(OpenDefaultWindow), 0);
    EXPECT_TRUE(goneWhileItsPhotoIsPrepared) << "nothing the preparation holds keeps the main window";
    EXPECT_TRUE(stoppedFolderGone);
    EXPECT_TRUE(onTheServer(1));
    // False as soon as either the web photo or its thumbnail is missing.
    EXPECT_FALSE(onTheServer(2));
    EXPECT_EQ(messages, QStringList{"Photos non transférées : p2.tif"});
    EXPECT_TRUE(warnings.Seen().isEmpty()) << warnings.Seen().join(" / ").toStdString();
}

// "Transfert Photo HD" ticked, an FTP batch of 4 photos whose first is still being prepared
// (held at the gate) when the main window closes, or not: what the batch was asked as it
// started holds for every photo.
class HighResolutionBatch : public BatchWindow {
protected:
    void sendFour(bool closeTheMainWindow) {
        constexpr int kPhotos = 4;
        bool heldBeforeTheFirstHandOff = false, mainWindowGone = false;
        whenTheSiteManagerShows([&] {
            std::shared_ptr<WXuFTP> window;
            {
                const auto main = openMainWindow(kFtpSite);
                ASSERT_TRUE(main);
                // The TIFF is the first photo this time, so the gate stops the batch before
                // anything has been sent, and an option read only at the first hand-off would be
                // read too late.
                addPhotos(kPhotos, 1);
                main->CheckHighResol->SetValue(true);
                window = transferByFTP(*main);
                ASSERT_TRUE(window);
            }
            gate.Hold(0, 1);
            whenever([&] { return gate.Held() == 1; },
                     [&] {
                         heldBeforeTheFirstHandOff = !QFile::exists(site + "/Vue 1.jpg");
                         if (closeTheMainWindow) Wimage::Existing()->widget()->close(); // the close box
                         // Noted in both variants and compared below with the argument, so the
                         // test with the window left open also fails if the window disappears.
                         mainWindowGone = !Wimage::Existing();
                         gate.Release();
                     });
            window->BtnTransfertPict->Push();
            ASSERT_TRUE(waitFor([&] { return !window->BatchRunning() && window->MyFTPSocket->IsIdle(); }));
            settle();
            if (auto main = Wimage::Existing()) main->widget()->close();
            window->widget()->close();
        });
        EXPECT_EQ(App().Run(OpenDefaultWindow), 0);
        EXPECT_TRUE(heldBeforeTheFirstHandOff);
        EXPECT_EQ(mainWindowGone, closeTheMainWindow);
        for (int n = 1; n <= kPhotos; ++n)
            EXPECT_TRUE(onTheServer(n)) << n;
        // Only copies identical to their source file are listed. "ORG_Vue 1.tif" ends in 1 and is
        // compared with p1.tif; it keeps the extension of its source, while the web photo of the
        // same picture is "Vue 1.jpg".
        EXPECT_EQ(copiesOnTheServer(),
                  QStringList({"ORG_Vue 1.tif", "ORG_Vue 2.jpg", "ORG_Vue 3.jpg", "ORG_Vue 4.jpg"}));
        EXPECT_TRUE(messages.isEmpty()) << messages.join(" / ").toStdString();
    }
};

TEST_F(HighResolutionBatch, EveryCopyGoesThoughTheMainWindowClosedBeforeTheFirstPhotoWasHandedOn) {
    sendFour(true);
}

TEST_F(HighResolutionBatch, EveryCopyGoesWithTheMainWindowLeftOpen) {
    sendFour(false);
}

TEST_F(BatchWindow, AGalleryBatchWhoseMainWindowGoesSendsEveryPhotoWithItsCopyAndTheTagsChosenAtItsStart) {
    constexpr int kPhotos = 4;
    const int sea = gallery->addTag("mer");
    // This tag is left unchecked, so a batch that sent every tag of the gallery would fail the
    // comparison below.
    gallery->addTag("montagne");
    const int beach = gallery->addTag("plage");
    bool mainWindowGone = false;
    whenTheSiteManagerShows([&] {
        std::shared_ptr<WXuPOST> window;
        {
            const auto main = openMainWindow(kGallery);
            ASSERT_TRUE(main);
            addPhotos(kPhotos, 1);
            main->CheckHighResol->SetValue(true);
            checkTags(*main, {"mer", "plage"});
            window = transferToTheGallery(*main);
            ASSERT_TRUE(window);
        }
        // The main window's close box while the first photo is still being prepared, before
        // any chunk's progress window shows.
        gate.Hold(0, 1);
        whenever([&] { return gate.Held() == 1; },
                 [&] {
                     Wimage::Existing()->widget()->close();
                     mainWindowGone = !Wimage::Existing();
                     gate.Release();
                 });
        window->BtnTransfertFile->Push();
        // No wait is needed, as Push comes back once the batch is over. With the main window
        // already closed, this close lets the program end.
        window->widget()->close();
    });
    EXPECT_EQ(App().Run(OpenDefaultWindow), 0);
    EXPECT_TRUE(mainWindowGone);
    QStringList sent;
    for (const QJsonValue& value : gallery->images()) {
        const QJsonObject image = value.toObject();
        const QString number = image["name"].toString().section(' ', -1);
        // The number at the end of the name leads back to the source file: "Vue 1" to p1.tif, "Vue
        // 3" to p3.jpg.
        const QString photo = root.path() + "/photos/p" + number + (number == "1" ? ".tif" : ".jpg");
        EXPECT_EQ(image["categories"].toArray(), QJsonArray{album}) << number.toStdString();
        EXPECT_EQ(image["tags"].toArray(), (QJsonArray{sea, beach})) << number.toStdString();
        EXPECT_EQ(image["chunk_md5"].toObject()["high"].toString(), md5Hex(bytesOf(photo)))
            << "the photo's own bytes as its high-resolution copy: " << number.toStdString();
        sent << image["name"].toString();
    }
    sent.sort();
    // The loop checks nothing if the gallery is empty; this comparison makes sure that all four
    // photos went through it, each once.
    EXPECT_EQ(sent, numbered("Vue %1", kPhotos));
    EXPECT_EQ(messages, QStringList{"Opération de transfert des Photos Terminée"});
}

TEST_F(BatchWindow, AGalleryBatchStartedWhileAnFTPBatchRunsEndsAndSoDoesTheFTPBatch) {
    constexpr int kPhotos = 10;
    bool galleryBatchRan = false;
    const bool ftpWindowLeft = ftpBatchWhileTheGalleryIsChosen(
        kPhotos, [&](const std::shared_ptr<WXuPOST>& upload, const WXuFTP& ftp) {
            ASSERT_TRUE(upload);
            // Read before the push, because the FTP batch may well be over by the time the gallery
            // batch returns. The gate is already open at this point, so the gallery batch can
            // decode the same TIFF.
            galleryBatchRan = ftp.BatchRunning();
            upload->BtnTransfertFile->Push(); // the whole gallery batch, the FTP batch going on
        });
    EXPECT_TRUE(galleryBatchRan) << "the gallery batch started while the FTP batch ran";
    EXPECT_TRUE(ftpWindowLeft);
    for (int n = 1; n <= kPhotos; ++n)
        EXPECT_TRUE(onTheServer(n)) << n;
    // Both batches send the same ten photos. Sorting as text puts "Vue 10" before "Vue 2", which
    // does no harm since both lists are sorted alike.
    EXPECT_EQ(imagesInTheGallery(), numbered("Vue %1 in " + QString::number(album), kPhotos));
    // The single message is that of the gallery batch; an FTP batch that succeeds shows none.
    EXPECT_EQ(messages, QStringList{"Opération de transfert des Photos Terminée"});
}

} // namespace
