// The session and the framing of every request: login, logout, transfer failures,
// replies of every shape, and one request at a time.
#include "GalleryFixture.h"

#include <QTcpServer>
#include <QTimer>

TEST_F(GalleryTest, ALoginSucceedsAndTwoLogoutsSendOne) {
    login();
    client.Logout();
    EXPECT_FALSE(client.HttpLog());
    // The client is already logged out, so this call sends nothing and the peer sees a single
    // logout.
    client.Logout();
    EXPECT_EQ(peer->methods(), (QStringList{"pwg.session.login", "pwg.session.logout"}));
    const QJsonObject logout = requests("pwg.session.logout").value(0);
    EXPECT_EQ(fieldNames(logout), QStringList{"method"});
    EXPECT_TRUE(logout["cookies"].toObject().contains("pwg_id")) << "the logout goes in the session";
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(GalleryTest, AWrongPasswordFailsWithoutAMessage) {
    client.Login("admin", "wrong");
    EXPECT_FALSE(client.HttpLog());
    // No session was opened, so there is nothing to end and the peer records the login alone.
    client.Logout();
    EXPECT_EQ(peer->methods(), QStringList{"pwg.session.login"});
    const QJsonObject login = requests("pwg.session.login").value(0);
    EXPECT_EQ(fieldNames(login), (QStringList{"method", "username", "password"}));
    EXPECT_EQ(field(login, "password"), "wrong");
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(GalleryTest, EveryLoginStartsAFreshCookieSession) {
    login();
    login();
    // Sent only to have a request after the second login, whose cookies show which session is in
    // use.
    EXPECT_FALSE(client.GetTags().isEmpty());
    const QJsonArray records = peer->records();
    ASSERT_EQ(records.size(), 3);
    // The second login went out while the first session was still open, yet it carries no cookie
    // from it, and no logout was sent in between.
    EXPECT_TRUE(records[1].toObject()["cookies"].toObject().isEmpty());
    const QString second = records[2].toObject()["cookies"].toObject()["pwg_id"].toString();
    EXPECT_FALSE(second.isEmpty());
    EXPECT_NE(second, records[1].toObject()["cookies"].toObject()["pwg_id"].toString());
}

TEST_F(GalleryTest, SiteAddressesAreUsedAsTheyStand) {
    struct Case {
        QString address;
        bool loggedIn;
        QString path;  // as the peer saw it
        QString error; // the error window, if any
    };
    const QString host = QString("127.0.0.1:%1").arg(peer->port());
    // An address without a scheme is taken as http, and a trailing slash is kept, which gives the
    // double slash in the path. With ftp no request reaches the peer, and 1 is libcurl's code for
    // an unsupported protocol.
    const QList<Case> cases = {
        {"http://" + host, true, "/ws.php?format=json", ""},
        {host, true, "/ws.php?format=json", ""},
        {"http://" + host + "/", true, "//ws.php?format=json", ""},
        {"ftp://" + host, false, "", "Module HTTP / Erreur de Réception N°:1"},
    };
    for (const Case& c : cases) {
        peer->forget();
        errors.clear();
        App().PPbase_BaseUrl = c.address;
        client.Login("admin", "secret");
        EXPECT_EQ(client.HttpLog(), c.loggedIn) << c.address.toStdString();
        const QJsonArray records = peer->records();
        EXPECT_EQ(records.isEmpty() ? QString() : records[0].toObject()["path"].toString(), c.path);
        EXPECT_EQ(errors.join("|"), c.error);
    }
}

TEST_F(GalleryTest, AClosedPortShowsOneErrorWindow) {
    // Listening without naming a port makes the system pick a free one; closing the server again
    // leaves a port where a connection is refused, which libcurl reports as 7.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    App().PPbase_BaseUrl = QString("http://127.0.0.1:%1").arg(port);
    client.Login("admin", "secret");
    EXPECT_FALSE(client.HttpLog());
    EXPECT_EQ(client.MyLastError, 7);
    EXPECT_EQ(errors, QStringList{"Module HTTP / Erreur de Réception N°:7"});
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(GalleryTest, AStalledReplyTimesOutAndOtherRequestsAreRefusedMeanwhile) {
    client.PStallTimeout = 3;
    login();
    peer->misbehave("stall", "pwg.tags.getAdminList");
    // Neither start value is what a refused request returns (an empty text and 0), so the checks
    // below also prove that the timer's calls took place.
    QString categories = "untouched";
    int tag = -1;
    // The timer fires only when events are processed, which happens while GetTags below waits for
    // the stalled reply. All three calls therefore arrive with a request still under way.
    QTimer::singleShot(0, [&] {
        categories = client.GetCategories();
        tag = client.SendTags("x");
        client.Logout();
    });
    EXPECT_EQ(client.GetTags(), "");
    EXPECT_EQ(client.MyLastError, 28);
    EXPECT_EQ(categories, "");
    EXPECT_EQ(tag, 0);
    // The logout was refused like the others, so the session outlives both it and the timeout.
    EXPECT_TRUE(client.HttpLog());
    EXPECT_EQ(peer->methods(), (QStringList{"pwg.session.login", "pwg.tags.getAdminList"}));
    EXPECT_EQ(errors, QStringList{"Module HTTP / Erreur de Réception N°:28"});
    // The one message belongs to GetTags; the refused requests return their failure values without
    // showing anything.
    EXPECT_EQ(messages, QStringList{"Erreur lecture Tags sur le serveur"});
}

TEST_F(GalleryTest, RepliesOfEveryShape) {
    struct Case {
        QString mode;
        bool ok;
        QByteArray bodyStart; // of MyBuff
        QString error;
    };
    // A reply is good only if transfer, HTTP status and body all are: "error-status" fails
    // although its body starts with ok, and "cut" fails because its JSON is incomplete. These show
    // the message alone; the error window comes only when the transfer itself fails, as with
    // "close", where 52 is libcurl's code for an empty reply.
    const QList<Case> cases = {
        {"", true, R"({"stat":"ok","result":{"tags":[]}})", ""},
        {"header-brace", true, R"({"stat":"ok")", ""},
        {"no-brace", false, "<html>", ""},
        {"cut", false, R"({"stat":"ok)", ""},
        {"error-status", false, R"({"stat":"ok")", ""},
        {"close", false, "", "Module HTTP / Erreur de Réception N°:52"},
    };
    login();
    for (const Case& c : cases) {
        messages.clear();
        errors.clear();
        // libcurl sends a request again once when a connection it reused closes without
        // a reply: the peer closes twice.
        if (!c.mode.isEmpty()) peer->misbehave(c.mode, "pwg.tags.getAdminList", c.mode == "close" ? 2 : 1);
        const QString tags = client.GetTags();
        EXPECT_EQ(!tags.isEmpty(), c.ok) << c.mode.toStdString();
        EXPECT_TRUE(client.MyBuff.startsWith(c.bodyStart))
            << c.mode.toStdString() << " " << client.MyBuff.left(40).constData();
        EXPECT_EQ(messages, c.ok ? QStringList() : QStringList{"Erreur lecture Tags sur le serveur"})
            << c.mode.toStdString();
        EXPECT_EQ(errors.join("|"), c.error) << c.mode.toStdString();
    }
    // Reads what the "close" case left, so that case must stay last. Its empty bodyStart matches
    // any buffer and proves nothing in the loop.
    EXPECT_EQ(client.MyBuff.size(), 0) << "a closed connection leaves nothing";
}

TEST_F(GalleryTest, TheSuccessTestReadsTheBodyAsJSON) {
    struct Case {
        QByteArray received;
        QByteArray kept;
        bool ok;
    };
    // EraseHeader drops what stands before the first brace and leaves a text without one as it is.
    // The success test then ignores the case of both key and value, but needs a complete object
    // with a stat of ok: {"stat":"ok" without its closing brace fails.
    const QList<Case> cases = {
        {"garbage {\"stat\":\"ok\"}", "{\"stat\":\"ok\"}", true},
        {"{ \"stat\" : \"ok\", \"result\" : 1 }", "{ \"stat\" : \"ok\", \"result\" : 1 }", true},
        {"{\"STAT\":\"OK\"}", "{\"STAT\":\"OK\"}", true},
        {"{\"stat\":\"fail\",\"err\":999}", "{\"stat\":\"fail\",\"err\":999}", false},
        {"{\"stat\":\"ok\"", "{\"stat\":\"ok\"", false},
        {"{\"result\":true}", "{\"result\":true}", false},
        {"no brace at all", "no brace at all", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        // The buffer is filled by hand, so these two steps are tested without any request to the
        // peer.
        client.MyBuff = c.received;
        client.EraseHeader();
        EXPECT_EQ(client.MyBuff, c.kept);
        EXPECT_EQ(client.VerifStatRecept(), c.ok) << c.received.constData();
    }
}

TEST_F(GalleryTest, AReplyAboveTheBoundIsAFailedRequestAndIsNotKept) {
    login();
    // 200 MB announced and sent while the client reads: it stops at the bound.
    peer->misbehave("huge", "pwg.categories.getAdminList", 1, {{"size", 200 * 1024 * 1024}});
    EXPECT_EQ(client.GetCategories(), "");
    // 23 is libcurl's write error, the result when the receiving callback does not accept the data
    // it is handed.
    EXPECT_EQ(client.MyLastError, 23);
    EXPECT_EQ(client.MyBuff.size(), 0);
    EXPECT_EQ(errors, QStringList{"Module HTTP / Erreur de Réception N°:23"});
    EXPECT_EQ(messages, QStringList{"Erreur lecture Catégories sur le serveur"});

    // A reply within the bound is read whole, and the next request is as good as ever.
    client.PMaxReplyBytes = 1000;
    // The gallery has no tags yet, so the reply is a few dozen bytes and fits. The forty tags
    // added next take the same request past 1000 bytes.
    EXPECT_FALSE(client.GetTags().isEmpty());
    for (int i = 0; i < 40; ++i)
        peer->addTag(QString("tag%1").arg(i));
    EXPECT_EQ(client.GetTags(), "");
    EXPECT_EQ(client.MyLastError, 23);
}

TEST_F(GalleryTest, ServerTextsShownAreCutOnWholeCharacters) {
    // The limit is 300 UTF-16 units, and the ellipsis comes on top of it.
    EXPECT_EQ(CURL::ShownText(QString(1000000, 'x')), QString(300, 'x') + "…");
    EXPECT_EQ(CURL::ShownText("court"), "court");
    // The emoji takes two units, the 300th and the 301st. A cut at 300 would keep only its first
    // half, so the text is cut at 299 instead.
    const QString emoji = QString(299, 'x') + QString::fromUtf8("😀");
    EXPECT_EQ(CURL::ShownText(emoji + "y"), QString(299, 'x') + "…") << "no character cut in two";
}
