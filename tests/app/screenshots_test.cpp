// The program's windows as the user first sees them, each filled with a little sample
// data, grabbed to a picture. The pictures are written to $VEMARIX_SCREENSHOT_DIR when it
// is set (scripts/screenshots runs these under Xvfb); without it the windows are only
// checked to show at their size.
#include "app/Startup.h"
#include "core/App.h"
#include "core/ErrorWin.h"
#include "dialogs/WHelp.h"
#include "dialogs/WNewVersion.h"
#include "dialogs/WinInfoGene.h"
#include "dialogs/frmCalendar.h"
#include "framework/Dialogs.h"
#include "framework/base/Testing.h"
#include "framework/base/Volumes.h"
#include "framework/imaging/Graphics.h"
#include "ftp/FTPSocket.h"
#include "ftpwindow/ProgressWin.h"
#include "ftpwindow/WAutor.h"
#include "ftpwindow/WCreatDossier.h"
#include "ftpwindow/WRenommerFichier.h"
#include "ftpwindow/WValider.h"
#include "ftpwindow/WXuFTP.h"
#include "gallery/UploadProgress.h"
#include "mainwindow/AddingPhotos.h"
#include "mainwindow/ClChampImage.h"
#include "mainwindow/MyFile_LBNodeArray.h"
#include "mainwindow/PreviewWait.h"
#include "mainwindow/VolumeBrowser.h"
#include "mainwindow/Wimage.h"
#include "metadata/JpegFixtures.h"
#include "peers/FTPPeer.h"
#include "peers/GalleryPeer.h"
#include "preparation/ModulePrepPhoto.h"
#include "preparation/ModulePrepPhoto_Windows.h"
#include "preparation/WatermarkSettings.h"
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
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// The whole screen, written as GrabAndSave writes a window's picture.
void GrabScreen(const QString& name) {
    // Lets pending show and paint events run first, as the screen is copied as it stands at that
    // moment.
    QCoreApplication::processEvents();
    const QString dir = qEnvironmentVariable("VEMARIX_SCREENSHOT_DIR");
    // Window 0 stands for the whole screen in Qt, so everything on show is taken, overlapping
    // windows included. The folder must exist already: save creates none.
    if (!dir.isEmpty()) QGuiApplication::primaryScreen()->grabWindow(0).save(dir + "/" + name + ".png");
}

// The main window's world as a test starts it: the French texts, no photo, a fresh work
// folder.
void StartWithNoPhotos() {
    // App() is one object for the whole process, so each test puts in a fresh dictionary instead
    // of relying on what an earlier one left.
    App().DicoLang = std::make_shared<fw::Dictionary>();
    App().PPListeFichiers = std::make_shared<MyFile_LBNodeArray>();
    // Needs the test's TempRoot to be alive, which is why each caller makes its TempRoot first.
    ModulePrepPhoto::Do_InitPChildRep();
}

// What a test that chose a site and added photos leaves for the next one: none of either.
void ForgetPhotosAndSite() {
    // The watermark settings in PPLacard are not among the fields put back here: the test that
    // fills them resets them itself.
    App().PPListeFichiers = std::make_shared<MyFile_LBNodeArray>();
    App().PPBase_TypeSite = 0;
    App().PPbase_BaseUrl.clear();
    App().PPBase_User.clear();
    App().PPBase_Password.clear();
    App().PPBase_Port.clear();
    App().PPBase_Directory.clear();
}
} // namespace

