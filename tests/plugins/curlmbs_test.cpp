// The URL-transfer plug-in against the gallery peer: the form on the wire, the cookie
// engine, the event loop during a transfer, the answers of its events, the failures that
// mean no server answers, and the addresses it refuses to speak to.
#include "peers/FTPPeer.h"
#include "peers/GalleryPeer.h"
#include "plugins/CURLMBS.h"
#include "support/TempRoot.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A transfer object that keeps the body and the progress it is given, and answers its
// events as told.
class Recorder : public CURLMBS {
public:
    QByteArray body;
    // The largest total is kept because libcurl reports 0 while a total is not known.
    double largestUploadTotal = 0, lastUploaded = 0;
    // What the events below answer: cancel ends the transfer from the progress event, takeLess
    // makes the write event claim one byte too few.
    bool cancel = false, takeLess = false;

    int Event_Write(const QByteArray& data) override {
        body += data;
        // libcurl compares this count with what it handed over and ends the transfer on any
        // difference.
        return int(data.size()) - (takeLess ? 1 : 0);
    }
    bool Event_Progress(double, double, double uploadTotal, double uploaded) override {
        largestUploadTotal = std::max(largestUploadTotal, uploadTotal);
        lastUploaded = uploaded;
        return cancel;
    }

    // Builds the form, closes it with FormFinish and runs the transfer, in that order. The body is
    // emptied first, so it holds the answer to this post alone. Returns the transfer's result, 0
    // for success.
    int post(const QList<std::pair<QString, QString>>& fields) {
        for (const auto& [name, value] : fields)
            EXPECT_EQ(FormAdd(kFormCopyName, name, kFormCopyContents, value), 0);
        FormFinish();
        body.clear();
        return Perform();
    }
};

class Transfer : public testing::Test {
protected:
    // Started while the fixture is constructed, where ASSERT_TRUE cannot be used; SetUp checks the
    // outcome before it asks for the address.
    std::unique_ptr<GalleryPeer> peer = GalleryPeer::Start();
    Recorder curl;

    void SetUp() override {
        ASSERT_TRUE(peer);
        curl.SetOptionURL(peer->url() + "/ws.php?format=json");
        curl.SetOptionPost(true);
        // Lets events run during a transfer; the test that needs them held back turns it off
        // again.
        curl.YieldTime = true;
    }
    int login() {
        return curl.post({{"method", "pwg.session.login"}, {"username", "admin"}, {"password", "secret"}});
    }
};

} // namespace

TEST_F(Transfer, FormFieldsGoInOrderAsUTF8AndCookiesLastUntilANewCookieSession) {
    ASSERT_EQ(login(), 0);
    EXPECT_EQ(curl.ResponseCode(), 200);
    EXPECT_EQ(curl.body, R"({"stat":"ok","result":true})") << "the body only, no header lines";
    ASSERT_EQ(curl.post({{"method", "pwg.tags.add"}, {"name", "Été 中"}}), 0);
    EXPECT_EQ(curl.ResponseCode(), 200);
    // The same object goes on, but the cookie taken at login must no longer be sent. The 401 shows
    // it from the gallery's side, and the third record's empty cookies show it on the wire.
    curl.SetOptionCookieSession(true);
    ASSERT_EQ(curl.post({{"method", "pwg.tags.getAdminList"}}), 0);
    EXPECT_EQ(curl.ResponseCode(), 401) << "the session cookie was dropped";

    const QJsonArray records = peer->records();
    // One record for each post, so the indexes below follow the order of the calls: login without
    // a cookie, then one with pwg_id, then one without again.
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(fieldNames(records[0].toObject()), (QStringList{"method", "username", "password"}));
    EXPECT_TRUE(records[0].toObject()["cookies"].toObject().isEmpty());
    EXPECT_EQ(field(records[1].toObject(), "name"), "Été 中");
    EXPECT_TRUE(records[1].toObject()["cookies"].toObject().contains("pwg_id"));
    EXPECT_TRUE(records[2].toObject()["cookies"].toObject().isEmpty());
}

