// The FTP socket against the scripted server, for replies real servers do not give on
// demand: early closes, odd greetings, refusals of the transfer set-up, stalls, and the
// final reply of a transfer before and after its data.
#include "SessionRecorder.h"
#include "ftp/FTPAction.h"
#include "ftp/FTPListing.h"
#include "ftp/FTPResponse.h"
#include "ftp/FTPSocket.h"
#include "peers/FTPPeer.h"
#include "support/EventWait.h"
#include "support/TempRoot.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace {

const QByteArray kListing = "drwxr-xr-x 2 owner group 4096 Mar 12 10:41 photos\r\n"
                            "-rw-r--r-- 1 owner group 1234 Mar 12 10:41 a.jpg\r\n";

class Scripted : public ::testing::Test {
protected:
    TempRoot temp;
    FTPSocket socket;
    SessionRecorder record{socket};
    std::unique_ptr<FTPPeer> peer;

    int servers = 0;

    void serve(const QByteArray& script) {
        const QString work = temp.path() + QStringLiteral("/work%1").arg(++servers);
        QDir().mkpath(work);
        peer = FTPPeer::Scripted(script, work);
        ASSERT_TRUE(peer);
    }

    bool ended() {
        return waitFor([&] {
            return record.operationsCompleted > 0 || record.saw("TCPError") || record.saw("TimedOut");
        });
    }

    void login() {
        record.events.clear();
        record.operationsCompleted = 0;
        socket.Login("127.0.0.1", peer->port(), "user", "secret");
        ASSERT_TRUE(ended());
        ASSERT_TRUE(socket.LoggedIn());
        record.events.clear();
        record.operationsCompleted = 0;
    }
};

TEST_F(Scripted, AMultiLineGreetingInPiecesReachesTheLoginOnce) {
    serve(R"({"greeting": {"chunks": ["220-Welcome\r", "\n", "to the\r\n220 ", "server\r\n"]}})");
    socket.Login("127.0.0.1", peer->port(), "user", "secret");
    ASSERT_TRUE(ended());
    EXPECT_TRUE(socket.LoggedIn());
    EXPECT_EQ(peer->commands().value(0), "USER user");
}

TEST_F(Scripted, TheGreetingDecidesHowTheLoginStarts) {
    struct Case {
        const char* script;
        bool loggedIn;
        const char* outcome;
    };
    const Case cases[] = {
        {R"({"greeting": "120 Wait a moment\r\n220 Ready\r\n"})", true, "LoggedIn"},
        {R"({"greeting": "530 Not today\r\n"})", false, "LoginFailed 530 Not today"},
        {R"({"greeting": "421 Too many users\r\n"})", false, "TCPError 102"},
        {R"({"replies": {"USER": "230 Welcome\r\n"}})", true, "LoggedIn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        serve(c.script);
        socket.Login("127.0.0.1", peer->port(), "user", "secret");
        ASSERT_TRUE(ended());
        EXPECT_EQ(socket.LoggedIn(), c.loggedIn);
        EXPECT_EQ(record.outcomes().value(0), c.outcome);
        socket.Disconnect();
        record.events.clear();
        record.operationsCompleted = 0;
    }
}

TEST_F(Scripted, AServerThatStallsDuringTheLoginTimesOut) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"greeting": {"stall": true}})", "TimedOut nil"},
        {R"({"replies": {"USER": {"stall": true}}})", "TimedOut USER user"},
    };
    for (const auto& [script, outcome] : cases) {
        SCOPED_TRACE(script);
        serve(script);
        record.events.clear();
        socket.SetTimeout(3);
        socket.Login("127.0.0.1", peer->port(), "user", "secret");
        ASSERT_TRUE(ended());
        EXPECT_EQ(record.outcomes(), QStringList{outcome});
        EXPECT_FALSE(socket.IsConnected());
    }
}