TEST(Screenshots, SiteManager) {
    TempRoot root;
    UpdateServer updates(UpdateServer::NoNewVersion());
    App().DicoLang = std::make_shared<fw::Dictionary>();
    // Written before the window is made. A "True" line carries just a name; a "False" line goes on
    // with host, user, password and folder, and ends with the kind of site and its port: 0 for the
    // gallery, 1 and 21 for the FTP server.
    root.write("data/DossierVemarixMacCNT/FichierCompte",
               "True;Mes Sites\n"
               "False;Ma galerie;galerie.example.org;moi;secret;;Photos de vacances;0;\n"
               "False;Mon serveur;ftp.example.org;moi;secret;/www/galerie;;1;21\n"
               "True;Archives\n");
    auto w = WGestionnaireSite::Instance();
    w->lb->SetListIndex(2);
    // A window just made has nothing painted yet; its picture is taken once the platform has
    // exposed it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->widget()));
    GrabAndSave(w->widget(), "WGestionnaireSite");
    EXPECT_EQ(w->contentWidget()->size(), QSize(781, 408)) << "below the menu bar";
    // The whole screen: the window centred on it, and a message box centred over it.
    GrabScreen("Screen-WGestionnaireSite");
    {
        // The script has to be in place before ShowModal, which holds this function until the box
        // is gone; the picture can be taken only from inside the callback.
        ModalScript look([](fw::testing::ModalInfo&) { GrabScreen("Screen-MessageBox"); });
        fw::MessageDialog box;
        box.Message = "Voulez vous vraiment quitter l'application ?";
        box.ShowModal();
    }
    // The File menu, its separators drawn as lines.
    auto* file = w->widget()->findChild<QMenuBar*>()->actions().at(0)->menu();
    // popup returns at once, where exec would hold the test until the menu was closed, with no
    // chance to grab it.
    file->popup(w->widget()->mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
    GrabAndSave(file, "Menu-Fichier");
    file->hide();
    w->Close();
}

TEST(Screenshots, MainWindow) {
    TempRoot root;
    StartWithNoPhotos();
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
    // QImage::save does not create folders, so the folder comes first.
    QDir().mkpath(root.path() + "/photos");
    for (const auto& [name, size, colour] : photos) {
        QImage photo(size, QImage::Format_RGB32);
        photo.fill(colour);
        // The temporary painter ends with this statement, before the picture is saved. On the 600
        // x 400 photo the darker block starts at 150, 200 and measures 300 x 133.
        QPainter(&photo).fillRect(size.width() / 4, size.height() / 2, size.width() / 2, size.height() / 3,
                                  colour.darker(160));
        photo.save(root.path() + "/photos/" + name);
    }
    EXPECT_TRUE(addThroughDialog(*w, root.path() + "/photos"));
    // The photos run along the columns, counted from 0, so this shows the second one.
    w->LBLIST_CellClick(0, 1, 5, 5);
    GrabAndSave(w->widget(), "Wimage");
    EXPECT_EQ(w->contentWidget()->size(), QSize(1099, 725)) << "below the menu bar and the toolbar";
    w->TabPanel1->SetValue(Wimage::PageModifications);
    // Called directly, as if the pointer had come over the slider, so that no real pointer has to
    // be moved.
    w->SLQualite->MouseEnter();
    GrabAndSave(w->widget(), "Wimage-Modifications");
    w->Close();
    ForgetPhotosAndSite();
}

TEST(Screenshots, MainWindowPreview) {
    TempRoot root;
    StartWithNoPhotos();
    App().PPBase_TypeSite = 1;
    App().PPbase_BaseUrl = "ftp.example.org";
    // A caption measured as the watermark window measures it, placed at the bottom right.
    ModulePrepPhoto::WatermarkSettings mark;
    mark.Caption = "© Vacances 2026";
    mark.tcolor = QColor(255, 255, 255);
    // Both size fields are given the same value, and the measuring below uses it too, so that the
    // stored width and height belong to the caption as it is set here.
    mark.textsize = mark.FontSize = 20;
    mark.bold = true;
    // The place is given by flags, one for each direction: the two centring flags are cleared so
    // that the right and bottom ones stand alone.
    mark.XCenter = mark.CenterY = false;
    mark.Rigth = mark.Bottom = true;
    {
        // A scratch picture that is never drawn on or shown; it lends its graphics for measuring
        // and goes at the end of the block.
        fw::PicturePtr scratch = fw::Picture::New(600, 100);
        fw::Graphics& g = scratch->graphics();
        // Size and weight come before the measuring, since the width and height are those of the
        // font set at that moment.
        g.TextSize = mark.textsize;
        g.Bold = true;
        mark.TextWidth = g.StringWidth(mark.Caption);
        mark.TextHeight = g.TextHeight();
    }
    // The settings are in App() before the main window is made and before the watermark box is
    // ticked, so the preview finds this caption.
    App().PPLacard = std::make_shared<fw::Dictionary>();
    mark.Write(*App().PPLacard);
    auto w = Wimage::Instance();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->widget()));
    // A sky over the sea, with a sun.
    QDir().mkpath(root.path() + "/photos");
    QImage photo(1200, 800, QImage::Format_RGB32);
    QPainter p(&photo);
    // The gradient spans rows 0 to 500, exactly the height filled with sky, so both end colours
    // are reached.
    QLinearGradient sky(0, 0, 0, 500);
    sky.setColorAt(0, QColor(40, 90, 180));
    sky.setColorAt(1, QColor(250, 190, 120));
    p.fillRect(0, 0, 1200, 500, sky);
    p.fillRect(0, 500, 1200, 300, QColor(30, 70, 120));
    p.setBrush(QColor(255, 220, 90));
    p.setPen(Qt::NoPen);
    // Drawn last, over sky and sea: centred on row 420 with a radius of 90, the sun reaches row
    // 510, 10 pixels past the horizon at 500.
    p.drawEllipse(QPoint(800, 420), 90, 90);
    // This painter has a name and would live to the end of the test, so it is ended by hand before
    // the image is saved.
    p.end();
    const QString file = root.path() + "/photos/coucher.jpg";
    photo.save(file, "JPEG", 92);
    EXPECT_TRUE(addThroughDialog(*w, file));
    w->LBLIST_CellClick(0, 0, 5, 5);
    w->CheckCadre->SetValue(true);
    w->CheckBordure->SetValue(true);
    w->CheckOmbre->SetValue(true);
    w->ChCouleurCadre->SetListIndex(1); // "Noir"
    // Enabled by hand because the settings were written straight into PPLacard, without passing
    // through the watermark window.
    w->CheckWatermark->SetEnabled(true);
    w->CheckWatermark->SetValue(true);
    // The page is turned to after all the boxes are set, so the preview waited for below carries
    // frame, border, shadow and caption together.
    w->TabPanel1->SetValue(Wimage::PagePreVisu);
    // PImageResult is looked at only once previewMade has reported the preview, not straight after
    // the page is turned.
    ASSERT_TRUE(previewMade(*w));
    ASSERT_TRUE(w->PImageResult);
    EXPECT_TRUE(w->BtnExport->Enabled());
    GrabAndSave(w->widget(), "Wimage-Preview");
    w->Close();
    // ForgetPhotosAndSite does not touch the watermark settings; left here, the caption would
    // reach the next test through App().
    App().PPLacard.reset();
    ForgetPhotosAndSite();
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
    // Stands in for the request to the update server: it fills the reply and reports success. Each
    // record ends with a carriage return and has its fields parted by semicolons.
    VemarixApp::SetUpdateCheckForTesting([](QString& reply) {
        reply = "VemarixMac2.4;2.5;14/12/2026\rVemarixPC;2.5;14/12/2026\rVemarixLinux;1.2;01/06/2026\r";
        return true;
    });
    auto w = WNewVersion::Instance();
    // Taken out as soon as the window exists, so the reply has to be asked for while
    // WNewVersion::Instance() runs, and no later test meets it.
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
    // The three language files are empty and are written before the window is made: their names
    // are all that this test provides.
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
    // Only the sizes count, so that the list has a small file and a larger one to show; the
    // contents are filler.
    root.write("site/galerie/index.php", QByteArray(2300, 'p'));
    root.write("site/galerie/vacances.jpg", QByteArray(182000, 'j'));
    root.write("site/galerie/.htaccess", "deny\n");
    // Started once the tree is complete, so the first listing already has everything. The first
    // folder is the one served; the second lies outside it, out of the listing.
    auto peer = FTPPeer::Pyftpdlib(root.path() + "/site", root.path() + "/work");
    ASSERT_TRUE(peer);
    // Host, user, password, port and folder, in that order. The port is asked of the peer, so none
    // is fixed in the test.
    auto w = WXuFTP::OpenFor({"127.0.0.1", "user", "secret", QString::number(peer->port()), ""});
    // Rows may be there while the socket is still busy, so both are waited for before the next
    // command is given by the double click.
    ASSERT_TRUE(waitFor([&] { return w->FileList->ListCount() > 0 && w->MyFTPSocket->IsIdle(); }));
    // "galerie" is the one entry made at the top of the site, so the last row is that folder; the
    // other FTP tests reach the same folder by row 0.
    w->FileList->SetListIndex(w->FileList->ListCount() - 1);
    w->FileList_DoubleClick();
    // The path is part of the condition because the socket may still look idle just after the
    // double click, with the old folder listed.
    ASSERT_TRUE(waitFor([&] { return w->Path() == "/galerie" && w->MyFTPSocket->IsIdle(); }));
    // The progress sheet lies over the window and would be in its picture.
    ASSERT_TRUE(waitFor([&] { return !w->ProgressSheet()->Visible(); }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->widget()));
    GrabAndSave(w->widget(), "WXuFTP");
    EXPECT_EQ(w->contentWidget()->size(), QSize(674, 471));
    w->Close();
}

