// The program's windows as the user first sees them, each filled with a little sample
// data, grabbed to a picture. The pictures are written to $VEMARIX_SCREENSHOT_DIR when it
// is set (scripts/screenshots runs these under Xvfb); without it the windows are only
// checked to show at their size.
#include "core/App.h"
#include "dialogs/WHelp.h"
#include "dialogs/WNewVersion.h"
#include "ftp/FTPSocket.h"
#include "ftpwindow/ProgressWin.h"
#include "ftpwindow/WXuFTP.h"
#include "gallery/UploadProgress.h"
#include "mainwindow/ClChampImage.h"
#include "mainwindow/MyFile_LBNodeArray.h"
#include "mainwindow/Wimage.h"
#include "peers/FTPPeer.h"
#include "peers/GalleryPeer.h"
#include "preparation/ModulePrepPhoto.h"
#include "prepwindows/WPCouleur.h"
#include "prepwindows/WPrev.h"
#include "prepwindows/WReduction.h"
#include "prepwindows/Watermark.h"
#include "sites/WGestionnaireSite.h"
#include "sites/Wpreference.h"
#include "support/TempRoot.h"
#include "support/UpdateServer.h"
#include "support/WindowTesting.h"
#include "uploadwindow/ProgressWindowHttp.h"
#include "uploadwindow/WCreatCategorie.h"
#include "uploadwindow/WXuPOST.h"

#include <QDir>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

TEST(Screenshots, SiteManager) {
    TempRoot root;
    UpdateServer updates(UpdateServer::NoNewVersion());
    App().DicoLang = std::make_shared<fw::Dictionary>();
    root.write("data/DossierVemarixMacCNT/FichierCompte",
               "True;Mes Sites\n"
               "False;Ma galerie;galerie.example.org;moi;secret;;Photos de vacances;0;\n"
               "False;Mon serveur;ftp.example.org;moi;secret;/www/galerie;;1;21\n"
               "True;Archives\n");
    auto w = WGestionnaireSite::Instance();
    w->lb->SetListIndex(2);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->widget()));
    GrabAndSave(w->widget(), "WGestionnaireSite");
    EXPECT_EQ(w->contentWidget()->size(), QSize(781, 408)) << "below the menu bar";
    w->Close();
}

TEST(Screenshots, MainWindow) {
    TempRoot root;
    App().DicoLang = std::make_shared<fw::Dictionary>();
    App().PPListeFichiers = std::make_shared<MyFile_LBNodeArray>();
    ModulePrepPhoto::Do_InitPChildRep();
    // An FTP site, as the site manager leaves it: the thumbnail options show.
    App().PPBase_TypeSite = 1;
    App().PPbase_BaseUrl = "ftp.example.org";
    auto w = Wimage::Instance();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->widget()));
    // A few photos of the sample kind: a landscape sky, a portrait and a square.
    const QList<std::tuple<QString, QSize, QColor>> photos = {
        {"plage.jpg", {600, 400}, QColor(70, 150, 220)},
        {"phare.jpg", {400, 600}, QColor(200, 90, 60)},
        {"foret.png", {500, 500}, QColor(60, 150, 80)},
        {"coucher.jpg", {640, 360}, QColor(240, 160, 40)},
        {"montagne.jpg", {600, 450}, QColor(120, 120, 160)}};
    QDir().mkpath(root.path() + "/photos");
    for (const auto& [name, size, colour] : photos) {
        QImage photo(size, QImage::Format_RGB32);
        photo.fill(colour);
        QPainter(&photo).fillRect(size.width() / 4, size.height() / 2, size.width() / 2, size.height() / 3,
                                  colour.darker(160));
        photo.save(root.path() + "/photos/" + name);
    }
    w->MAjouteFolderItem(fw::FolderItem::FromPath(root.path() + "/photos"), true);
    w->LBLIST_CellClick(0, 1, 5, 5);
    GrabAndSave(w->widget(), "Wimage");
    EXPECT_EQ(w->contentWidget()->size(), QSize(1099, 725)) << "below the menu bar and the toolbar";
    w->TabPanel1->SetValue(Wimage::PageModifications);
    w->SLQualite->MouseEnter();
    GrabAndSave(w->widget(), "Wimage-Modifications");
    w->Close();
    App().PPListeFichiers = std::make_shared<MyFile_LBNodeArray>();
    App().PPBase_TypeSite = 0;
    App().PPbase_BaseUrl.clear();
}

TEST(Screenshots, About) {
    App().DicoLang = std::make_shared<fw::Dictionary>();
    auto w = WHelp::Instance();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->widget()));
    GrabAndSave(w->widget(), "WHelp");
    EXPECT_EQ(w->contentWidget()->size(), QSize(552, 371));
    w->Close();
}

