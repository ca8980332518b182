// The page "Tags" of the main window: the gallery's tags fetched through the window's own
// client, new tags created, and nothing at all on an FTP site. Against the gallery peer of
// the tests, whose recorded requests show what was sent.
#include "MainWindowFixture.h"

#include "gallery/CURL.h"
#include "peers/GalleryPeer.h"
#include "support/TextPrinting.h"

#include <QTimer>

namespace {
// Each row as "name/id/url_name", a ticked row marked with "[x]".
QStringList rows(const fw::ListBox& list) {
    // A ticked row differs from an unticked one only by its "[x]" prefix, so comparing with an
    // expected list that has no prefix also proves that no row is ticked.
    QStringList out;
    for (int row = 0; row < list.ListCount(); ++row)
        out << (list.CellCheck(row, 0) ? "[x]" : "") + list.Cell(row, 0) + "/" + list.Cell(row, 1) + "/" +
                   list.Cell(row, 2);
    return out;
}
} // namespace

// Each test starts a peer, opens a window on it, acts on the page, then compares three things: the
// methods the peer recorded, the rows of ListboxTag and the collected messages. The order of the
// recorded methods matters, since the lists are compared element by element.
class TagsPageTest : public MainWindowTest {
protected:
    // The name and password are in place before a window is opened. A test that needs others
    // changes App() before calling openOn, as the one with the wrong password does.
    void SetUp() override {
        MainWindowTest::SetUp();
        App().PPBase_User = "admin";
        App().PPBase_Password = "secret";
    }
    // Kind 0 is a gallery reached through its web service, kind 1 an FTP site.
    std::shared_ptr<Wimage> openOn(const GalleryPeer& gallery, int siteKind = 0) {
        return open(siteKind, gallery.url());
    }
    // Brings the page "Tags" to the front from another page.
    static void showTags(Wimage& w) {
        // Passing through PageInfos makes the choice of PageTags a real change even when that page
        // is already in front, so a second call fetches again.
        w.TabPanel1->SetValue(Wimage::PageInfos);
        w.TabPanel1->SetValue(Wimage::PageTags);
    }
};