TEST_F(Scripted, AStallAfterThePasswordNeverShowsThePassword) {
    serve(R"({"replies": {"PASS": {"stall": true}}})");
    socket.SetTimeout(3);
    socket.Login("127.0.0.1", peer->port(), "user", "secret");
    ASSERT_TRUE(ended());
    EXPECT_EQ(record.outcomes(), QStringList{"TimedOut PASS"});
}

TEST_F(Scripted, TheListingArrivesWholeHoweverItsDataAndRepliesInterleave) {
    const QByteArray data = QByteArray(kListing).replace("\r\n", "\\r\\n");
    const std::pair<const char*, const char*> cases[] = {
        {"226 before the data", R"("final_first": true)"},
        {"226 after the data", R"("final_first": false)"},
        {"data closed before the 150 is read", R"("pre_late": true)"},
    };
    for (const auto& [name, order] : cases) {
        SCOPED_TRACE(name);
        serve(R"({"replies": {"LIST": {"pre": "150 Here\r\n", "final": "226 Done\r\n", "data": ")" + data +
              "\", " + order + "}}}");
        login();
        socket.ListFiles(false);
        ASSERT_TRUE(ended());
        EXPECT_EQ(record.outcomes(), (QStringList{"ListReceived / false", "OperationCompleted"}));
        ASSERT_TRUE(record.listing);
        EXPECT_EQ(record.listing->Count(), 2);
        socket.Disconnect();
    }
}

TEST_F(Scripted, TheDataConnectionGoesToTheControlPeerWhateverAddressThePasvReplyNames) {
    const QByteArray data = QByteArray(kListing).replace("\r\n", "\\r\\n");
    serve(
        R"({"replies": {"PASV": {"pasv": "foreign"}, "LIST": {"pre": "150 Here\r\n", "final": "226 Done\r\n", "data": ")" +
        data + "\"}}}");
    login();
    socket.ListFiles(false);
    ASSERT_TRUE(ended());
    EXPECT_EQ(record.outcomes(), (QStringList{"ListReceived / false", "OperationCompleted"}));
    ASSERT_TRUE(record.listing);
    EXPECT_EQ(record.listing->Count(), 2);
}

