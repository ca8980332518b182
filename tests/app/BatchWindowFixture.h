#pragma once
// The whole program with two sites: an FTP server (pyftpdlib serving "site") and the
// gallery peer with the album "Vacances"; photos put in the photo list, the site manager's
// sites validated, and the two transfer windows reached by "Transfert", as the user does.
#include "ProgramFixture.h"

#include "app/Startup.h"
#include "ftp/FTPSocket.h"
#include "ftpwindow/WXuFTP.h"
#include "mainwindow/ChampFichier.h"
#include "mainwindow/MyFile_LBNodeArray.h"
#include "mainwindow/Toolbar1.h"
#include "peers/FTPPeer.h"
#include "peers/GalleryPeer.h"
#include "support/PictureFixtures.h"
#include "support/TiffGate.h"
#include "support/WindowTesting.h"
#include "uploadwindow/WXuPOST.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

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
