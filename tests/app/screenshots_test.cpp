// The program's windows as the user first sees them, each filled with a little sample
// data, grabbed to a picture. The pictures are written to $VEMARIX_SCREENSHOT_DIR when it
// is set (scripts/screenshots runs these under Xvfb); without it the windows are only
// checked to show at their size.
#include "core/App.h"
#include "mainwindow/MyFile_LBNodeArray.h"
#include "mainwindow/Wimage.h"
#include "preparation/ModulePrepPhoto.h"
#include "sites/WGestionnaireSite.h"
#include "support/TempRoot.h"
#include "support/WindowTesting.h"

#include <QTest>
#include <gtest/gtest.h>

TEST(Screenshots, SiteManager) {
    TempRoot root;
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
    GrabAndSave(w->widget(), "Wimage");
    EXPECT_EQ(w->contentWidget()->size(), QSize(1099, 725)) << "below the menu bar and the toolbar";
    w->TabPanel1->SetValue(Wimage::PageModifications);
    w->SLQualite->MouseEnter();
    GrabAndSave(w->widget(), "Wimage-Modifications");
    w->Close();
    App().PPBase_TypeSite = 0;
    App().PPbase_BaseUrl.clear();
}