TEST_F(Scripted, ARefusedTransferSetUpFailsTheListingWithTheRefusal) {
    const QStringList logIn{"USER user", "PASS secret", "PWD"};
    const QStringList setUp = logIn + QStringList{"CWD /elsewhere", "PWD", "TYPE A"};
    struct Case {
        const char* replies;
        const char* error;
        QStringList wire;
    };
    const Case cases[] = {
        {R"("TYPE": "504 No ASCII here\r\n")", "ProtocolError 504 No ASCII here", setUp},
        {R"("PASV": "500 No passive mode\r\n")", "ProtocolError 500 No passive mode",
         setUp + QStringList{"PASV"}},
        {R"("PASV": "227 Entering Passive Mode\r\n")", "ProtocolError 227 Entering Passive Mode",
         setUp + QStringList{"PASV"}},
        {R"("CWD": "550 No such folder\r\n")", "ProtocolError 550 No such folder",
         logIn + QStringList{"CWD /elsewhere"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replies);
        serve(QByteArray(R"({"replies": {)") + c.replies + "}}");
        login();
        socket.ListFiles("/elsewhere", false);
        ASSERT_TRUE(ended());
        EXPECT_EQ(record.outcomes(), (QStringList{c.error, "OperationCompleted"}));
        EXPECT_TRUE(socket.IsIdle());
        EXPECT_TRUE(socket.IsConnected());
        // A refusal is not asked again, and nothing follows it.
        EXPECT_EQ(peer->commands(), c.wire);
        socket.Disconnect();
    }
}

TEST_F(Scripted, A421InTheMiddleGivesOnlyTheNetworkErrorAndADisconnect) {
    serve(R"({"replies": {"PASV": "421 Shutting down\r\n"}})");
    login();
    socket.ListFiles(false);
    ASSERT_TRUE(ended());
    EXPECT_EQ(record.outcomes(), QStringList{"TCPError 102"});
    EXPECT_FALSE(socket.IsConnected());
    EXPECT_FALSE(socket.LoggedIn());
}

TEST_F(Scripted, ASilentServerAfterPasvTimesOutWithThatCommand) {
    serve(R"({"replies": {"PASV": {"stall": true}}})");
    login();
    socket.SetTimeout(3);
    socket.ListFiles(false);
    ASSERT_TRUE(ended());
    EXPECT_EQ(record.outcomes(), QStringList{"TimedOut PASV"});
    EXPECT_FALSE(socket.IsConnected());
}

TEST_F(Scripted, AParameterHoldingALineBreakSendsNothing) {
    serve("{}");
    login();
    socket.ListFiles("photos\r\nDELE a.jpg", false);
    ASSERT_TRUE(ended());
    EXPECT_EQ(record.outcomes(),
              (QStringList{"ProtocolError 501 Invalid character in command", "OperationCompleted"}));
    socket.SendCommand("NOOP", "", "");
    ASSERT_TRUE(waitFor([&] { return record.saw("CustomSuccess"); }));
    const QStringList wire = peer->commands();
    EXPECT_FALSE(wire.filter("CWD").size() > 0);
    EXPECT_FALSE(wire.filter("DELE").size() > 0);
}

TEST_F(Scripted, ASecondReplyToAFinishedActionDoesNotEndItAgain) {
    serve(R"({"replies": {"DELE": "250 Deleted\r\n250 Deleted again\r\n"}})");
    login();
    socket.Delete("a.jpg");
    ASSERT_TRUE(ended());
    socket.SendCommand("NOOP", "", "");
    ASSERT_TRUE(waitFor([&] { return record.operationsCompleted == 2; }));
    EXPECT_EQ(record.outcomes(), (QStringList{"DeleteSuccess a.jpg false", "OperationCompleted",
                                              "CustomSuccess NOOP | 200 OK", "OperationCompleted"}));
}

TEST_F(Scripted, AnAbortWhileDataArrivesEndsWhenTheServerHasAnsweredTheCutTransfer) {
    const QByteArray data = QByteArray(kListing).replace("\r\n", "\\r\\n");
    serve(R"({"replies": {"LIST": {"pre": "150 Here\r\n", "final": "226 Done\r\n", "data": ")" + data +
          "\"}}}");
    login();
    bool aborted = false;
    socket.Events.TransferProgress = [&](double, double, double) {
        if (!aborted) socket.Abort();
        aborted = true;
    };
    socket.ListFiles(false);
    ASSERT_TRUE(waitFor([&] { return record.saw("AbortSuccess"); }));
    EXPECT_TRUE(socket.IsIdle());
    socket.SendCommand("NOOP", "", "");
    ASSERT_TRUE(waitFor([&] { return record.saw("CustomSuccess"); }));
    EXPECT_EQ(record.outcomes(),
              (QStringList{"AbortSuccess", "CustomSuccess NOOP | 200 OK", "OperationCompleted"}));
}

TEST_F(Scripted, PerformIsRefusedWhileBusyAndTheRunningOperationEndsAsUsual) {
    serve(R"({"replies": {"CWD": {"chunks": ["250 Changed\r\n"]}}})");
    login();
    socket.ChangeDirectory("/photos");
    EXPECT_TRUE(socket.IsBusy());
    socket.GetDirectory();
    ASSERT_TRUE(ended());
    EXPECT_EQ(record.outcomes(), (QStringList{"ChangedDirectory / false", "OperationCompleted"}));
    // The refused PWD never went out: only the login's and the one after the CWD did.
    EXPECT_EQ(peer->commands(), (QStringList{"USER user", "PASS secret", "PWD", "CWD /photos", "PWD"}));
}

