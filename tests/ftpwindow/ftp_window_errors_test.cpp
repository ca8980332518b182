// How the FTP window ends a session that fails: an address error for a refused login,
// a certificate that does not verify or a port out of range; the connection lost or
// silent; a protocol error that leaves the session open.
#include "FTPWindowFixture.h"

#include "framework/base/ServerSocket.h"
#include "framework/base/TCPSocket.h"
#include "ftpwindow/FTPSite.h"

namespace {

TEST_F(FTPWindowTest, AWrongPasswordShowsTheAddressErrorWithTheServersReply) {
    auto peer = FTPPeer::Pyftpdlib(root, work);
    ASSERT_TRUE(peer);
    open("127.0.0.1", peer->port(), "wrong");
    const QStringList error = errorShown();
    // Stops here if no error came, because the lines below index the list.
    ASSERT_EQ(error.size(), 2);
    EXPECT_EQ(error[0], "Erreur d'adresse FTP");
    // Only the reply code is compared, as the words after it belong to the server.
    EXPECT_TRUE(error[1].startsWith("530")) << error[1].toStdString();
    EXPECT_FALSE(w->BtnCreerFolder->Enabled());
    EXPECT_TRUE(progressHidden());
    EXPECT_FALSE(w->MyFTPSocket->IsConnected());
}

TEST_F(FTPWindowTest, ACertificateForAnotherHostEndsTheLoginBeforeAnyUserName) {
    // The certificate is made out to other.example while the window connects to localhost, so the
    // name does not match and the window has to ask.
    auto peer = tlsPeer("other.example");
    ASSERT_TRUE(peer);
    // The user is asked whether to trust it anyway, and does not.
    QStringList asked;
    // Made before open() and kept until the end of the test, so the question finds it whenever it
    // comes. It only notes the text and picks no answer.
    ModalScript refuse([&](fw::testing::ModalInfo& info) { asked << info.Explanation; });
    open("localhost", peer->port());
    EXPECT_EQ(errorShown(),
              (QStringList{"Erreur d'adresse FTP",
                           QString::fromUtf8("Le certificat du serveur n'a pas pu être vérifié")}));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains("Sujet : other.example")) << asked[0].toStdString();
    EXPECT_TRUE(asked[0].contains("Émetteur : Vemarix Test Authority")) << asked[0].toStdString();
    // The refusal ends the session before USER, so neither the name nor the password has left the
    // client.
    EXPECT_TRUE(peer->commands().filter("USER").isEmpty());
    EXPECT_TRUE(progressHidden());
    EXPECT_EQ(listings, 0);
}

TEST_F(FTPWindowTest, TheDictionaryNamesTheAddressError) {
    App().DicoLang->SetValue("KErrAdrFTP", "FTP address error");
    App().DicoLang->SetValue("KErrPortFTP", "Bad port");
    // Port 65536 fails without any network, so no server is needed to see both texts taken from
    // the dictionary.
    w = WXuFTP::OpenFor({"127.0.0.1", "user", "secret", "65536", ""});
    EXPECT_EQ(errorShown(), (QStringList{"FTP address error", "Bad port"}));
}

TEST_F(FTPWindowTest, APortOutOfRangeIsRefusedWithoutConnecting) {
    // One port just above 65535, one negative, and one too large for a 32-bit integer.
    for (const char* port : {"65536", "-21", "99999999999"}) {
        SCOPED_TRACE(port);
        w = WXuFTP::OpenFor({"127.0.0.1", "user", "secret", port, ""});
        EXPECT_EQ(errorShown(), (QStringList{"Erreur d'adresse FTP", "Port invalide"}));
        EXPECT_EQ(w->Title(), "127.0.0.1/");
        EXPECT_FALSE(w->ProgressSheet()) << "no login was started";
        // The window and its error sheets are closed so that the next pass finds only its own
        // error.
        w->Close();
        for (const auto& sheet : errorSheets())
            sheet->Close();
    }
}