TEST(Screenshots, UpdateNotice) {
    App().DicoLang = std::make_shared<fw::Dictionary>();
    VemarixApp::SetUpdateCheckForTesting([](QString& reply) {
        reply = "VemarixMac2.4;2.5;14/12/2026\rVemarixPC;2.5;14/12/2026\rVemarixLinux;1.2;01/06/2026\r";
        return true;
    });
    auto w = WNewVersion::Instance();
    VemarixApp::SetUpdateCheckForTesting(nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->widget()));
    GrabAndSave(w->widget(), "WNewVersion");
    EXPECT_EQ(w->contentWidget()->size(), QSize(412, 366));
    w->Close();
}

TEST(Screenshots, Preferences) {
    TempRoot root;
    App().DicoLang = std::make_shared<fw::Dictionary>();
    App().PPrefLang = "French";
    App().PPWprefAuthor = "Marie Curie";
    for (const char* language : {"English", "French", "German"})
        root.write(QString("data/DossierVemarixMacCNT/VemarixMac_%1.lng").arg(language), "");
    auto w = Wpreference::Instance();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->widget()));
    GrabAndSave(w->widget(), "Wpreference");
    EXPECT_EQ(w->contentWidget()->size(), QSize(560, 335));
}

TEST(Screenshots, FTPWindow) {
    TempRoot root;
    App().DicoLang = std::make_shared<fw::Dictionary>();
    for (const char* folder :
         {"site/galerie/albums", "site/galerie/pwg_high", "site/galerie/thumbnail", "work"})
        QDir().mkpath(root.path() + "/" + folder);
    root.write("site/galerie/index.php", QByteArray(2300, 'p'));
    root.write("site/galerie/vacances.jpg", QByteArray(182000, 'j'));
    root.write("site/galerie/.htaccess", "deny\n");
    auto peer = FTPPeer::Pyftpdlib(root.path() + "/site", root.path() + "/work");
    ASSERT_TRUE(peer);
    auto w = WXuFTP::OpenFor({"127.0.0.1", "user", "secret", QString::number(peer->port()), ""});
    ASSERT_TRUE(waitFor([&] { return w->FileList->ListCount() > 0 && w->MyFTPSocket->IsIdle(); }));
    w->FileList->SetListIndex(w->FileList->ListCount() - 1);
    w->FileList_DoubleClick();
    ASSERT_TRUE(waitFor([&] { return w->Path() == "/galerie" && w->MyFTPSocket->IsIdle(); }));
    ASSERT_TRUE(waitFor([&] { return !w->ProgressSheet()->Visible(); }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->widget()));
    GrabAndSave(w->widget(), "WXuFTP");
    EXPECT_EQ(w->contentWidget()->size(), QSize(674, 471));
    w->Close();
}

TEST(Screenshots, MainWindowTags) {
    TempRoot root;
    auto peer = GalleryPeer::Start();
    ASSERT_TRUE(peer);
    for (const char* tag : {"Paris", "école", "Montagne", "Famille", "Noël 2025"})
        peer->addTag(tag);
    App().DicoLang = std::make_shared<fw::Dictionary>();
    App().PPListeFichiers = std::make_shared<MyFile_LBNodeArray>();
    ModulePrepPhoto::Do_InitPChildRep();
    App().PPBase_TypeSite = 0;
    App().PPbase_BaseUrl = peer->url();
    App().PPBase_User = "admin";
    App().PPBase_Password = "secret";
    auto w = Wimage::Instance();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->widget()));
    w->TabPanel1->SetValue(Wimage::PageTags);
    ASSERT_EQ(w->ListboxTag->ListCount(), 5) << "the gallery's tags";
    w->ListboxTag->SetCellCheck(1, 0, true);
    w->ListboxTag->SetListIndex(2);
    w->ChNewTag->SetText("Vacances");
    GrabAndSave(w->widget(), "Wimage-Tags");
    w->Close();
    App().PPBase_TypeSite = 0;
    App().PPbase_BaseUrl.clear();
}

TEST(Screenshots, WatermarkAndColourPicker) {
    TempRoot root;
    App().DicoLang = std::make_shared<fw::Dictionary>();
    App().PPLacard.reset();
    auto w = Watermark::Instance();
    w->TextWatermark->SetText("© Vacances 2026");
    w->PopFontSize->SetListIndex(14); // "20"
    w->CheckBold->SetValue(true);
    w->RadioBottom->SetValue(true);
    w->RadioRight->SetValue(true);
    w->Show(); // a modal frame shows when asked to
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->widget()));
    GrabAndSave(w->widget(), "Watermark");
    EXPECT_EQ(w->contentWidget()->size(), QSize(497, 355));
    QTest::mouseClick(w->BtnColor->widget(), Qt::LeftButton);
    auto picker = WPCouleur::Existing();
    ASSERT_TRUE(picker);
    picker->SLRouge->SetValue(15);
    picker->SLBleu->SetValue(10);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker->widget()));
    GrabAndSave(picker->widget(), "WPCouleur");
    EXPECT_EQ(picker->contentWidget()->size(), QSize(292, 191)) << "below the menu bar";
    w->Close();
}