TEST_F(Scripted, AnAbortDropsTheReplyStillOwedSoTheNextOperationGetsItsOwn) {
    serve(R"({"replies": {"MKD": {"chunks": ["257 \"/late\" created\r\n"]}, "RMD": "550 Not empty\r\n"}})");
    login();
    socket.CreateDirectory("late");
    socket.Abort();
    EXPECT_EQ(record.outcomes(), QStringList{"AbortSuccess"});
    socket.Delete("/full", true);
    ASSERT_TRUE(ended());
    EXPECT_EQ(record.outcomes(),
              (QStringList{"AbortSuccess", "ProtocolError 550 Not empty", "OperationCompleted"}));
}

// A download is cut by the client when the user aborts it or when the local disk refuses its
// data. Some servers answer the cut with one more preliminary line and never a final reply;
// some answer the command that follows before their final reply; some watch the control
// connection for an ABOR as data moves and drop whatever came with it.
TEST_F(Scripted, ACutDownloadLeavesTheSessionInStepWhateverTheServerAnswersToTheCut) {
    struct Case {
        const char* server;
        const char* cut;
        bool late = false;
        const char* swallowing = nullptr; // its answer to the ABOR, after the cut's
    };
    const Case cases[] = {
        {"second preliminary line", R"(150 Transfer aborted\r\n)"},
        {"final reply", R"(426 Connection closed; transfer aborted\r\n)"},
        {"two final replies", R"(426 Transfer aborted\r\n226 Abort successful\r\n)"},
        {"final reply after the next command's", R"(426 Transfer aborted\r\n)", true},
        {"ABOR watched for, what came with it dropped", R"(426 Transfer aborted\r\n)", false,
         R"(451 Aborted\r\n)"},
    };
    // The next operation starts as the cut one ends, as the FTP window's listing does: it reads
    // the replies left in the buffer.
    bool startNext = false;
    const auto next = [&] {
        if (!std::exchange(startNext, false)) return;
        EXPECT_TRUE(socket.IsIdle());
        socket.GetDirectory();
    };
    socket.Events.AbortSuccess = [&, recorded = socket.Events.AbortSuccess] {
        recorded();
        next();
    };
    socket.Events.OperationCompleted = [&, recorded =
                                               socket.Events.OperationCompleted](const FTPObjectPtr& done) {
        recorded(done);
        next();
    };
    for (const bool abort : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.server) + (abort ? ", aborted" : ", refused here"));
            serve(QByteArray(R"({"replies": {"REST": "350 Restarting\r\n",
                "RETR": {"pre": "150-Accepted data connection\r\n150 20 MB to go\r\n",
                         "size": 20000000, "final": "226 Done\r\n", "late": )") +
                  (c.late ? "1" : "0") + R"(, "cut": ")" + c.cut + "\"" +
                  (c.swallowing ? QByteArray(R"(, "swallow": true, "abor": ")") + c.swallowing + "\"" : "") +
                  "}}}");
            login();
            // The time-out is far longer than the test waits: only the server's answers can end the cut.
            socket.SetTimeout(600);
            bool cut = false;
            socket.Events.TransferProgress = [&](double, double, double) {
                if (abort && !cut) socket.Abort();
                cut = true;
            };
            startNext = true;
            if (abort)
                socket.DownloadFile("big.bin", temp.folder()->Child("big.bin"), TransferMode::Binary);
            else // /dev/full takes the file open and refuses every write as a full disk does.
                socket.ResumeDownload("big.bin", fw::FolderItem::FromPath("/dev/full"), TransferMode::Binary);
            ASSERT_TRUE(waitFor([&] { return record.operationsCompleted == (abort ? 1 : 2); }))
                << record.outcomes().join(" / ").toStdString();
            socket.Events.TransferProgress = nullptr;
            const QStringList cutShort =
                abort ? QStringList{"AbortSuccess"}
                      : QStringList{"ProtocolError Cannot write local file \"/dev/full\"",
                                    "OperationCompleted"};
            EXPECT_EQ(record.outcomes(), cutShort + QStringList({"GotDirectory /", "OperationCompleted"}));
            EXPECT_TRUE(socket.IsConnected());
            socket.Disconnect();
        }
}

