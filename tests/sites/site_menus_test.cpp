// The site manager's menus: the three commands it handles open their windows, once each;
// the item accessors; the update check that runs as the window opens.
#include "core/App.h"
#include "core/MenuImage.h"
#include "dialogs/WHelp.h"
#include "dialogs/WNewVersion.h"
#include "framework/Application.h"
#include "framework/base/Testing.h"
#include "sites/WGestionnaireSite.h"
#include "sites/Wpreference.h"
#include "support/TempRoot.h"
#include "support/UpdateServer.h"
#include "support/WindowTesting.h"

#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Counts by dynamic_cast, so a window of a class derived from W counts too; for an unrelated
// window the cast gives null and adds 0.
template <class W> int windowsOf() {
    int n = 0;
    for (int i = 0; i < fw::WindowCount(); ++i)
        n += dynamic_cast<W*>(fw::WindowAt(i).get()) != nullptr;
    return n;
}

// Members are destroyed in reverse order, so the fixture lets go of `w` first and `root` last,
// after the update server.
struct SiteMenus : ::testing::Test {
    TempRoot root;
    UpdateServer updates{UpdateServer::NoNewVersion()};
    QStringList messages;
    std::shared_ptr<WGestionnaireSite> w;

    void SetUp() override {
        // The handler captures `this`; TearDown has to clear it, or a later message would be
        // appended to a fixture that no longer exists.
        fw::testing::SetMessageHandler([this](const QString& text) { messages << text; });
        // App() outlives each test, so a fresh dictionary keeps one test's language out of the
        // next.
        App().DicoLang = std::make_shared<fw::Dictionary>();
    }
    void TearDown() override {
        // Runs from the last index down, so a window that leaves the list on closing does not
        // shift those still to be closed.
        for (int i = fw::WindowCount() - 1; i >= 0; --i)
            fw::WindowAt(i)->Close();
        fw::testing::SetMessageHandler(nullptr);
    }
    // A failed ASSERT here returns from open() only; the calling test goes on after it.
    void open() {
        w = WGestionnaireSite::Instance();
        w->Activate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w->widget()));
    }
};

} // namespace

TEST_F(SiteMenus, EachCommandOpensItsWindowOnceAndAnswersHandled) {
    open();
    struct Case {
        const char* item;
        std::function<int()> count;
    };
    for (const Case& c : {Case{"MnAPropos", windowsOf<WHelp>}, Case{"MnNewVersion", windowsOf<WNewVersion>},
                          Case{"MnPreference", windowsOf<Wpreference>}}) {
        SCOPED_TRACE(c.item);
        // The window opened by the previous case may be in front, so the site manager is made
        // active again before its command is sent.
        w->Activate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w->widget()));
        fw::MenuCommand(*MenuImage::Instance()->Child(c.item)); // as the menu bar sends it
        EXPECT_EQ(c.count(), 1);
        // The first choice went through MenuCommand, this one calls the handler directly; the
        // count must stay at 1, so the open window is used again.
        EXPECT_TRUE(w->HandleMenu(c.item)) << "a second choice, while the window is open";
        EXPECT_EQ(c.count(), 1);
    }
    EXPECT_TRUE(WHelp::Existing()->Visible());
    EXPECT_TRUE(WNewVersion::Existing()->Visible());
    EXPECT_TRUE(Wpreference::Existing()->Visible());
    // The whole list is compared, so an extra message from one of the three commands, or the same
    // one twice, fails here.
    EXPECT_EQ(messages, QStringList{"Fichiers Dictionnaire Inexistants"})
        << "the preferences' own message only";
}