TEST_F(Transfer, FormAddTakesOnlyANameAndItsContents) {
    // Refused are an option other than the contents in third place and, below, two names without
    // contents. The pair is accepted in either order, as the last call shows with the contents
    // first.
    EXPECT_NE(curl.FormAdd(CURLMBS::kFormCopyName, "method", 2, "pwg.session.login"), 0);
    EXPECT_NE(curl.FormAdd(CURLMBS::kFormCopyName, "a", CURLMBS::kFormCopyName, "b"), 0);
    EXPECT_EQ(curl.FormAdd(CURLMBS::kFormCopyContents, "pwg.session.login", CURLMBS::kFormCopyName, "method"),
              0);
    curl.FormFinish();
    ASSERT_EQ(curl.Perform(), 0);
    const QJsonArray records = peer->records();
    ASSERT_EQ(records.size(), 1);
    // The single field on the wire proves that the refused calls added nothing to the form.
    EXPECT_EQ(fieldNames(records[0].toObject()), QStringList{"method"});
}

TEST_F(Transfer, WhileATransferWaitsTheEventLoopRunsAndASecondPerformIsRefused) {
    // Fewer than 1 byte per second for 3 seconds ends the transfer, so the stalled peer costs the
    // test seconds and not a hang.
    curl.SetOptionLowSpeedLimit(1);
    curl.SetOptionLowSpeedTime(3);
    peer->misbehave("stall");
    // Starts at -1 so that a timer that did not fire cannot pass for a result.
    int inner = -1;
    // Due at once, but it can fire only when an event loop runs, which here is inside login's
    // transfer. The call therefore meets an object that is already busy.
    QTimer::singleShot(0, [&] { inner = curl.Perform(); });
    EXPECT_EQ(login(), CURLMBS::kErrorTimedOut);
    EXPECT_EQ(inner, CURLMBS::kErrorRecursiveCall);
    EXPECT_FALSE(curl.Busy());
    // The refused call sent nothing: the one record is the login.
    EXPECT_EQ(peer->records().size(), 1);
}

TEST_F(Transfer, WithoutYieldTimeNoEventRunsDuringATransfer) {
    curl.YieldTime = false;
    bool fired = false;
    // Already due when the transfer starts, so it would fire if the transfer ran the event loop.
    // It has to wait for processEvents below.
    QTimer::singleShot(0, [&] { fired = true; });
    ASSERT_EQ(login(), 0);
    EXPECT_FALSE(fired);
    QCoreApplication::processEvents();
    EXPECT_TRUE(fired);
}

TEST_F(Transfer, TheEventsSeeTheUploadAndTheirAnswersCanEndIt) {
    const QString big(300000, 'x');
    ASSERT_EQ(curl.post({{"method", "pwg.session.logout"}, {"data", big}}), 0);
    // More than the data itself, since the total also counts the other field and the form's own
    // framing.
    EXPECT_GT(curl.largestUploadTotal, 300000);
    EXPECT_EQ(curl.lastUploaded, curl.largestUploadTotal);

    curl.cancel = true;
    EXPECT_EQ(curl.post({{"method", "pwg.session.logout"}, {"data", big}}), CURLMBS::kErrorAborted);
    // Switched back before takeLess is tried, or the progress event would end that transfer first
    // and hide the write error.
    curl.cancel = false;
    curl.takeLess = true;
    // 23 is libcurl's CURLE_WRITE_ERROR.
    EXPECT_EQ(login(), 23) << "a write event that takes less than it was given";
}