namespace {
// Pictures the sheet of class W that `open` shows over the FTP window, then cancels it.
template <class W>
void GrabSheet(const std::function<void()>& open, const QString& name, QSize size,
               const std::function<void(W&)>& fill = {}) {
    // Set at the end of the callback. If `open` shows no sheet, or a check in the callback stops
    // it early, the flag stays false and the last line of this function fails; otherwise the
    // skipped checks would pass unnoticed.
    bool grabbed = false;
    ModalScript script([&](fw::testing::ModalInfo&) {
        // The sheet is looked for by its class among all the windows, and it must be open, so that
        // a closed one of the same class is passed over.
        for (int i = 0; i < fw::WindowCount(); ++i)
            if (auto sheet = std::dynamic_pointer_cast<W>(fw::WindowAt(i)); sheet && sheet->IsOpen()) {
                // An empty std::function tests false, so callers that have nothing to fill in
                // leave the argument out.
                if (fill) fill(*sheet);
                // Inside the callback a failed ASSERT leaves only the callback, not the test.
                ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet->widget()));
                GrabAndSave(sheet->widget(), name);
                EXPECT_EQ(sheet->contentWidget()->size(), size);
                grabbed = true;
                // `sheet` depends on W, so the word `template` is needed for the compiler to read
                // what follows as template arguments. Cancelling ends the modal wait, so `open`
                // can return, and leaves the file in place for the next sheet.
                sheet->template control<fw::PushButton>("BtnCancel")->Push();
                // The sheet has just been cancelled and the list of windows may have changed, so
                // the loop does not go on.
                return;
            }
    });
    // Returns once the sheet has been dismissed, which the script above does; the script must
    // therefore exist before this call.
    open();
    EXPECT_TRUE(grabbed) << name.toStdString();
}
} // namespace

