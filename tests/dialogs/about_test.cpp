// The About window as the user meets it: its texts, its links opened on the release of
// a press wherever it ends, and its background that closes it on the release.
#include "core/App.h"
#include "core/FichierPreference.h"
#include "dialogs/WHelp.h"
#include "framework/base/System.h"
#include "support/WindowTesting.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Opens the About window afresh for each test and plays presses and releases on it. A URL handler,
// set before the window opens, collects the addresses in opened, where the tests read them.
// TearDown closes the window unless the test already did, and removes the handler, which captures
// the fixture and must not outlive it.
struct About : ::testing::Test {
    QStringList opened;
    std::shared_ptr<WHelp> w;

    void SetUp() override {
        App().DicoLang = std::make_shared<fw::Dictionary>();
        fw::testing::SetURLHandler([this](const QString& url) { opened << url; }); // never the system's
        w = WHelp::Instance();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w->widget()));
    }
    void TearDown() override {
        // TearDown also runs when the ASSERT in SetUp fails, and several tests close the window
        // themselves, hence both conditions.
        if (w && !w->IsClosed()) w->Close();
        fw::testing::SetURLHandler(nullptr);
    }
};

} // namespace

TEST_F(About, ItShowsTheTitleTwiceAndTheFrenchTexts) {
    EXPECT_EQ(w->TApplic->Text(), FichierPreference::AppliComposeTitre());
    EXPECT_EQ(w->Title(), FichierPreference::AppliComposeTitre());
    EXPECT_EQ(w->BtnQuit->Caption(), "Quitter");
    EXPECT_TRUE(w->StatHelp1->Text().contains("Gratuite, fonctionne sur Mac et PC."));
    EXPECT_TRUE(w->StatHelp2->Text().startsWith("Construite à partir des sources et librairie de :"));
    EXPECT_EQ(w->StatmailKog->Text(), WHelp::kMail) << "the address the link opens";
    EXPECT_TRUE(w->ImageWell1->Image());
}

TEST_F(About, ALinkPressedThenReleasedAnywhereOpensItsAddress) {
    struct Case {
        fw::Label* link;
        QString url;
    };
    for (const Case& c :
         {Case{w->StatmailKog, "mailto:" + WHelp::kMail}, Case{w->StatUrlmKog, WHelp::kPageUrl},
          Case{w->Staturlquelbrine, WHelp::kSiteUrl}}) {
        // Emptied for each link, so that the comparison with a one-item list also catches an
        // address opened twice.
        opened.clear();
        QTest::mousePress(c.link->widget(), Qt::LeftButton, {}, QPoint(3, 3));
        EXPECT_TRUE(opened.isEmpty()) << "nothing before the release";
        // The position is relative to the link's own widget; the widget that took the press also
        // gets the release, so the link still opens.
        QTest::mouseRelease(c.link->widget(), Qt::LeftButton, {}, QPoint(-200, 300)); // far outside
        EXPECT_EQ(opened, QStringList{c.url});
    }
    // The clicks on the links must not reach the background, which would have closed the window.
    EXPECT_TRUE(w->IsOpen());
}

TEST_F(About, TheBackgroundClosesOnTheReleaseAndTheDescriptionDoesNot) {
    QTest::mouseClick(w->StatHelp1->widget(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(w->IsOpen());
    QTest::mousePress(w->contentWidget(), Qt::LeftButton, {}, QPoint(530, 365));
    EXPECT_TRUE(w->IsOpen()) << "not on the press";
    QTest::mouseRelease(w->contentWidget(), Qt::LeftButton, {}, QPoint(530, 365));
    EXPECT_TRUE(w->IsClosed());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(About, QuitterClosesAndTheNextOpeningIsANewWindow) {
    // Keeps the closed window alive, so that the new one cannot get the same address and pass for
    // it.
    auto first = w;
    EXPECT_EQ(WHelp::Instance(), first) << "the open window is shown again";
    w->BtnQuit->Push();
    EXPECT_TRUE(first->IsClosed());
    // Stored in w so that TearDown closes this second window too.
    w = WHelp::Instance();
    EXPECT_NE(w, first);
}
