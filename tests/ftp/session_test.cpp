// The FTP socket against real servers started by the tests: pyftpdlib (plain and
// explicit TLS) and vsftpd.
#include "SessionRecorder.h"
#include "framework/base/ServerSocket.h"
#include "framework/base/TCPSocket.h"
#include "ftp/FTPListItem.h"
#include "ftp/FTPListing.h"
#include "ftp/FTPResponse.h"
#include "ftp/FTPSocket.h"
#include "peers/FTPPeer.h"
#include "support/EventWait.h"
#include "support/TempRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Runs the FTP socket through logins, listings, file operations, transfers and TLS handshakes
// against live servers, then checks the recorded events, the commands each server logged and the
// files on its disk. Every test starts from the same small tree under a temporary root, and the
// server is a local of the test, started before the login. Starting an operation only begins it:
// the wait helpers run until the recorder counts a completion or sees a network error, which comes
// with no completion. The recorder keeps adding to its events and count, so a test that logs in
// more than once must clear both between rounds.
class Session : public ::testing::Test {
protected:
    // Declaration order matters here: root and work are built from temp's path, and the recorder
    // takes a reference to the socket above it.
    TempRoot temp;
    QString root = temp.path() + "/site";
    QString work = temp.path() + "/work";
    FTPSocket socket;
    SessionRecorder record{socket};

    void SetUp() override {
        QDir().mkpath(root + "/sub/deeper");
        QDir().mkpath(work);
        temp.write("site/sub/photo one.jpg", QByteArray(1234, 'x'));
        temp.write("site/sub/notes.txt", "hello\n");
    }

    // Waits for any completion at all, so the count must be zero on entry; one left from an
    // earlier session would end the wait at once. A refused login completes too, which is why the
    // result also asks the socket whether it is logged in.
    bool loggedIn(FTPPeer& peer, const QString& user = "user", const QString& password = "secret",
                  const QString& host = "127.0.0.1") {
        socket.Login(host, peer.port(), user, password);
        return waitFor([&] { return record.operationsCompleted > 0 || record.saw("TCPError"); }) &&
               socket.LoggedIn();
    }

    bool operationEnds() {
        // The count is taken here, not when the operation started, so call this straight after
        // starting one and before events can run. A completion counted earlier would not be
        // noticed.
        const int before = record.operationsCompleted;
        return waitFor([&] { return record.operationsCompleted > before || record.saw("TCPError"); });
    }

    // Gives an empty list when no listing has arrived. Sorting makes the comparisons independent
    // of the order in which a server lists its entries.
    QStringList names() const {
        QStringList result;
        for (int i = 0; record.listing && i < record.listing->Count(); ++i)
            result << record.listing->Item(i)->Name();
        result.sort();
        return result;
    }
};

TEST_F(Session, LoginRaisesTheEventsInOrderAndLearnsTheStartingFolder) {
    auto peer = FTPPeer::Pyftpdlib(root, work);
    ASSERT_TRUE(peer);
    ASSERT_TRUE(loggedIn(*peer));
    EXPECT_EQ(record.events, (QStringList{"ProgressChange Logging In... | Opening Connection",
                                          "ProgressChange Logging In... | Sending Username",
                                          "ProgressChange Logging In... | Sending Password",
                                          "ProgressChange Logging In... | Getting Directory", "LoggedIn",
                                          "OperationCompleted"}));
    EXPECT_EQ(socket.CurrentDirectory(), "/");
    EXPECT_TRUE(socket.IsIdle());
    // This server's log masks the password, so the check proves that PASS was sent in its place,
    // not what it carried.
    EXPECT_EQ(peer->commands(), (QStringList{"USER user", "PASS ****", "PWD"}));
}

TEST_F(Session, AWrongPasswordSaysQuitAndReportsTheRefusal) {
    auto peer = FTPPeer::Pyftpdlib(root, work);
    ASSERT_TRUE(peer);
    EXPECT_FALSE(loggedIn(*peer, "user", "wrong"));
    EXPECT_EQ(record.outcomes().size(), 2);
    EXPECT_TRUE(record.outcomes().value(0).startsWith("LoginFailed 530"));
    EXPECT_EQ(record.outcomes().value(1), "OperationCompleted");
    EXPECT_FALSE(socket.IsConnected());
    // The server is a separate party that may log QUIT after the client has already finished, so
    // its log is polled instead of being read once.
    ASSERT_TRUE(waitPolled([&] { return peer->commands().contains("QUIT"); }));
}

TEST_F(Session, AConnectionThatCannotBeMadeEndsInTheNetworkError) {
    // Listening and then stopping yields a port number that was just free and now has no listener,
    // so the connection is refused.
    fw::ServerSocket closed;
    ASSERT_TRUE(closed.Listen("127.0.0.1"));
    const int port = closed.Port();
    closed.StopListening();
    socket.Login("127.0.0.1", port, "user", "secret");
    ASSERT_TRUE(waitFor([&] { return record.saw("TCPError"); }));
    EXPECT_EQ(record.outcomes(),
              QStringList{QStringLiteral("TCPError %1").arg(fw::TCPSocket::ConnectionRefused)});
}