TEST(Screenshots, FTPWindowSheets) {
    TempRoot root;
    App().DicoLang = std::make_shared<fw::Dictionary>();
    for (const char* folder : {"site/galerie/albums", "work"})
        QDir().mkpath(root.path() + "/" + folder);
    root.write("site/galerie/vacances.jpg", QByteArray(182000, 'j'));
    auto peer = FTPPeer::Pyftpdlib(root.path() + "/site", root.path() + "/work");
    ASSERT_TRUE(peer);
    auto w = WXuFTP::OpenFor({"127.0.0.1", "user", "secret", QString::number(peer->port()), ""});
    ASSERT_TRUE(waitFor([&] { return w->FileList->ListCount() > 0 && w->MyFTPSocket->IsIdle(); }));
    w->FileList->SetListIndex(0);
    w->FileList_DoubleClick();
    ASSERT_TRUE(waitFor([&] { return w->Path() == "/galerie" && w->MyFTPSocket->IsIdle(); }));
    // The file is found by its name, as its row depends on how the listing is ordered beside the
    // "albums" folder. The sheets below act on this selection.
    for (int row = 0; row < w->FileList->ListCount(); ++row)
        if (w->FileList->Cell(row, 0) == "vacances.jpg") w->FileList->SetListIndex(row);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->widget()));
    // Cancelled like the others, so "vacances.jpg" is still there and selected when the renaming
    // and permission sheets are opened.
    GrabSheet<WValider>([&] { w->BtnDelDir->Push(); }, "WValider", {343, 88});
    GrabSheet<WCreatDossier>([&] { w->BtnCreerFolder->Push(); }, "WCreatDossier", {268, 113},
                             [](WCreatDossier& s) { s.ChNomDossier->SetText("albums 2025"); });
    GrabSheet<WRenommerFichier>([&] { w->BtnRenDir->Push(); }, "WRenommerFichier", {268, 113});
    GrabSheet<WAutor>([&] { w->BtnAutorisation->Push(); }, "WAutor", {206, 234});
    w->Close();
}