// A server that answers commands while it still reads or sends a cut transfer's data gives
// that transfer's final reply after the replies to the commands that follow the abort; here
// even after the ABOR's and the NOOP's. It is no later command's: a PWD and a listing started
// as the abort ends, as the window's are, get their own, each command sent once.
TEST_F(Scripted, TheLateReplyOfACutTransferIsNoLaterCommands) {
    struct Case {
        const char* transfer;
        int late; // the commands answered before it: ABOR, NOOP, PWD, TYPE A, PASV, LIST
        const char* readBy;
    };
    const Case cases[] = {
        {"STOR", 2, "PWD"},  {"STOR", 5, "LIST before its 150"}, {"RETR", 3, "TYPE A"},
        {"LIST", 3, "PASV"}, {"LIST", 4, "LIST before its 150"},
    };
    const QByteArray listing = QByteArray(kListing).replace("\r\n", "\\r\\n");
    const QByteArray small =
        R"({"pre": "150 Here\r\n", "final": "226 Done\r\n", "data": ")" + listing + "\"}";
    enum { Cutting, Pwd, Listing, Over } stage = Over;
    socket.Events.AbortSuccess = [&, recorded = socket.Events.AbortSuccess] {
        recorded();
        stage = Pwd;
        socket.GetDirectory();
    };
    socket.Events.OperationCompleted = [&, recorded =
                                               socket.Events.OperationCompleted](const FTPObjectPtr& done) {
        recorded(done);
        if (stage != Pwd) return;
        stage = Listing;
        socket.ListFiles(false);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.transfer) + " late reply read by " + c.readBy);
        const QByteArray late = QByteArray::number(c.late);
        const QString saved = temp.path() + "/saved.bin";
        QByteArray replies;
        if (QByteArray(c.transfer) == "STOR")
            replies =
                R"("STOR": {"pre": "150 Go ahead\r\n", "final": "226 Transfer complete\r\n", "save": ")" +
                saved.toUtf8() + R"(", "late": )" + late + "}, \"LIST\": " + small;
        else if (QByteArray(c.transfer) == "RETR")
            replies = R"("RETR": {"pre": "150 Sending\r\n", "size": 20000000, "final": "226 Done\r\n",
                "cut": "426 Transfer aborted\r\n", "late": )" +
                      late + "}, \"LIST\": " + small;
        else
            replies = R"("LIST": [{"pre": "150 Here\r\n", "size": 20000000, "final": "226 Done\r\n",
                "cut": "426 Transfer aborted\r\n", "late": )" +
                      late + "}, " + small + "]";
        serve("{\"replies\": {" + replies + "}}");
        login();
        socket.SetTimeout(600); // only the server's answers end anything here
        stage = Cutting;
        socket.Events.TransferProgress = [&](double, double, double) {
            if (stage == Cutting) socket.Abort();
        };
        if (QByteArray(c.transfer) == "STOR")
            socket.UploadFile(QByteArray(8 << 20, 'u'), "/up.bin", TransferMode::Binary);
        else if (QByteArray(c.transfer) == "RETR")
            socket.DownloadFile("big.bin", temp.folder()->Child("big.bin"), TransferMode::Binary);
        else
            socket.ListFiles(false);
        ASSERT_TRUE(waitFor([&] { return record.operationsCompleted == 2 || record.saw("TCPError"); }))
            << record.outcomes().join(" / ").toStdString();
        socket.Events.TransferProgress = nullptr;
        EXPECT_EQ(record.outcomes(), (QStringList{"AbortSuccess", "GotDirectory /", "OperationCompleted",
                                                  "ListReceived / false", "OperationCompleted"}));
        ASSERT_TRUE(record.listing);
        EXPECT_EQ(record.listing->Count(), 2);
        const QStringList wire = peer->commands();
        const QStringList after = wire.mid(wire.indexOf("ABOR"));
        EXPECT_EQ(after.filter(QRegularExpression("^(PWD|LIST)")), (QStringList{"PWD", "LIST"}))
            << wire.join(" / ").toStdString();
        socket.Disconnect();
        stage = Over;
    }
}