TEST(Screenshots, ThumbnailSettings) {
    TempRoot root;
    App().DicoLang = std::make_shared<fw::Dictionary>();
    App().PPListeFichiers = std::make_shared<MyFile_LBNodeArray>();
    App().PPRedPrefix = "TN-";
    App().PPRedTail = "128";
    App().PPRedDossier = "thumbnail";
    App().PPRedBtRadio = "1";
    ModulePrepPhoto::Do_InitPChildRep();
    auto main = Wimage::Instance();
    auto sheet = WReduction::Instance();
    sheet->ShowWithin(*main);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet->widget()));
    GrabAndSave(sheet->widget(), "WReduction");
    EXPECT_EQ(sheet->contentWidget()->size(), QSize(273, 448));
    sheet->Close();
    main->Close();
}

TEST(Screenshots, PreviewWindow) {
    TempRoot root;
    fw::PicturePtr photo = fw::Picture::New(600, 400);
    fw::Graphics& g = photo->graphics();
    for (int y = 0; y < 400; ++y) {
        g.ForeColor = QColor(40 + y / 4, 110 + y / 5, 200 - y / 3);
        g.DrawLine(0, y, 599, y);
    }
    g.ForeColor = QColor(250, 250, 250);
    g.TextSize = 40;
    g.DrawString("Aperçu", 220, 220);
    auto p = WPrev::Instance();
    App().PWPrev = p;
    p->ChPrev->MOuvrir(photo);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p->widget()));
    GrabAndSave(p->widget(), "WPrev");
    EXPECT_EQ(p->contentWidget()->size(), QSize(424, 336));
    p->Close();
}

TEST(Screenshots, UploadWindow) {
    TempRoot root;
    auto peer = GalleryPeer::Start();
    ASSERT_TRUE(peer);
    const int voyages = peer->addCategory("Voyages");
    peer->addCategory("Été 2025", voyages);
    peer->addCategory("Montagne", voyages);
    const int famille = peer->addCategory("Famille");
    peer->addCategory("Anniversaires");
    for (const char* sum : {"a1", "a2", "a3"})
        peer->addImage(sum, {{"categories", QJsonArray{famille}}});
    App().DicoLang = std::make_shared<fw::Dictionary>();
    App().PPBase_TypeSite = 0;
    App().PPbase_BaseUrl = peer->url();
    App().PPBase_User = "admin";
    App().PPBase_Password = "secret";
    auto w = WXuPOST::Instance();
    ASSERT_TRUE(w->IsOpen());
    w->Listbox1->Expand(1);
    w->Listbox1->SetListIndex(2);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->widget()));
    GrabAndSave(w->widget(), "WXuPOST");
    EXPECT_EQ(w->contentWidget()->size(), QSize(414, 444));
    w->Close();
    App().PPbase_BaseUrl.clear();
}

TEST(Screenshots, CreateCategoryDialog) {
    App().DicoLang = std::make_shared<fw::Dictionary>();
    auto owner = OpenTestWindow([](TestWindow& w) {
        w.layout = [](TestWindow& t) { t.Describe({.size = {600, 400}}); };
    });
    bool grabbed = false;
    {
        ModalScript script([&](fw::testing::ModalInfo&) {
            auto d = WCreatCategorie::Existing();
            ASSERT_TRUE(d);
            d->ChNomCat->SetText("Vacances d'été");
            ASSERT_TRUE(QTest::qWaitForWindowExposed(d->widget()));
            GrabAndSave(d->widget(), "WCreatCategorie");
            EXPECT_EQ(d->contentWidget()->size(), QSize(343, 113));
            grabbed = true;
            d->BtnCancel->Push();
        });
        WCreatCategorie::Ask(*owner);
    }
    EXPECT_TRUE(grabbed);
    owner->Close();
}

TEST(Screenshots, UploadProgressWindow) {
    App().DicoLang = std::make_shared<fw::Dictionary>();
    auto progress = ProgressWindowHttp::Driver();
    progress->Open("5d41402abc4b2a76b9719d911017c592-file-1.block");
    progress->SetBar(25);
    progress->SetStatus("Uploading 25% 50 of 200 KB");
    auto w = ProgressWindowHttp::Existing();
    ASSERT_TRUE(w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->widget()));
    GrabAndSave(w->widget(), "ProgressWindowHttp");
    EXPECT_EQ(w->contentWidget()->size(), QSize(400, 118));
    progress->Close();
}