TEST(Screenshots, MainWindowTags) {
    TempRoot root;
    auto peer = GalleryPeer::Start();
    ASSERT_TRUE(peer);
    // Added before the main window is made, some with accents, so that the picture shows them as
    // the gallery returns them.
    for (const char* tag : {"Paris", "école", "Montagne", "Famille", "Noël 2025"})
        peer->addTag(tag);
    StartWithNoPhotos();
    App().PPBase_TypeSite = 0;
    App().PPbase_BaseUrl = peer->url();
    App().PPBase_User = "admin";
    App().PPBase_Password = "secret";
    auto w = Wimage::Instance();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->widget()));
    w->TabPanel1->SetValue(Wimage::PageTags);
    // Checked without waiting: the list has to be filled by the time the page is chosen. Five is
    // the number of tags added above, so the peer brings none of its own.
    ASSERT_EQ(w->ListboxTag->ListCount(), 5) << "the gallery's tags";
    // The ticked row and the selected row are different ones, so the picture shows both states
    // apart.
    w->ListboxTag->SetCellCheck(1, 0, true);
    w->ListboxTag->SetListIndex(2);
    w->ChNewTag->SetText("Vacances");
    GrabAndSave(w->widget(), "Wimage-Tags");
    w->Close();
    App().PPBase_TypeSite = 0;
    // The peer stops with this test, so its address must not stay behind in App().
    App().PPbase_BaseUrl.clear();
}

TEST(Screenshots, WatermarkAndColourPicker) {
    TempRoot root;
    App().DicoLang = std::make_shared<fw::Dictionary>();
    // With no saved settings, what the window shows comes from its own starting values and from
    // the lines below.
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
    // A real click on the colour button. The picker is asked for straight afterwards, so it has to
    // be open when the click returns.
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
    // The sheet is shown within the main window, which is therefore made first, though it is not
    // pictured, and closed last.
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
        // From 40, 110, 200 on the first row to 139, 189, 67 on row 399: no component leaves the
        // range 0 to 255 at this height. A taller photo would need other steps.
        g.ForeColor = QColor(40 + y / 4, 110 + y / 5, 200 - y / 3);
        // Both ends are drawn, so 599 is the last of the 600 columns.
        g.DrawLine(0, y, 599, y);
    }
    // Set again after the loop, or the text would take the colour of the last line drawn.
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

TEST(Screenshots, Calendar) {
    App().DicoLang = std::make_shared<fw::Dictionary>();
    auto w = frmCalendar::Instance();
    // A fixed month, so that the picture does not change with the day the test is run.
    w->ScrollBar1->SetValue(frmCalendar::MonthValue(2009, 6));
    w->Show(); // a modal frame shows when asked to
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->widget()));
    GrabAndSave(w->widget(), "frmCalendar");
    EXPECT_EQ(w->contentWidget()->size(), QSize(203, 257));
    w->Close();
}

TEST(Screenshots, PhotoInformation) {
    TempRoot root;
    StartWithNoPhotos();
    const QString path = root.path() + "/photos/plage.jpg";
    QDir().mkpath(root.path() + "/photos");
    QImage photo(640, 480, QImage::Format_RGB32);
    photo.fill(QColor(70, 150, 220));
    // The tags are written into an existing file, so a failed save stops the test here.
    ASSERT_TRUE(photo.save(path));
    // Done before the photo is added to the main window. The EXIF width and height repeat the real
    // 640 x 480, so the sheet shows no sizes at odds with each other.
    ASSERT_TRUE(fixtures::exiftoolWrite(
        path,
        {"-Make=Canon", "-Model=Canon EOS 5D", "-DateTimeOriginal=2009:06:21 14:05:33", "-ISO=200",
         "-ExposureTime=1/250", "-FNumber=8", "-FocalLength=35", "-ExifImageWidth=640",
         "-ExifImageHeight=480", "-IPTC:City=Biarritz", "-IPTC:Keywords=plage", "-IPTC:By-line=Marie"}));
    auto main = Wimage::Instance();
    EXPECT_TRUE(addThroughDialog(*main, path));
    main->LBLIST_CellClick(0, 0, 5, 5);
    main->BtnInfoGene_Action();
    // Existing() is null when the button's action opened nothing, and the next line stops the test
    // then.
    auto w = WinInfoGene::Existing();
    ASSERT_TRUE(w);
    // Twelve tags were written above. The bound leaves the exact number of rows free but fails for
    // a list that is empty or nearly so.
    ASSERT_GT(w->ListBox1->ListCount(), 10);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->widget()));
    GrabAndSave(w->widget(), "WinInfoGene");
    EXPECT_EQ(w->contentWidget()->size(), QSize(597, 463));
    w->Close();
    main->Close();
    // No site was chosen here, so the list of photos is all that is put back.
    App().PPListeFichiers = std::make_shared<MyFile_LBNodeArray>();
}