TEST(FTPSite, ThePortTextGivesTheFTPPortWhenItHoldsNoNumber) {
    // -1 marks a port that must be refused. Blanks around the number and decimals are tolerated ("
    // 990 ", "21.9"), and zero counts as no number and gives 21. 4294967317 is 2^32 + 21: cut to
    // 32 bits it would pass for port 21.
    const std::pair<const char*, int> cases[] = {
        {"", 21}, {"abc", 21},      {"0", 21},     {"2121", 2121}, {" 990 ", 990}, {"21.9", 21},
        {"1", 1}, {"65535", 65535}, {"65536", -1}, {"-1", -1},     {"70000", -1},  {"4294967317", -1}};
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        // No case expects -7, so a PortNumber that returned true without setting the port would be
        // caught.
        int port = -7;
        FTPSite site;
        site.port = text;
        const bool valid = site.PortNumber(port);
        EXPECT_EQ(valid, expected > 0);
        if (valid) {
            EXPECT_EQ(port, expected);
        }
    }
}

TEST_F(FTPWindowTest, AHostThatRefusesTheConnectionShowsTheConnectionLost) {
    // Listening and then stopping yields a port that was free a moment ago and where nothing
    // answers, so the connection is refused at once.
    fw::ServerSocket closed;
    ASSERT_TRUE(closed.Listen("127.0.0.1"));
    const int port = closed.Port();
    closed.StopListening();
    open("127.0.0.1", port);
    EXPECT_EQ(
        errorShown(),
        (QStringList{"Connection Lost",
                     QString("A TCP Error %1 was encountered.").arg(fw::TCPSocket::ConnectionRefused)}));
    EXPECT_TRUE(progressHidden());
}

TEST_F(FTPWindowTest, AReply421EndsTheSessionAsAConnectionLost) {
    // The 421 answers LIST, after the login, so it is shown as a lost connection and not as an
    // address error.
    auto peer = FTPPeer::Scripted(R"({"replies": {"LIST": "421 Service closing\r\n"}})", work);
    ASSERT_TRUE(peer);
    open("127.0.0.1", peer->port());
    EXPECT_EQ(errorShown(), (QStringList{"Connection Lost", "A TCP Error 102 was encountered."}));
    EXPECT_TRUE(progressHidden());
    EXPECT_TRUE(w->BtnCreerFolder->Enabled()) << "the login had succeeded";
}

TEST_F(FTPWindowTest, ASilentServerEndsTheSessionAfterTheTimeOut) {
    auto peer = FTPPeer::Scripted(R"({"replies": {"LIST": {"stall": true}}})", work);
    ASSERT_TRUE(peer);
    open("127.0.0.1", peer->port());
    // The socket comes with the window that open() makes, so the time-out is shortened only now.
    // The server has logged the user in and never answers LIST.
    w->MyFTPSocket->SetTimeout(1);
    EXPECT_EQ(errorShown(), (QStringList{"Connection closed", "The server exceeded the 1 second timeout."}));
    EXPECT_TRUE(progressHidden());
}

TEST_F(FTPWindowTest, AProtocolErrorClosesTheSheetAndTheNextOperationMakesANewOne) {
    auto peer = FTPPeer::Pyftpdlib(root, work);
    ASSERT_TRUE(peer);
    ASSERT_TRUE(openAndList("127.0.0.1", peer->port()));
    ASSERT_TRUE(w->ProgressSheet());
    // The folder does not exist, so the server refuses the listing. The session has to survive it,
    // which RootButton_Action proves further down on the same connection object.
    w->MyFTPSocket->ListFiles("/no such folder", true);
    // value(0) gives an empty text when no error came, so the test fails here without indexing an
    // empty list.
    EXPECT_EQ(errorShown().value(0), "Protocol Error");
    EXPECT_FALSE(w->ProgressSheet());
    EXPECT_EQ(names(), (QStringList{"a.txt", "albums"})) << "the list stays as it was";
    EXPECT_EQ(w->Path(), "/");
    w->RootButton_Action();
    // The refused listing was not counted, so this is only the second.
    ASSERT_TRUE(listed(1));
    EXPECT_TRUE(w->ProgressSheet());
}

} // namespace