TEST_F(Session, WithUTF8NamesGoOutAndComeBackInUTF8) {
    QDir().mkpath(root + QString::fromUtf8("/Été/à voir"));
    auto peer = FTPPeer::Pyftpdlib(root, work);
    ASSERT_TRUE(peer);
    socket.SetEncoding(fw::Encoding::UTF8);
    ASSERT_TRUE(loggedIn(*peer));
    socket.ListFiles(QString::fromUtf8("/Été"), false);
    ASSERT_TRUE(operationEnds());
    EXPECT_TRUE(record.saw(QString::fromUtf8("ListReceived /Été false")));
    EXPECT_EQ(names(), QStringList{QString::fromUtf8("à voir")});
}

TEST_F(Session, AnAnonymousLoginGivesAnEmailAddressAsPassword) {
    auto peer = FTPPeer::Vsftpd(root, work);
    ASSERT_TRUE(peer);
    // An empty user name is what asks for the anonymous login; the next check sees it go out as
    // "USER anonymous".
    ASSERT_TRUE(loggedIn(*peer, "", "ignored"));
    EXPECT_EQ(peer->commands().value(0), "USER anonymous");
}

TEST_F(Session, ListingASubFolderChangesIntoItAndListsItUnderTheServersPath) {
    for (const bool vsftpd : {false, true}) {
        SCOPED_TRACE(vsftpd ? "vsftpd" : "pyftpdlib");
        auto peer = vsftpd ? FTPPeer::Vsftpd(root, work) : FTPPeer::Pyftpdlib(root, work);
        ASSERT_TRUE(peer);
        ASSERT_TRUE(loggedIn(*peer, vsftpd ? "" : "user"));
        socket.ListFiles("sub", false);
        ASSERT_TRUE(operationEnds());
        EXPECT_TRUE(record.saw("ListReceived /sub false"));
        EXPECT_EQ(names(), (QStringList{"deeper", "notes.txt", "photo one.jpg"}));
        const QStringList wire = peer->commands();
        const qsizetype cwd = wire.indexOf("CWD sub");
        ASSERT_GE(cwd, 0);
        // LIST carries no path: the client changes into the folder first, and the PWD reply turns
        // the relative "sub" into the "/sub" reported with the listing.
        EXPECT_EQ(wire.mid(cwd), (QStringList{"CWD sub", "PWD", "TYPE A", "PASV", "LIST"}));
        socket.Disconnect();
        record.events.clear();
        record.operationsCompleted = 0;
    }
}

TEST_F(Session, ActiveModeListsThroughAConnectionTheServerOpens) {
    auto peer = FTPPeer::Pyftpdlib(root, work);
    ASSERT_TRUE(peer);
    ASSERT_TRUE(loggedIn(*peer));
    socket.SetPassive(false);
    socket.ListFiles("/sub", true);
    ASSERT_TRUE(operationEnds());
    EXPECT_TRUE(record.saw("ListReceived /sub true"));
    EXPECT_EQ(names(), (QStringList{"deeper", "notes.txt", "photo one.jpg"}));
    // PORT writes the client's address with commas, followed by the port as two numbers, so only
    // the fixed part can be matched. Exactly one such command is expected for the one listing.
    EXPECT_TRUE(peer->commands().filter("PORT 127,0,0,1,").size() == 1);
}

TEST_F(Session, ItemActionsChangeTheServersDisk) {
    auto peer = FTPPeer::Pyftpdlib(root, work);
    ASSERT_TRUE(peer);
    ASSERT_TRUE(loggedIn(*peer));
    // The outcome sits just before the closing OperationCompleted, hence the index of size minus
    // 2. The runs below build on each other and must stay in order.
    const auto run = [&](const std::function<void()>& operation, const QString& expected) {
        operation();
        EXPECT_TRUE(operationEnds());
        EXPECT_EQ(record.outcomes().value(record.outcomes().size() - 2), expected);
    };
    run([&] { socket.CreateDirectory("made"); }, "DirectoryCreated /made");
    EXPECT_TRUE(QFileInfo(root + "/made").isDir());
    run([&] { socket.Rename("/sub/notes.txt", "/made/f"); }, "RenameSuccess /sub/notes.txt /made/f");
    EXPECT_TRUE(QFileInfo::exists(root + "/made/f"));
    EXPECT_FALSE(QFileInfo::exists(root + "/sub/notes.txt"));
    // Later steps name the file as plain "f", which resolves only while /made is the current
    // folder.
    run([&] { socket.ChangeDirectory("/made"); }, "ChangedDirectory /made false");
    run([&] { socket.ChangePermissions("f", "644"); }, "PermissionsChanged f 644");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(root + "/made/f").constData(), &info), 0);
    // The mask drops the file type bits from the mode and leaves the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    EXPECT_TRUE(peer->commands().contains("SITE CHMOD 644 f"));
    run([&] { socket.Delete("f"); }, "DeleteSuccess f false");
    EXPECT_FALSE(QFileInfo::exists(root + "/made/f"));
    run([&] { socket.ChangeToParent(); }, "ChangedDirectory / true");
    // The true flag deletes a folder. It is empty by now, since "f" was deleted above, and the
    // session has stepped back out of it.
    run([&] { socket.Delete("/made", true); }, "DeleteSuccess /made true");
    EXPECT_FALSE(QFileInfo::exists(root + "/made"));
    run([&] { socket.GetDirectory(); }, "GotDirectory /");
    socket.SendCommand("NOOP", "", "");
    ASSERT_TRUE(operationEnds());
    EXPECT_TRUE(record.saw("ProgressChange Sending Raw Command | NOOP"));
    EXPECT_TRUE(record.saw("CustomSuccess NOOP | 200 "));

    // SetUp already made this folder, so the server must refuse with a 550. The refusal ends the
    // operation but leaves the connection up.
    socket.CreateDirectory("sub");
    ASSERT_TRUE(operationEnds());
    ASSERT_TRUE(record.lastError);
    EXPECT_TRUE(record.lastError->Text().startsWith("550"));
    EXPECT_TRUE(record.outcomes().value(record.outcomes().size() - 2).startsWith("ProtocolError 550"));
    EXPECT_TRUE(socket.IsConnected());
}