TEST_F(SiteMenus, TheAccessorsGiveTheBarsItemsAndAboutIsEnabled) {
    open();
    EXPECT_EQ(w->MnPreference()->Kind(), fw::MenuItem::PreferencesItem);
    EXPECT_EQ(w->MnQuit()->Kind(), fw::MenuItem::QuitItem);
    EXPECT_EQ(w->MnAPropos()->Kind(), fw::MenuItem::ApplicationMenuItem);
    EXPECT_EQ(w->MnNewVersion()->Kind(), fw::MenuItem::ApplicationMenuItem);
    for (const fw::MenuItemPtr& item :
         {w->MnFile(), w->MnAjoute(), w->MnOuvreDossier(), w->UntitledSeparator1(), w->MnGestionnaire(),
          w->UntitledSeparator0(), w->UntitledSeparator(), w->MnEdit(), w->MnUndo(), w->UntitledMenu1(),
          w->MnCut(), w->MnCopy(), w->MnPastePicture(), w->MnAide(), w->MnTuto()})
        EXPECT_TRUE(item);
    EXPECT_EQ(w->MnTuto()->Name(), "MnTuto");
    // Disabled first, so that the enabled state seen below can only come from
    // Event_EnableMenuItems.
    w->MnAPropos()->SetEnabled(false);
    w->Event_EnableMenuItems();
    EXPECT_TRUE(w->MnAPropos()->Enabled());
}

TEST_F(SiteMenus, OpeningChecksForANewVersionEachTime) {
    open();
    // Lets pending events run, so that a notice already queued would show up before its absence is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(WNewVersion::Existing()) << "the listed version is the running one";
    w->Close();
    UpdateServer newer(UpdateServer::NewVersion());
    w = WGestionnaireSite::Instance(); // the notice, not the site manager, ends in front
    // Polls until the notice appears; the && keeps Visible() from being called on a null pointer.
    ASSERT_TRUE(waitFor([] { return WNewVersion::Existing() && WNewVersion::Existing()->Visible(); }));
    auto notice = WNewVersion::Existing();
    EXPECT_EQ(fw::FrontWindow(), notice) << "over the site manager";
    EXPECT_EQ(notice->ChMess->Text(), "UNE NOUVELLE VERSION EST DISPONIBLE : \r");
    EXPECT_EQ(windowsOf<WNewVersion>(), 1);
    // The notice must be gone before the last part, where Existing() has to be null again.
    notice->Close();
    w->Close();
    updates.server.reply = "HTTP/1.0 404 Not Found\r\n\r\n";
    // `newer` is still alive in this scope, so the check is pointed explicitly at the fixture's
    // server, which now answers 404.
    VemarixApp::SetUpdateServerForTesting("127.0.0.1", updates.server.port());
    open();
    QCoreApplication::processEvents();
    EXPECT_FALSE(WNewVersion::Existing());
    EXPECT_TRUE(messages.isEmpty()) << "a failed check shows nothing";
}

TEST_F(SiteMenus, WithTheEnglishDictionaryTheSiteManagerSpeaksEnglish) {
    // Reads the dictionary from the source tree, so a change to one of the entries checked below
    // shows up here.
    QFile shipped(QStringLiteral(VEMARIX_SOURCE_DIR) + "/resources/dictionaries/VemarixMac_English.lng");
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    root.write("data/DossierVemarixMacCNT/VemarixMac_English.lng", shipped.readAll());
    App().LoadDictionnary("English");
    EXPECT_TRUE(messages.isEmpty());
    open();
    EXPECT_TRUE(w->Title().startsWith("Site Manager - "));
    EXPECT_EQ(w->BtnValid->Caption(), "Validate");
    EXPECT_EQ(w->BtnNewDossier->HelpTag(), "Creates a new folder");
    // List rows count from 0: with two rows, List(1) is the last, and ListIndex() 0 means the
    // first is selected.
    ASSERT_EQ(w->TypeSite->ListCount(), 2);
    EXPECT_EQ(w->TypeSite->List(1), "FTP - File Transfer Protocol");
    EXPECT_EQ(w->TypeSite->ListIndex(), 0);
    EXPECT_EQ(w->StatHote->Text(), "HTTP Server:// ");
    App().DicoLang = std::make_shared<fw::Dictionary>();
}
