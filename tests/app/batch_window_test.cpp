// A batch sends every photo through the transfer window that started it, to that window's
// site, from its first photo to its last, whatever the user does in the main window
// meanwhile: another site chosen and its transfer window opened, the main window closed.
// The whole program against an FTP server and the gallery peer on 127.0.0.1; the second
// photo of each batch, a TIFF, is held while it is decoded, so that the user acts while
// the batch is under way.
#include "ProgramFixture.h"

#include "app/Startup.h"
#include "framework/Application.h"
#include "ftp/FTPSocket.h"
#include "ftpwindow/ProgressWin.h"
#include "ftpwindow/WXuFTP.h"
#include "mainwindow/MyFile_LBNodeArray.h"
#include "mainwindow/Toolbar1.h"
#include "peers/FTPPeer.h"
#include "peers/GalleryPeer.h"
#include "support/PictureFixtures.h"
#include "support/TextPrinting.h"
#include "support/TiffGate.h"
#include "support/WatermarkFixture.h"
#include "support/WindowTesting.h"
#include "uploadwindow/WXuPOST.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <mutex>

namespace {

// The rows of the two sites in the site manager.
constexpr int kFtpSite = 0, kGallery = 1;

class BatchWindow : public ProgramTest {
protected:
    QString site = root.path() + "/site";
    QString work = root.path() + "/data/VemarixPicts";
    std::unique_ptr<FTPPeer> server;
    std::unique_ptr<GalleryPeer> gallery = GalleryPeer::Start();
    int album = 0;
    TiffGate& gate = TiffGate::Installed();
    TiffGate::OpenAtExit opened;

    void SetUp() override {
        ProgramTest::SetUp();
        QDir().mkpath(site + "/albums");
        QDir().mkpath(root.path() + "/peer");
        server = FTPPeer::Pyftpdlib(site, root.path() + "/peer");
        ASSERT_TRUE(server && gallery);
        album = gallery->addCategory("Vacances");
        root.write("data/DossierVemarixMacCNT/FichierCompte",
                   QStringLiteral("False;Mon serveur;127.0.0.1;user;secret;/www;;1;%1\n"
                                  "False;Ma galerie;%2;admin;secret;;;0;\n")
                       .arg(server->port())
                       .arg(gallery->url())
                       .toUtf8());
        RegisterWindows();
    }