// A server may answer a transfer it never began (no 125 or 150) with its final reply: an
// empty folder's listing, an empty file stored or fetched, a 426 before anything moved. No
// transfer was cut in the session: the reply is the transfer's own and ends it at once, the
// data connection open or not.
TEST_F(Scripted, AReplyWithNo150EndsItsTransferAtOnce) {
    struct Case {
        const char* replies;
        std::function<void()> start;
        QStringList outcomes;
    };
    const Case cases[] = {
        {R"("LIST": "226 No files\r\n")",
         [&] { socket.ListFiles(false); },
         {"ListReceived / false", "OperationCompleted"}},
        {R"("STOR": "226 Stored\r\n")",
         [&] { socket.UploadFile(QByteArray(), "/empty.txt", TransferMode::Binary); },
         {"FileComplete /empty.txt false true", "OperationCompleted"}},
        {R"("RETR": "226 Sent\r\n")",
         [&] { socket.DownloadFile("zero.bin", temp.folder()->Child("zero.bin"), TransferMode::Binary); },
         {"FileComplete zero.bin false false", "OperationCompleted"}},
        // Before its 150 nothing of a file was sent: an upload's end then is another
        // transfer's, and the upload fails out of step.
        {R"("STOR": "426 Connection closed; transfer aborted.\r\n")",
         [&] { socket.UploadFile(QByteArray("data"), "/a.txt", TransferMode::Binary); },
         {"ProtocolError 426 Connection closed; transfer aborted. (a reply out of step: nothing more was "
          "sent "
          "for \"/a.txt\")",
          "OperationCompleted"}},
        {R"("RETR": "426 Connection closed; transfer aborted.\r\n")",
         [&] { socket.DownloadFile("a.bin", temp.folder()->Child("a.bin"), TransferMode::Binary); },
         {"ProtocolError 426 Connection closed; transfer aborted.", "OperationCompleted"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replies);
        serve(QByteArray(R"({"replies": {)") + c.replies + "}}");
        login();
        // Far longer than the test waits: only the reply can end the transfer.
        socket.SetTimeout(600);
        c.start();
        ASSERT_TRUE(ended());
        EXPECT_EQ(record.outcomes(), c.outcomes);
        // The session is in step: the next command gets its own reply.
        socket.SendCommand("NOOP", "", "");
        ASSERT_TRUE(waitFor([&] { return record.saw("CustomSuccess"); }));
        EXPECT_EQ(record.outcomes().last(2),
                  (QStringList{"CustomSuccess NOOP | 200 OK", "OperationCompleted"}));
        socket.Disconnect();
    }
    EXPECT_EQ(QFile(temp.path() + "/zero.bin").size(), 0);
    EXPECT_FALSE(QFile::exists(temp.path() + "/a.bin"));
}

TEST_F(Scripted, OperationCompletedCarriesTheActionThatEndedWhateverItsHandlersDid) {
    QStringList finished;
    socket.Events.OperationCompleted = [&](const FTPObjectPtr& object) {
        const auto action = std::dynamic_pointer_cast<FTPAction>(object);
        finished << (action ? action->Name() : QStringLiteral("nil"));
    };
    socket.Events.LoggedIn = [&] { socket.ListFiles(false); };
    serve("{}");
    socket.Login("127.0.0.1", peer->port(), "user", "secret");
    ASSERT_TRUE(waitFor([&] { return finished.size() == 2; }));
    EXPECT_EQ(finished, (QStringList{"LOGIN", "LIST"}));

    // A failed login clears the session before its OperationCompleted.
    const char* refusals[] = {R"({"replies": {"PASS": "530 Login incorrect\r\n"}})",
                              R"({"greeting": "530 Not today\r\n"})"};
    for (const char* script : refusals) {
        SCOPED_TRACE(script);
        finished.clear();
        serve(script);
        socket.Login("127.0.0.1", peer->port(), "user", "secret");
        ASSERT_TRUE(waitFor([&] { return !finished.isEmpty(); }));
        EXPECT_EQ(finished, QStringList{"LOGIN"});
        EXPECT_FALSE(socket.LoggedIn());
    }
}

TEST_F(Scripted, AnOverlongReplyEndsTheSessionAsAProtocolError) {
    serve(R"({"replies": {"NOOP": "200 )" + QByteArray(256 * 1024, 'x') + R"(\r\n"}})");
    login();
    socket.SendCommand("NOOP", "", "");
    ASSERT_TRUE(ended());
    EXPECT_EQ(record.outcomes(), (QStringList{"ProtocolError Reply too long", "OperationCompleted"}));
    EXPECT_FALSE(socket.IsConnected());
    EXPECT_FALSE(socket.LoggedIn());
}

} // namespace