TEST(Screenshots, MainWindowSidebar) {
    TempRoot root;
    StartWithNoPhotos();
    // Two disks, a shared folder and a pictures folder with a few years of photos.
    std::vector<fw::FolderItemPtr> disks;
    for (const char* name : {"Sauvegardes", "Data"}) {
        QDir().mkpath(root.path() + "/disks/" + name + "/Archives");
        auto disk = fw::FolderItem::FromPath(root.path() + "/disks/" + name);
        disk->SetName(name);
        disks.push_back(disk);
    }
    // Installed before the window is made, so the sidebar lists these two folders as disks and the
    // picture does not depend on the machine's own volumes.
    fw::SetVolumeSource(std::make_shared<fw::FixedVolumes>(disks));
    // A hidden folder and one named like an application bundle lie beside the years, so the
    // picture also shows what the sidebar does with them.
    for (const char* folder :
         {"Public/Commun/Famille", "Pictures/2024/Noël", "Pictures/2025/Bretagne", "Pictures/2025/Alpes",
          "Pictures/Scans", "Pictures/.cache/x", "Pictures/Viewer.app/x"})
        QDir().mkpath(root.path() + "/" + folder);
    for (const char* name : {"plage.jpg", "phare.jpg", "port.jpg"}) {
        QImage photo(600, 400, QImage::Format_RGB32);
        photo.fill(QColor(70, 150, 220));
        QPainter(&photo).fillRect(150, 200, 300, 130, QColor(230, 200, 140));
        photo.save(root.path() + "/Pictures/2025/Bretagne/" + name);
    }
    App().PPBase_TypeSite = 1;
    App().PPbase_BaseUrl = "ftp.example.org";
    auto w = Wimage::Instance();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->widget()));
    VolumeBrowser& sidebar = *w->ListFichiers;
    // Each row is looked up again by its text: "2025" is to be found once "Images" is open, and
    // opening a folder moves the rows below it.
    sidebar.SetExpanded(sidebar.WhatRow("Images"), true);
    sidebar.SetExpanded(sidebar.WhatRow("2025"), true);
    // Selecting the folder is what adds its photos to the list; the wait and the count below
    // depend on it.
    sidebar.SetListIndex(sidebar.WhatRow("Bretagne"));
    ASSERT_TRUE(waitFor([&] { return !w->Adding(); })); // the thumbnails are made apart
    // The three pictures saved in "Bretagne", and nothing from the other folders.
    ASSERT_EQ(App().PPListeFichiers->Count(), 3);
    GrabAndSave(w->widget(), "Wimage-Sidebar");
    w->Close();
    ForgetPhotosAndSite();
}

