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
    w->MyHTTPsock1->Login("admin", "secret");
    ASSERT_TRUE(w->MyHTTPsock1->HttpLog());

    StandIn<1>::registerAs("WGestionnaireSite"); // the same site validated again
    w->Toolbar11->Press("ToolItem1");
    EXPECT_EQ(StandIn<1>::opened.size(), 1);
    EXPECT_TRUE(w->MyHTTPsock1->HttpLog());

    StandIn<2>::registerAs("WGestionnaireSite", [] { App().PPBase_User = "someone else"; });
    w->Toolbar11->Press("ToolItem1");
    EXPECT_EQ(StandIn<2>::opened.size(), 1);
    EXPECT_FALSE(w->MyHTTPsock1->HttpLog()) << "the next tag request logs in to the new site";
    EXPECT_EQ(peer->methods(), (QStringList{"pwg.session.login", "pwg.session.logout"}));

    // The session is gone by now, so a new one is needed for the closing to have something to log
    // out of.
    w->MyHTTPsock1->Login("admin", "secret");
    ASSERT_TRUE(w->MyHTTPsock1->HttpLog());
    w->widget()->close();
    EXPECT_EQ(peer->methods().last(), "pwg.session.logout");
}

TEST_F(MainWindowTest, AnOldSiteThatDoesNotAnswerTheLogoutIsForgottenAllTheSame) {
    auto peer = GalleryPeer::Start();
    ASSERT_TRUE(peer);
    auto w = open(0, peer->url());
    w->MyHTTPsock1->Login("admin", "secret");
    ASSERT_TRUE(w->MyHTTPsock1->HttpLog());
    // The login has already succeeded; only the logout is left without an answer, and the client
    // must drop its session regardless.
    peer->misbehave("close", "pwg.session.logout");
    StandIn<1>::registerAs("WGestionnaireSite", [] { App().PPbase_BaseUrl = "http://127.0.0.1:1"; });
    w->Do_GestionnaireSite();
    EXPECT_FALSE(w->MyHTTPsock1->HttpLog());
    // Emptied here so that the list holds nothing but what closing the window sends.
    peer->forgetRecords();
    w->widget()->close();
    EXPECT_TRUE(peer->methods().isEmpty()) << "no logout for a session already given up";
}