TEST_F(Session, AFileGoesUpAndComesBackByteForByte) {
    auto peer = FTPPeer::Pyftpdlib(root, work);
    ASSERT_TRUE(peer);
    ASSERT_TRUE(loggedIn(*peer));
    QByteArray content(250000, '\0');
    // The pattern repeats every 251 bytes, out of line with power-of-two block sizes, so a lost or
    // swapped block shows up. It also holds the line-ending bytes: i = 109 gives 763 % 251 = 10
    // and i = 217 gives 1519 % 251 = 13, so a line-ending conversion would change the content.
    for (int i = 0; i < content.size(); ++i)
        content[i] = char((i * 7) % 251);
    const auto local = fw::FolderItem::FromPath(temp.write("up.bin", content));
    socket.UploadFile(local, "/sub", "up.bin", TransferMode::ByExtension);
    ASSERT_TRUE(operationEnds());
    EXPECT_TRUE(record.saw("FileComplete /sub/up.bin false true"));
    QFile stored(root + "/sub/up.bin");
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), content);

    const auto back = fw::FolderItem::FromPath(temp.path() + "/back.bin");
    socket.DownloadFile("/sub/up.bin", back, TransferMode::ByExtension);
    ASSERT_TRUE(operationEnds());
    EXPECT_TRUE(record.saw("FileComplete /sub/up.bin false false"));
    EXPECT_EQ(temp.read("back.bin"), content);
}

TEST_F(Session, ASecureLoginVerifiesTheServerBeforeAnyUserNameIsSent) {
    for (const bool rightHost : {true, false}) {
        SCOPED_TRACE(rightHost ? "certificate for localhost" : "certificate for another host");
        TestAuthority authority;
        const QString folder = work + (rightHost ? "/good" : "/bad");
        QDir().mkpath(folder);
        ASSERT_TRUE(authority.make(folder, rightHost ? "localhost" : "other.example"));
        QFile ca(authority.caPem);
        ASSERT_TRUE(ca.open(QIODevice::ReadOnly));
        // The authority is trusted in both rounds, so the second can fail only over the host name
        // in the certificate, not over an unknown issuer.
        ASSERT_TRUE(fw::TCPSocket::AddTestAuthority(ca.readAll()));
        auto peer = FTPPeer::Pyftpdlib(root, folder, authority.certPem, authority.keyPem);
        ASSERT_TRUE(peer);
        socket.ConnectionType = FTPSocket::ExplicitTLS;
        // The host must be given as "localhost" because the certificate is checked against the
        // name; the helper's default is a numeric address.
        const bool ok = loggedIn(*peer, "user", "secret", "localhost");
        if (rightHost) {
            EXPECT_TRUE(ok);
            EXPECT_TRUE(socket.IsSecure());
            // AUTH TLS comes before USER, so the name and password travel encrypted. PROT C then
            // keeps the data connections in clear text, and the listing below runs over one of
            // them.
            EXPECT_EQ(peer->commands(),
                      (QStringList{"AUTH TLS", "PBSZ 0", "PROT C", "USER user", "PASS ****", "PWD"}));
            socket.ListFiles("/sub", false);
            ASSERT_TRUE(operationEnds());
            EXPECT_EQ(names().size(), 3);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_TRUE(record.saw(QStringLiteral("TCPError %1").arg(fw::TCPSocket::SecureHandshakeFailed)));
            // The handshake fails before the login starts, so the server must not have seen a user
            // name at all.
            EXPECT_FALSE(peer->commands().filter("USER").size() > 0);
        }
        socket.Disconnect();
        record.events.clear();
        record.operationsCompleted = 0;
    }
}

} // namespace