namespace {
// The FTP window of a pyftpdlib (started into `peer`) that gives the user `perm`, and takes
// uploads at `bytesPerSecond` when given, open on "/galerie", once a batch of two photos (with
// their high-resolution copies) has run there.
std::shared_ptr<WXuFTP> RunTwoPhotoBatch(const TempRoot& root, std::unique_ptr<FTPPeer>& peer,
                                         const QString& perm = {}, int bytesPerSecond = 0) {
    // Returns a null pointer when a step fails, as gtest's ASSERT cannot be used in a function
    // that returns a value; callers assert on the result.
    StartWithNoPhotos();
    App().PPBase_TypeSite = 1;
    App().PPRedPrefix = "TN-";
    App().PPRedDossier = "thumbnail";
    RegisterWindows();
    for (const char* folder : {"site/galerie", "work", "photos"})
        QDir().mkpath(root.path() + "/" + folder);
    // The first element is spelled as a pair because the type of the list is deduced from it; the
    // second can then be plain braces.
    for (const auto& [name, colour] :
         {std::pair{"plage.jpg", QColor(70, 150, 220)}, {"phare.jpg", QColor(200, 90, 60)}}) {
        QImage photo(600, 400, QImage::Format_RGB32);
        photo.fill(colour);
        photo.save(root.path() + "/photos/" + name);
    }
    auto main = Wimage::Instance();
    EXPECT_TRUE(addThroughDialog(*main, root.path() + "/photos"));
    // The batch sends the selected photos, so both are selected before the transfer is started.
    App().PPListeFichiers->SelectAll();
    main->CheckHighResol->SetValue(true);
    // The peer is handed to the caller through the reference: the window returned is still
    // connected to it, so it must live until that window is closed.
    peer = FTPPeer::Pyftpdlib(root.path() + "/site", root.path() + "/work", {}, {}, perm, bytesPerSecond);
    if (!peer) return nullptr;
    // The peer is the chosen site: the batch sends to the window open for it.
    App().PPbase_BaseUrl = "127.0.0.1";
    App().PPBase_User = "user";
    App().PPBase_Password = "secret";
    // Known only once the peer runs, which is why the address is filled in here and not with the
    // kind of site at the top.
    App().PPBase_Port = QString::number(peer->port());
    App().PPBase_Directory = "";
    auto w = WXuFTP::Instance();
    if (!waitFor([&] { return w->FileList->ListCount() > 0 && w->MyFTPSocket->IsIdle(); })) return nullptr;
    w->FileList->SetListIndex(0);
    w->FileList_DoubleClick();
    if (!waitFor([&] { return w->Path() == "/galerie" && w->MyFTPSocket->IsIdle(); })) return nullptr;
    w->BtnTransfertPict->Push();
    // The folder is listed again after the photos are sent, so the end of the batch is not enough:
    // the socket must be idle too, and the progress sheet gone.
    if (!waitFor(
            [&] { return !w->BatchRunning() && w->MyFTPSocket->IsIdle() && !w->ProgressSheet()->Visible(); }))
        return nullptr;
    return w;
}

void EndTwoPhotoBatch(const std::shared_ptr<WXuFTP>& w) {
    // The FTP window goes before the main window whose photos it was sending; App() is put back
    // once both are closed.
    w->Close();
    Wimage::Instance()->Close();
    ModulePrepPhoto::PrepWindows() = {};
    ForgetPhotosAndSite();
}
} // namespace

// The FTP window once a batch of two photos has gone: the transfer button as before, and
// the folder listed again with the photos and their sub-folders.
TEST(Screenshots, FTPWindowAfterABatch) {
    TempRoot root;
    std::unique_ptr<FTPPeer> peer;
    auto w = RunTwoPhotoBatch(root, peer);
    ASSERT_TRUE(w);
    // Two photos and two sub-folders: "thumbnail", from the thumbnail settings, and "pwg_high",
    // for the high-resolution copies.
    ASSERT_TRUE(waitFor([&] { return w->FileList->ListCount() == 4; }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->widget()));
    GrabAndSave(w->widget(), "WXuFTP-Batch");
    // While sending, the caption counts the photos, as the next test shows; here it has to be back
    // to its resting text.
    EXPECT_EQ(w->BtnTransfertPict->Caption(), "Transférer Photos");
    EndTwoPhotoBatch(w);
}

// The FTP window while a batch sends to a slow server: the transfer button and the bar
// count the photos whose files are all on the server, one of two.
TEST(Screenshots, FTPWindowSendingABatch) {
    TempRoot root;
    std::unique_ptr<FTPPeer> peer;
    bool shot = false;
    QTimer watch;
    // RunTwoPhotoBatch returns when the batch is over, so the picture of its middle is taken from
    // a timer, which fires while that function waits and lets events run.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const auto w = WXuFTP::Existing();
        // The caption is compared whole, double spaces included. Until the window exists and one
        // photo of two is counted, each tick does nothing.
        if (shot || !w || w->BtnTransfertPict->Caption() != "Transfert  1 / 2  Photos") return;
        // Set before the grab, so that a tick coming while the grab lets events run does not take
        // a second picture.
        shot = true;
        GrabAndSave(w->widget(), "WXuFTP-Sending");
    });
    watch.start(0);
    // At 30000 bytes a second the files take long enough for a tick to fall between the first
    // photo's end and the second's.
    auto w = RunTwoPhotoBatch(root, peer, {}, 30000);
    watch.stop();
    ASSERT_TRUE(w);
    EXPECT_TRUE(shot);
    EndTwoPhotoBatch(w);
}