TEST(TransferFailures, AServerThatCannotBeReachedIsToldApartFromOneThatAnswers) {
    // Listens to be given a free port and closes again, which leaves an address on loopback where
    // connections are refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString closedPort = QString("http://127.0.0.1:%1/ws.php").arg(closed.serverPort());
    closed.close();
    struct Case {
        QString what;
        QString mode; // the peer's misbehaviour
        QString url;  // in place of the peer's
        // What ServerUnreachable must say after the transfer. The result itself is only printed,
        // since several kinds of failure fall on either side.
        bool unreachable;
    };
    // A connection closed without a reply still counts as a server that answers, but one reset
    // does not. The plain reply stands right after the reset on purpose: it passes only if the
    // object forgets the failure before it.
    const QList<Case> cases = {
        {"an error reply", "refuse", {}, false},
        {"an error status", "error-status", {}, false},
        {"a connection closed without a reply", "close", {}, false},
        {"a connection reset before any reply", "down", {}, true},
        {"a reply after that", {}, {}, false},
        {"no reply in time", "stall", {}, true},
        {"a port that refuses connections", {}, closedPort, true},
        {"a host name that cannot be resolved", {}, "http://gallery.invalid/ws.php", true},
    };
    // One object for all: each transfer tells of itself only.
    Recorder curl;
    curl.SetOptionPost(true);
    curl.SetOptionConnectTimeout(5);
    // Together with the connect timeout these bound the cases that get no answer, such as the
    // stall.
    curl.SetOptionLowSpeedLimit(1);
    curl.SetOptionLowSpeedTime(3);
    curl.YieldTime = true;
    for (const Case& c : cases) {
        // A new peer for each case, so that no misbehaviour carries over into the next. It is
        // started even where the case has its own address and does not use it.
        auto peer = GalleryPeer::Start();
        ASSERT_TRUE(peer);
        if (!c.mode.isEmpty()) peer->misbehave(c.mode);
        curl.SetOptionURL(c.url.isEmpty() ? peer->url() + "/ws.php?format=json" : c.url);
        const int result =
            curl.post({{"method", "pwg.session.login"}, {"username", "admin"}, {"password", "secret"}});
        EXPECT_EQ(curl.ServerUnreachable(), c.unreachable) << c.what.toStdString() << ": " << result;
    }
}

TEST(TransferAddresses, OnlyHttpAndHttpsAreSpokenAndTLSPeersAreVerified) {
    TempRoot temp;
    TestAuthority authority;
    // Makes a certificate for the very address that is called, so the unknown authority is what
    // the transfer must object to, not the host name.
    ASSERT_TRUE(authority.make(temp.path(), "127.0.0.1"));
    auto plain = GalleryPeer::Start();
    auto tls = GalleryPeer::Start({"--cert", authority.certPem, "--key", authority.keyPem});
    ASSERT_TRUE(plain && tls);
    struct Case {
        QString url;
        int result;
    };
    // The numbers are libcurl's: 1 is CURLE_UNSUPPORTED_PROTOCOL and 60
    // CURLE_PEER_FAILED_VERIFICATION. The ftp address uses the plain peer's port, where something
    // does listen, so the refusal cannot come from a failed connection.
    const QList<Case> cases = {
        {QString("127.0.0.1:%1/ws.php").arg(plain->port()), 0}, // no scheme: http
        {QString("ftp://127.0.0.1:%1/").arg(plain->port()), 1},
        {"file:///etc/hostname", 1},
        // The peer's certificate is signed by an authority nobody trusts.
        {QString("https://127.0.0.1:%1/ws.php").arg(tls->port()), 60},
    };
    for (const Case& c : cases) {
        // A new object each time, with no options or cookies from the case before.
        Recorder curl;
        curl.SetOptionURL(c.url);
        curl.SetOptionPost(true);
        EXPECT_EQ(curl.post({{"method", "pwg.session.login"}, {"username", "admin"}, {"password", "secret"}}),
                  c.result)
            << c.url.toStdString();
    }
    // One login came from the address without a scheme; the ftp address left no request behind.
    EXPECT_EQ(plain->methods(), QStringList{"pwg.session.login"});
    // Verification fails during the handshake, before the form with the password would be sent.
    EXPECT_TRUE(tls->records().isEmpty());
}