// An upload reads each reply for the command it answers: a multi-line reply whose text lines
// begin with other codes, a 200 to RNTO and a 250 to STOR are done; a reply that cannot be
// its command's (a transfer's 226 after RNFR's 350, a 150 to RNTO) fails it out of step, and
// nothing is renamed or deleted for it after that: the session is brought back in step by a
// NOOP, whose 200 the next command does not take for its own.
TEST_F(Scripted, AnUploadTakesOnlyItsCommandsOwnReplies) {
    struct Case {
        const char* title;
        const char* stor;
        const char* rnfr;
        const char* rnto;
        bool done;
    };
    const Case cases[] = {
        {"a multi-line 250 with a 350 line", "226 Done\r\n", "350 Ready\r\n",
         "250-Renamed\r\n350 this line is text\r\n250 Done.\r\n", true},
        {"200 to RNTO", "226 Done\r\n", "350 Ready\r\n", "200 Renamed\r\n", true},
        {"250 to STOR", "250 Stored\r\n", "350 Ready\r\n", "250 Renamed\r\n", true},
        {"a stray 226 after RNFR's 350", "226 Done\r\n", "350 Ready\r\n226 Transfer complete\r\n",
         "250 Renamed\r\n", false},
        {"a 150 to RNTO", "226 Done\r\n", "350 Ready\r\n", "150 Opening\r\n250 Renamed\r\n", false},
    };
    const auto json = [](const char* text) { return QByteArray(text).replace("\r\n", "\\r\\n"); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        serve(R"({"replies": {"SIZE": "213 4\r\n", "RNFR": ["550 No such file\r\n", ")" + json(c.rnfr) +
              R"("], "RNTO": ")" + json(c.rnto) + R"(", "STOR": {"pre": "150 Go\r\n", "final": ")" +
              json(c.stor) + R"(", "save": ")" + temp.path().toUtf8() + R"(/saved.bin"}}})");
        login();
        socket.SetTimeout(600); // only the server's answers end anything here
        socket.UploadFile(QByteArray("data"), "/c.jpg", TransferMode::Binary);
        ASSERT_TRUE(ended());
        EXPECT_EQ(record.saw("FileComplete"), c.done) << record.outcomes().join(" / ").toStdString();
        const QStringList wire = peer->commands();
        const QStringList after = wire.mid(wire.indexOf("RNFR c.jpg.vemarix.part"));
        QStringList wanted{"RNFR c.jpg.vemarix.part", "RNTO c.jpg"};
        if (!c.done)
            wanted << "ABOR"
                   << "NOOP";
        EXPECT_EQ(after.filter(QRegularExpression("^(RNFR|RNTO|DELE|ABOR|NOOP)")), wanted)
            << wire.join(" / ").toStdString();
        record.events.clear();
        socket.SendCommand("NOOP", "", "");
        ASSERT_TRUE(waitFor([&] { return record.saw("CustomSuccess"); }));
        EXPECT_EQ(record.outcomes().value(0), "CustomSuccess NOOP | 200 OK");
        socket.Disconnect();
    }
}