TEST_F(TagsPageTest, TheFirstFetchLogsInAndLaterOnesOnlyListTheTags) {
    auto peer = GalleryPeer::Start();
    ASSERT_TRUE(peer);
    // The peer gives out the ids, so the expected rows are built from the returned values and not
    // from fixed numbers.
    const int paris = peer->addTag("Paris");
    const int ecole = peer->addTag("école"); // the peer sends it escaped: \u00e9cole
    auto w = openOn(*peer);
    EXPECT_TRUE(peer->methods().isEmpty()) << "the opening fetches nothing";

    showTags(*w);
    EXPECT_EQ(peer->methods(), (QStringList{"pwg.session.login", "pwg.tags.getAdminList"}));
    const QJsonObject login = peer->records().first().toObject();
    EXPECT_EQ(fieldNames(login), (QStringList{"method", "username", "password"}));
    EXPECT_EQ(field(login, "username"), "admin");
    // The list request carries no credentials: it relies on the login that came just before it.
    EXPECT_EQ(fieldNames(peer->records().at(1).toObject()), QStringList{"method"});
    const QStringList expected{QString("Paris/%1/paris").arg(paris), QString("école/%1/école").arg(ecole)};
    EXPECT_EQ(rows(*w->ListboxTag), expected);

    // This tick must be gone after the next fetch. If old rows were kept, the comparison would
    // show either "[x]Paris" or doubled rows.
    w->ListboxTag->SetCellCheck(0, 0, true);
    // Without this, methods() would still hold the first login, and its absence from the second
    // fetch could not be seen.
    peer->forgetRecords();
    showTags(*w);
    EXPECT_EQ(peer->methods(), QStringList{"pwg.tags.getAdminList"});
    EXPECT_EQ(rows(*w->ListboxTag), expected) << "emptied before each fetch, ticks gone";

    w->widget()->close();
    EXPECT_EQ(peer->methods().last(), "pwg.session.logout");
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(TagsPageTest, AWrongPasswordFetchesNothingAndSaysNothing) {
    auto peer = GalleryPeer::Start();
    ASSERT_TRUE(peer);
    peer->addTag("Paris");
    App().PPBase_Password = "wrong";
    auto w = openOn(*peer);
    showTags(*w);
    // The refused login ends the fetch, so the list is never asked for.
    EXPECT_EQ(peer->methods(), QStringList{"pwg.session.login"});
    EXPECT_EQ(w->ListboxTag->ListCount(), 0);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(w->MyHTTPsock1->HttpLog());

    w->ChNewTag->SetText("Mer");
    // HttpLog() is still false, so creating a tag tries the login again. This time the user asked
    // for something, so the failure is announced, whereas merely showing the page stayed silent.
    w->BtnAppliquer->Push();
    EXPECT_EQ(peer->methods(), (QStringList{"pwg.session.login", "pwg.session.login"}));
    EXPECT_EQ(messages, QStringList{"Erreur de connexion au serveur"});
    EXPECT_EQ(w->ChNewTag->Text(), "Mer") << "the name stays for another try";
}

TEST_F(TagsPageTest, TheListIsReadFromTheRepliesTagsByKey) {
    struct Case {
        const char* what;
        QString reply;
        QStringList rows;
    };
    const QList<Case> cases = {
        {"ids as text or number, names decoded",
         R"({"stat":"ok","result":{"tags":[{"id":"3","name":"Paris","url_name":"paris"},)"
         R"({"id":7,"name":"\u00e9cole","url_name":"ecole"}]}})",
         {"Paris/3/paris", "école/7/ecole"}},
        {"members in any order, extra members",
         R"({"stat":"ok","result":{"tags":[{"lastmodified":"x","url_name":"mer","name":"Mer","id":"4"}]}})",
         {"Mer/4/mer"}},
        {"every escape, a backslash kept",
         R"({"stat":"ok","result":{"tags":[{"id":"5","name":"\u00e9t\u00e9 \u00fc\\u00e9","url_name":""}]}})",
         {"été ü\\u00e9/5/"}},
        {"no id: no row; no name: an empty one",
         R"({"stat":"ok","result":{"tags":[{"name":"Sans"},{"id":"8"},[1],"x",{"id":{"a":1},"name":"Objet"}]}})",
         {"/8/"}},
        {"an empty list", R"({"stat":"ok","result":{"tags":[]}})", {}},
        {"no tags", R"({"stat":"ok","result":{"categories":[]}})", {}},
        {"tags not a list", R"({"stat":"ok","result":{"tags":{"id":"1"}}})", {}},
        {"no result", R"({"stat":"ok"})", {}},
        {"cut short", R"({"stat":"ok","result":{"tags":[{"id":"1","name":"Pa)", {}},
        {"not JSON", "<html>", {}},
        {"empty", "", {}},
    };
    // The replies are handed straight to Do_ListCreatTag, so the window needs an address but no
    // peer behind it.
    auto w = open(0, "http://127.0.0.1:1");
    for (const Case& c : cases) {
        // Rows left by one case must not count in the next, above all where the expected list is
        // empty.
        w->ListboxTag->DeleteAllRows();
        w->Do_ListCreatTag(c.reply);
        EXPECT_EQ(rows(*w->ListboxTag), c.rows) << c.what;
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(TagsPageTest, ATypedNameIsCreatedTrimmedAndAnExistingOneShowsItsRow) {
    // Older galleries answer 500 for a name already taken, current ones 1003.
    for (const QString err : {"1003", "500"}) {
        SCOPED_TRACE(err.toStdString());
        auto peer = GalleryPeer::Start({"--tag-exists-err", err});
        ASSERT_TRUE(peer);
        const int paris = peer->addTag("Paris");
        const int noel = peer->addTag("Été à Noël");
        auto w = openOn(*peer);
        // Showing the page logs in and lists the tags. The records are then dropped, so the
        // creation below stands alone in methods().
        w->TabPanel1->SetValue(Wimage::PageTags);
        peer->forgetRecords();

        w->ChNewTag->SetText("  Nouveau  ");
        w->BtnAppliquer->Push();
        const QJsonObject add = peer->records().first().toObject();
        EXPECT_EQ(peer->methods(), QStringList{"pwg.tags.add"}) << "logged in by the fetch";
        EXPECT_EQ(fieldNames(add), (QStringList{"method", "name"}));
        EXPECT_EQ(field(add, "name"), "Nouveau");
        EXPECT_EQ(w->ChNewTag->Text(), "");

        // The gallery compares names ignoring case and accents: the tag it holds is the
        // one meant, and its own row shows it.
        const QStringList expected{QString("Paris/%1/paris").arg(paris),
                                   QString("Été à Noël/%1/%2").arg(noel).arg(w->ListboxTag->Cell(1, 2)),
                                   QString("Nouveau/%1/").arg(noel + 1)};
        for (const QString typed : {"paris", "Ete a Noel"}) {
            peer->forgetRecords();
            w->ChNewTag->SetText(typed);
            w->BtnAppliquer->Push();
            // The add is refused as already taken, then the list is fetched again to find the row
            // of the existing tag. No message appears, and ListIndex points to that row: 0 for
            // "paris", 1 for "Ete a Noel".
            EXPECT_EQ(peer->methods(), (QStringList{"pwg.tags.add", "pwg.tags.getAdminList"}));
            EXPECT_EQ(rows(*w->ListboxTag), expected) << typed.toStdString();
            EXPECT_EQ(w->ListboxTag->ListIndex(), typed == "paris" ? 0 : 1);
            EXPECT_EQ(w->ChNewTag->Text(), "");
        }
        EXPECT_TRUE(messages.isEmpty());
        w->Close(); // the next gallery gets a window of its own
    }
}

TEST_F(TagsPageTest, ACreationRefusedAddsNoRowAndEmptiesTheField) {
    auto peer = GalleryPeer::Start();
    ASSERT_TRUE(peer);
    auto w = openOn(*peer);
    w->TabPanel1->SetValue(Wimage::PageTags);
    peer->forgetRecords();
    // The fault is tied to this one method, after the login and the list have already succeeded.
    peer->misbehave("no-brace", "pwg.tags.add");
    w->ChNewTag->SetText("Mer");
    w->BtnAppliquer->Push();
    // Unlike a name already taken, this failure does not lead to a new fetch of the list.
    EXPECT_EQ(peer->methods(), QStringList{"pwg.tags.add"});
    EXPECT_EQ(messages, QStringList{"Erreur de création du tag"});
    EXPECT_EQ(w->ListboxTag->ListCount(), 0);
    EXPECT_EQ(w->ChNewTag->Text(), "");

    peer->forgetRecords();
    // Trimming leaves nothing of the three spaces, yet the request is still sent, with an empty
    // name.
    w->ChNewTag->SetText("   ");
    w->BtnAppliquer->Push(); // an empty name is the gallery's to judge
    EXPECT_EQ(field(peer->records().first().toObject(), "name"), "");
    EXPECT_EQ(w->ChNewTag->Text(), "");
}

TEST_F(TagsPageTest, ReturnInTheNewTagFieldCreatesNothing) {
    auto peer = GalleryPeer::Start();
    ASSERT_TRUE(peer);
    auto w = openOn(*peer);
    w->ChNewTag->SetText("Mer");
    // Character 13 is the carriage return that the Return key produces.
    w->ChNewTag->KeyUp(QString(QChar(13)));
    w->ChNewTag->LostFocus();
    EXPECT_TRUE(peer->methods().isEmpty());
    EXPECT_EQ(w->ChNewTag->Text(), "Mer");
}

TEST_F(TagsPageTest, RequestsWhileTheClientWaitsAreIgnored) {
    auto peer = GalleryPeer::Start();
    ASSERT_TRUE(peer);
    auto w = openOn(*peer);
    w->MyHTTPsock1->PStallTimeout = 3; // the stalled list gives up after three seconds
    // Logging in beforehand leaves the list as the only request still to come when the page is
    // shown, so the stall strikes there.
    w->MyHTTPsock1->Login("admin", "secret");
    ASSERT_TRUE(w->MyHTTPsock1->HttpLog());
    peer->misbehave("stall", "pwg.tags.getAdminList");
    bool busy = false;
    // The timer fires once events are processed, which happens while SetValue waits for the
    // stalled reply. The lambda thus runs inside that call, and the locals it holds by reference
    // are still alive.
    QTimer::singleShot(0, [&] {
        busy = w->MyHTTPsock1->Busy();
        w->ChNewTag->SetText("Mer");
        w->BtnAppliquer->Push(); // a click on "Appliquer" during the fetch
        w->Do_GetTags();         // and a second fetch
    });
    w->TabPanel1->SetValue(Wimage::PageTags);
    // The flag starts false, so this also proves that the lambda ran during the wait.
    EXPECT_TRUE(busy);
    EXPECT_EQ(peer->methods(), (QStringList{"pwg.session.login", "pwg.tags.getAdminList"}));
    EXPECT_EQ(w->ChNewTag->Text(), "Mer");
    // The single message comes from the stalled list; the two ignored requests add none of their
    // own.
    EXPECT_EQ(messages, QStringList{"Erreur lecture Tags sur le serveur"});
}

TEST_F(TagsPageTest, AnotherChosenGalleryIsAskedAtTheNextFetch) {
    auto first = GalleryPeer::Start();
    auto second = GalleryPeer::Start();
    ASSERT_TRUE(first && second);
    first->addTag("Paris");
    second->addTag("Lyon");
    auto w = openOn(*first);
    w->TabPanel1->SetValue(Wimage::PageTags);
    ASSERT_EQ(w->ListboxTag->ListCount(), 1);

    const QString address = second->url();
    StandIn<1>::registerAs("WGestionnaireSite", [address] { App().PPbase_BaseUrl = address; });
    w->Do_GestionnaireSite(); // the page "Tags" stays in front: its tags are fetched again
    EXPECT_EQ(first->methods(),
              (QStringList{"pwg.session.login", "pwg.tags.getAdminList", "pwg.session.logout"}));
    EXPECT_EQ(second->methods(), (QStringList{"pwg.session.login", "pwg.tags.getAdminList"}));
    // Each peer numbers its own tags, so Lyon also has id 1. The row of the first gallery is gone.
    EXPECT_EQ(rows(*w->ListboxTag), QStringList{"Lyon/1/lyon"});
}

TEST_F(TagsPageTest, OnAnFTPSiteTheTagFunctionIsOff) {
    auto peer = GalleryPeer::Start();
    ASSERT_TRUE(peer);
    auto w = openOn(*peer, 1);
    EXPECT_FALSE(w->ChNewTag->Enabled());
    EXPECT_FALSE(w->ListboxTag->Enabled());
    EXPECT_FALSE(w->BtnAppliquer->Enabled());
    showTags(*w);
    w->ChNewTag->SetText("Mer");
    // The disabled controls are bypassed by calling the functions directly: they must refuse an
    // FTP site by themselves.
    w->Do_AddTag();
    w->Do_GetTags();
    EXPECT_TRUE(peer->methods().isEmpty()) << "the FTP login never goes to the web service";
    EXPECT_EQ(w->ChNewTag->Text(), "Mer");
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(TagsPageTest, TheTagListPaintsItsGroundBelowTheRowsToo) {
    auto w = open(0, "http://127.0.0.1:1");
    w->Do_ListCreatTag(R"({"stat":"ok","result":{"tags":[{"id":"1","name":"Paris","url_name":"paris"}]}})");
    // The points sampled below lie under the rows only while the list is this short.
    ASSERT_EQ(w->ListboxTag->ListCount(), 1);
    const QImage img = w->ListboxTag->widget()->grab().toImage();
    const QColor ground(214, 221, 229);
    EXPECT_EQ(img.pixelColor(img.width() / 2, img.height() / 2), ground) << "below the only row";
    EXPECT_EQ(img.pixelColor(img.width() / 2, img.height() - 10), ground);
}