// A server that takes no file: the error sheet shows every refusal, grown to them.
TEST(Screenshots, FTPWindowRefusedBatch) {
    TempRoot root;
    std::vector<QString> messages;
    // Messages are collected instead of stopping the test. The handler refers to a local vector,
    // so it is taken out again before the test ends.
    fw::testing::SetMessageHandler([&](const QString& text) { messages.push_back(text); });
    std::unique_ptr<FTPPeer> peer;
    // In pyftpdlib's letters the user may change folder, list and download; those for storing a
    // file and making a folder are left out. The batch still has to end for a window to be
    // returned.
    auto w = RunTwoPhotoBatch(root, peer, "elr");
    ASSERT_TRUE(w);
    std::shared_ptr<ErrorWin> sheet;
    // The sheet may open only after the batch has ended, so the windows are searched again at each
    // try until one is found.
    ASSERT_TRUE(waitFor([&] {
        for (int i = 0; i < fw::WindowCount() && !sheet; ++i)
            sheet = std::dynamic_pointer_cast<ErrorWin>(fw::WindowAt(i));
        return sheet != nullptr;
    }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet->widget()));
    GrabAndSave(sheet->widget(), "ErrorWin-RefusedBatch");
    EXPECT_GT(sheet->contentWidget()->height(), 105);
    sheet->Close();
    fw::testing::SetMessageHandler(nullptr);
    EndTwoPhotoBatch(w);
}

TEST(Screenshots, CreateCategoryDialog) {
    App().DicoLang = std::make_shared<fw::Dictionary>();
    // A plain window of 600 x 400 for the dialog to belong to; the main window is not needed for
    // this picture.
    auto owner = OpenTestWindow([](TestWindow& w) {
        w.layout = [](TestWindow& t) { t.Describe({.size = {600, 400}}); };
    });
    bool grabbed = false;
    {
        // As for the FTP sheets, the script is in place before Ask, which waits on the dialog;
        // cancelling in the callback lets it return.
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
    // No upload runs: the bar and the text are set by hand and kept in agreement, 50 of 200 KB
    // being 25 %.
    progress->SetBar(25);
    progress->SetStatus("Uploading 25% 50 of 200 KB");
    auto w = ProgressWindowHttp::Existing();
    ASSERT_TRUE(w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->widget()));
    GrabAndSave(w->widget(), "ProgressWindowHttp");
    EXPECT_EQ(w->contentWidget()->size(), QSize(400, 118));
    progress->Close();
}

TEST(Screenshots, UploadWindow) {
    TempRoot root;
    auto peer = GalleryPeer::Start();
    ASSERT_TRUE(peer);
    // The number given to "Voyages" is kept to serve as the parent of the next two categories.
    const int voyages = peer->addCategory("Voyages");
    peer->addCategory("Été 2025", voyages);
    peer->addCategory("Montagne", voyages);
    const int famille = peer->addCategory("Famille");
    peer->addCategory("Anniversaires");
    // Three photos in "Famille" and none elsewhere, so that the categories do not all look alike.
    for (const char* sum : {"a1", "a2", "a3"})
        peer->addImage(sum, {{"categories", QJsonArray{famille}}});
    App().DicoLang = std::make_shared<fw::Dictionary>();
    App().PPBase_TypeSite = 0;
    App().PPbase_BaseUrl = peer->url();
    App().PPBase_User = "admin";
    App().PPBase_Password = "secret";
    auto w = WXuPOST::Instance();
    ASSERT_TRUE(w->IsOpen());
    // Opened before a row is selected: the sub-categories are inserted below row 1, so row 2 is
    // counted with them in place.
    w->Listbox1->Expand(1);
    w->Listbox1->SetListIndex(2);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->widget()));
    GrabAndSave(w->widget(), "WXuPOST");
    EXPECT_EQ(w->contentWidget()->size(), QSize(414, 444));
    w->Close();
    App().PPbase_BaseUrl.clear();
}