    // Photos "Vue 1" to "Vue n", selected, each of its own colour: the one at `tiff` (the
    // second unless told) a TIFF, whose decoding the gate can hold, the others JPEGs.
    void addPhotos(int count, int tiff = 2) {
        for (int i = 1; i <= count; ++i) {
            QImage picture(160, 120, QImage::Format_RGB32);
            picture.fill(QColor::fromHsv(i * 37 % 360, 200, 200));
            const char* format = i == tiff ? "TIFF" : "JPEG";
            const QString path = root.write(QString("photos/p%1.%2").arg(i).arg(i == tiff ? "tif" : "jpg"),
                                            encodedPicture(picture, format));
            auto photo = std::make_shared<MyFile_LBNode>();
            photo->NodeFolder = fw::FolderItem::FromPath(path);
            photo->NewName = QString("Vue %1").arg(i);
            photo->Selected = true;
            App().PPListeFichiers->Append(photo);
        }
    }
    // The globe button of the main window, and the site of that row validated.
    static void chooseSite(Wimage& main, int row) {
        ModalScript choose([row](fw::testing::ModalInfo& info) {
            auto sites = WGestionnaireSite::Existing();
            if (!sites || info.Widget != sites->widget()) return;
            sites->lb->SetListIndex(row);
            sites->BtnValid->Push();
        });
        main.Toolbar11->Press("ToolItem1");
    }
    // "Transfert": the FTP window logged in and listing its folder, nil when it is not.
    static std::shared_ptr<WXuFTP> transferByFTP(Wimage& main) {
        main.ChNewName->SetText("vacances"); // a photo name typed, as "Transfert" asks
        main.Toolbar11->Press("ToolItem7");
        auto window = WXuFTP::Existing();
        const bool ready = window && waitFor([&] {
                               return window->FileList->ListCount() > 0 && window->MyFTPSocket->IsIdle();
                           });
        return ready ? window : nullptr;
    }
    // "Transfert": the upload window logged in, with the album selected; nil when not.
    static std::shared_ptr<WXuPOST> transferToTheGallery(Wimage& main) {
        main.Toolbar11->Press("ToolItem7");
        auto window = WXuPOST::Existing();
        if (!window || window->Listbox1->ListCount() != 2) return nullptr;
        window->Listbox1->SetListIndex(1);
        return window;
    }
    // The web photo and thumbnail of photo `n` are on the FTP server.
    bool onTheServer(int n) const {
        const QString name = QString("Vue %1.jpg").arg(n);
        return QFile::exists(site + "/" + name) && QFile::exists(site + "/thumbnail/TN-" + name);
    }
    // The first photo of the batch is on the server, its uploads over, the second being
    // decoded.
    std::function<bool()> firstPhotoSentSecondHeld(const std::shared_ptr<WXuFTP>& window) {
        return [this, window] { return gate.Held() == 1 && onTheServer(1) && window->MyFTPSocket->IsIdle(); };
    }
    // The site of that row validated in the site manager: its main window, nil when none
    // opens. The empty home's missing dictionary, reported as the program starts, is no
    // message of the batch.
    std::shared_ptr<Wimage> openMainWindow(int row) {
        auto main = validateSite(row);
        messages.clear();
        return main;
    }
    // The photos on the server, and the images in the gallery, each as its name.
    QStringList photosOnTheServer() const {
        return QDir(site).entryList(QStringList{"Vue *"}, QDir::Files, QDir::Name);
    }
    QStringList imagesInTheGallery() {
        QStringList names;
        for (const QJsonValue& image : gallery->images())
            names << image.toObject()["name"].toString() + " in " +
                         QString::number(image.toObject()["categories"].toArray().at(0).toInt());
        names.sort();
        return names;
    }
    static QStringList numbered(const QString& pattern, int count) {
        QStringList out;
        for (int i = 1; i <= count; ++i)
            out << pattern.arg(i);
        out.sort();
        return out;
    }
    QStringList batchFolders() const { return QDir(work).entryList(QStringList{"lot-*"}, QDir::Dirs); }
    // The high-resolution copies on the FTP server that hold the bytes of their photo file,
    // each as its name.
    QStringList copiesOnTheServer() const {
        QStringList names;
        for (const QFileInfo& copy : QDir(site + "/pwg_high").entryInfoList(QDir::Files, QDir::Name)) {
            const QString number = copy.completeBaseName().section(' ', -1);
            const QDir photos(root.path() + "/photos");
            const QStringList photo = photos.entryList({"p" + number + ".*"});
            if (photo.size() == 1 && bytesOf(copy.filePath()) == bytesOf(photos.filePath(photo[0])))
                names << copy.fileName();
        }
        return names;
    }
    static QByteArray bytesOf(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The main window's gallery tags page, listed from the gallery, with the tags of these
    // names checked.
    static void checkTags(Wimage& main, const QStringList& names) {
        main.TabPanel1->SetValue(Wimage::PageTags);
        for (int row = 0; row < main.ListboxTag->ListCount(); ++row)
            main.ListboxTag->SetCellCheck(row, 0, names.contains(main.ListboxTag->Cell(row, 0)));
    }
    // A message shown once the event that ended a batch is over comes in.
    static void settle() { QCoreApplication::processEvents(); }
    // The program runs an FTP batch of `count` photos. Once its first photo is on the
    // server, the second being prepared, the user chooses the gallery and opens its upload
    // window with the album selected; `meanwhile` runs then with that window (nil when it
    // did not open), the FTP batch still under way. True when the FTP window left the site
    // no longer chosen once its batch ended.
    bool ftpBatchWhileTheGalleryIsChosen(
        int count,
        const std::function<void(const std::shared_ptr<WXuPOST>& upload, const WXuFTP& ftp)>& meanwhile) {
        bool windowLeft = false;
        whenTheSiteManagerShows([&] {
            const auto main = openMainWindow(kFtpSite);
            ASSERT_TRUE(main);
            addPhotos(count);
            const auto window = transferByFTP(*main);
            ASSERT_TRUE(window);
            gate.Hold(0, 1);
            whenever(firstPhotoSentSecondHeld(window), [&] {
                chooseSite(*main, kGallery);
                const auto upload = transferToTheGallery(*main);
                gate.Release();
                meanwhile(upload, *window);
            });
            window->BtnTransfertPict->Push();
            windowLeft = waitFor([&] { return window->IsClosed(); });
            settle();
            if (auto upload = WXuPOST::Existing()) upload->widget()->close();
            main->widget()->close();
        });
        EXPECT_EQ(App().Run(OpenDefaultWindow), 0);
        return windowLeft;
    }
};

TEST_F(BatchWindow, AnFTPBatchSendsEveryPhotoToItsServerThoughAGalleryIsChosenAndItsAlbumSelectedMeanwhile) {
    constexpr int kPhotos = 10;
    bool albumSelected = false;
    const bool windowLeftAfterItsBatch =
        ftpBatchWhileTheGalleryIsChosen(kPhotos, [&](const std::shared_ptr<WXuPOST>& upload, const WXuFTP&) {
            albumSelected = upload != nullptr;
        });
    ASSERT_TRUE(albumSelected);
    EXPECT_TRUE(windowLeftAfterItsBatch)
        << "the FTP window leaves the site no longer chosen once its batch ends";
    for (int n = 1; n <= kPhotos; ++n)
        EXPECT_TRUE(onTheServer(n)) << n;
    EXPECT_TRUE(imagesInTheGallery().isEmpty());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" / ").toStdString();
}

TEST_F(BatchWindow,
       AGalleryBatchSendsEveryPhotoToItsAlbumThoughAnFTPSiteIsChosenAndItsWindowOpenedMeanwhile) {
    constexpr int kPhotos = 4;
    bool ftpWindowOpened = false, windowLeftAfterItsBatch = false;
    whenTheSiteManagerShows([&] {
        const auto main = openMainWindow(kGallery);
        ASSERT_TRUE(main);
        addPhotos(kPhotos);
        const auto window = transferToTheGallery(*main);
        ASSERT_TRUE(window);
        gate.Hold(0, 1);
        whenever([&] { return gate.Held() == 1 && gallery->images().size() == 1; },
                 [&] {
                     chooseSite(*main, kFtpSite);
                     ftpWindowOpened = transferByFTP(*main) != nullptr;
                     gate.Release();
                 });
        window->BtnTransfertFile->Push();
        windowLeftAfterItsBatch = waitFor([&] { return window->IsClosed(); });
        if (auto ftp = WXuFTP::Existing()) ftp->widget()->close();
        main->widget()->close();
    });
    EXPECT_EQ(App().Run(OpenDefaultWindow), 0);
    ASSERT_TRUE(ftpWindowOpened);
    EXPECT_TRUE(windowLeftAfterItsBatch);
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
        root.write("data/VemarixPicts/MINIA-p1.jpg", "a grid thumbnail");
        gate.Hold(0, 1);
        whenever(firstPhotoSentSecondHeld(window), [&] {
            Wimage::Existing()->widget()->close(); // the close box
            restEmptied = !QFile::exists(work + "/MINIA-p1.jpg");
            batchFolderKept = batchFolders().size() == 1;
            gate.Release();
        });
        window->BtnTransfertPict->Push();
        ASSERT_TRUE(waitFor([&] { return !window->BatchRunning() && window->MyFTPSocket->IsIdle(); }));
        settle();
        noMainWindowMade = !Wimage::Existing();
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
    static void note(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (message.contains("thread", Qt::CaseInsensitive)) {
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
        ASSERT_TRUE(waitFor([&] { return !window->BatchRunning(); }));
        goneWhileItsPhotoIsPrepared = waitFor([&] { return mainWindow.expired(); }, 3000) && gate.Held() == 1;
        gate.Release();
        stoppedFolderGone = waitFor([&] { return batchFolders().isEmpty() && mainWindow.expired(); });
        settle();
        window->widget()->close();
    });
    EXPECT_EQ(App().Run(OpenDefaultWindow), 0);
    EXPECT_TRUE(goneWhileItsPhotoIsPrepared) << "nothing the preparation holds keeps the main window";
    EXPECT_TRUE(stoppedFolderGone);
    EXPECT_TRUE(onTheServer(1));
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
        window->widget()->close();
    });
    EXPECT_EQ(App().Run(OpenDefaultWindow), 0);
    EXPECT_TRUE(mainWindowGone);
    QStringList sent;
    for (const QJsonValue& value : gallery->images()) {
        const QJsonObject image = value.toObject();
        const QString number = image["name"].toString().section(' ', -1);
        const QString photo = root.path() + "/photos/p" + number + (number == "1" ? ".tif" : ".jpg");
        EXPECT_EQ(image["categories"].toArray(), QJsonArray{album}) << number.toStdString();
        EXPECT_EQ(image["tags"].toArray(), (QJsonArray{sea, beach})) << number.toStdString();
        EXPECT_EQ(image["chunk_md5"].toObject()["high"].toString(), md5Hex(bytesOf(photo)))
            << "the photo's own bytes as its high-resolution copy: " << number.toStdString();
        sent << image["name"].toString();
    }
    sent.sort();
    EXPECT_EQ(sent, numbered("Vue %1", kPhotos));
    EXPECT_EQ(messages, QStringList{"Opération de transfert des Photos Terminée"});
}

TEST_F(BatchWindow, AGalleryBatchStartedWhileAnFTPBatchRunsEndsAndSoDoesTheFTPBatch) {
    constexpr int kPhotos = 10;
    bool galleryBatchRan = false;
    const bool ftpWindowLeft = ftpBatchWhileTheGalleryIsChosen(
        kPhotos, [&](const std::shared_ptr<WXuPOST>& upload, const WXuFTP& ftp) {
            ASSERT_TRUE(upload);
            galleryBatchRan = ftp.BatchRunning();
            upload->BtnTransfertFile->Push(); // the whole gallery batch, the FTP batch going on
        });
    EXPECT_TRUE(galleryBatchRan) << "the gallery batch started while the FTP batch ran";
    EXPECT_TRUE(ftpWindowLeft);
    for (int n = 1; n <= kPhotos; ++n)
        EXPECT_TRUE(onTheServer(n)) << n;
    EXPECT_EQ(imagesInTheGallery(), numbered("Vue %1 in " + QString::number(album), kPhotos));
    EXPECT_EQ(messages, QStringList{"Opération de transfert des Photos Terminée"});
}

} // namespace
