// The program's windows as the user first sees them, each filled with a little sample
// data, grabbed to a picture. The pictures are written to $VEMARIX_SCREENSHOT_DIR when it
// is set (scripts/screenshots runs these under Xvfb); without it the windows are only
// checked to show at their size.
#include "core/App.h"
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
