// The main window's own gallery client: logged out of a site that is no longer chosen,
// and when the window closes. Against the gallery peer of the tests.
#include "MainWindowFixture.h"

#include "gallery/CURL.h"
#include "mainwindow/Toolbar1.h"
#include "peers/GalleryPeer.h"

TEST_F(MainWindowTest, AnotherChosenSiteAndTheClosingLogTheTagClientOut) {
    auto peer = GalleryPeer::Start();
    ASSERT_TRUE(peer);
    auto w = open(0, peer->url());
    CURL& client = *w->MyHTTPsock1;
    client.Login("admin", "secret");
    ASSERT_TRUE(client.HttpLog());

    StandIn<1>::registerAs("WGestionnaireSite"); // the same site validated again
    w->Toolbar11->Press("ToolItem1");
    EXPECT_EQ(StandIn<1>::opened.size(), 1);
    EXPECT_TRUE(client.HttpLog());

    StandIn<2>::registerAs("WGestionnaireSite", [] { App().PPBase_User = "someone else"; });
    w->Toolbar11->Press("ToolItem1");
    EXPECT_EQ(StandIn<2>::opened.size(), 1);
    EXPECT_FALSE(client.HttpLog()) << "the next tag request logs in to the new site";
    EXPECT_EQ(peer->methods(), (QStringList{"pwg.session.login", "pwg.session.logout"}));

    client.Login("admin", "secret");
    ASSERT_TRUE(client.HttpLog());
    w->widget()->close();
    EXPECT_EQ(peer->methods().last(), "pwg.session.logout");
}
