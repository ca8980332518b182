// The FTP window against real servers: the login (secured first, plain when the server
// has no TLS), the first listing and the moves through the remote tree.
#include "FTPWindowFixture.h"

namespace {

TEST_F(FTPWindowTest, OpeningLogsInAndListsTheVisibleEntriesOfTheStartingFolder) {
    auto peer = FTPPeer::Pyftpdlib(root, work);
    ASSERT_TRUE(peer);
    // open() returns before the first listing has arrived, which lets the next two lines check the
    // window in its waiting state.
    open("127.0.0.1", peer->port());
    EXPECT_EQ(w->Title(), "127.0.0.1/") << "before the first listing";
    EXPECT_FALSE(w->BtnCreerFolder->Enabled());
    ASSERT_TRUE(listed(0));

    EXPECT_EQ(names(), (QStringList{"a.txt", "albums"}));
    // Rows are looked up by name because the test does not rely on the order of the list.
    const int albums = row("albums");
    EXPECT_TRUE(w->FileList->CellBold(albums, 0));
    EXPECT_TRUE(w->FileList->RowPicture(albums));
    EXPECT_EQ(w->FileList->Cell(albums, 3), "Directory");
    // Only the first letter is compared: the rights after it depend on the umask the folder was
    // made with.
    EXPECT_EQ(w->FileList->Cell(albums, 4).left(1), "d");
    const int file = row("a.txt");
    EXPECT_FALSE(w->FileList->CellBold(file, 0));
    EXPECT_FALSE(w->FileList->RowPicture(file));
    EXPECT_EQ(w->FileList->Cell(file, 1), "6B");
    EXPECT_EQ(w->FileList->Cell(file, 3), "File");
    EXPECT_EQ(w->Title(), "127.0.0.1/");
    EXPECT_EQ(w->Path(), "/");
    EXPECT_TRUE(w->BtnCreerFolder->Enabled());
    EXPECT_TRUE(progressHidden());
    EXPECT_TRUE(errorSheets().empty());
    // pyftpdlib without TLS refuses AUTH: the window logs in plain on a new connection.
    const QStringList commands = peer->commands();
    // The QUIT ends the connection on which AUTH was refused, and USER is the first command of the
    // second one. Only the first five are compared in order, the LIST being looked for separately.
    EXPECT_EQ(commands.mid(0, 5), (QStringList{"AUTH TLS", "QUIT", "USER user", "PASS ****", "PWD"}));
    EXPECT_TRUE(commands.contains("LIST -a"));
}

TEST_F(FTPWindowTest, AServerWithTLSGetsTheLoginOnlyOverTLS) {
    auto peer = tlsPeer("localhost");
    ASSERT_TRUE(peer);
    // The host has to be written "localhost", the name the certificate was made for. Another name
    // would bring up the question about the certificate.
    ASSERT_TRUE(openAndList("localhost", peer->port()));
    EXPECT_TRUE(w->MyFTPSocket->IsSecure());
    // No QUIT here: the login goes on over the connection that AUTH secured. PBSZ has to come
    // before PROT, and PROT C asks for data connections in clear, so the TLS covers the commands
    // and not the listings.
    EXPECT_EQ(peer->commands().mid(0, 6),
              (QStringList{"AUTH TLS", "PBSZ 0", "PROT C", "USER user", "PASS ****", "PWD"}));
    EXPECT_EQ(names(), (QStringList{"a.txt", "albums"}));
    EXPECT_EQ(w->Title(), "localhost/");
}

TEST_F(FTPWindowTest, VsftpdWithoutTLSIsListedAfterAPlainLogin) {
    auto peer = FTPPeer::Vsftpd(root, work);
    ASSERT_TRUE(peer);
    w = WXuFTP::OpenFor({"127.0.0.1", "", "", QString::number(peer->port()), ""});
    // The window is opened directly and not through open(), so the wait looks at its state: both
    // rows present and the socket idle again.
    ASSERT_TRUE(waitFor([&] { return w->FileList->ListCount() == 2 && w->MyFTPSocket->IsIdle(); }));
    EXPECT_EQ(names(), (QStringList{"a.txt", "albums"}));
    EXPECT_TRUE(errorSheets().empty());
}

TEST_F(FTPWindowTest, OpeningAFolderListsItAndUpAndRootComeBack) {
    QDir().mkpath(root + "/albums/2024");
    // A name with a leading dot, which the list must leave out: the folder is expected to show
    // "2024" alone.
    temp.write("site/albums/.only-hidden-here", "");
    auto peer = FTPPeer::Pyftpdlib(root, work);
    ASSERT_TRUE(peer);
    ASSERT_TRUE(openAndList("127.0.0.1", peer->port()));

    // A double-click opens the first selected row.
    ASSERT_TRUE(openRow("albums"));
    EXPECT_EQ(w->Title(), "127.0.0.1/albums");
    EXPECT_EQ(rows(), QStringList{"2024"});

    // Return on the one selected row opens it too; Return on a plain file does nothing.
    w->FileList->SetListIndex(0);
    // Character 13 is Return. The listing it starts is asynchronous, hence the wait before the
    // path is read.
    EXPECT_FALSE(w->FileList_KeyDown(QString(QChar(13))));
    ASSERT_TRUE(listed(2));
    EXPECT_EQ(w->Path(), "/albums/2024");
    EXPECT_TRUE(rows().isEmpty());

    w->UpButton_Action();
    ASSERT_TRUE(listed(3));
    EXPECT_EQ(w->Path(), "/albums");
    // The parent of /albums is "/" and not an empty path.
    w->UpButton_Action();
    ASSERT_TRUE(listed(4));
    EXPECT_EQ(w->Path(), "/");
    ASSERT_TRUE(openRow("albums"));
    w->RootButton_Action();
    // The count so far: one listing at the opening, two on the way down, two on the way up and one
    // for albums again. The root button brings the seventh.
    ASSERT_TRUE(listed(6));
    EXPECT_EQ(w->Title(), "127.0.0.1/");
    EXPECT_EQ(names(), (QStringList{"a.txt", "albums"}));

    w->FileList->SetListIndex(row("a.txt"));
    EXPECT_FALSE(w->FileList_KeyDown(QString(QChar(3))));
    w->FileList_DoubleClick();
    // Neither the key nor the double-click may have started a command. A listing would leave the
    // socket busy at this point, so there is nothing to wait for.
    EXPECT_TRUE(w->MyFTPSocket->IsIdle()) << "a plain file is not opened";
    EXPECT_TRUE(errorSheets().empty());
}

TEST_F(FTPWindowTest, ReturnWithSeveralRowsSelectedOpensNothing) {
    auto peer = FTPPeer::Pyftpdlib(root, work);
    ASSERT_TRUE(peer);
    ASSERT_TRUE(openAndList("127.0.0.1", peer->port()));
    w->FileList->SetSelected(0, true);
    // The second call adds to the first, so both rows are selected. Return opens a folder only
    // when it is the one selected row, even though albums is among these two.
    w->FileList->SetSelected(1, true);
    EXPECT_FALSE(w->FileList_KeyDown(QString(QChar(13))));
    EXPECT_TRUE(w->MyFTPSocket->IsIdle());
}

TEST_F(FTPWindowTest, TheSelectionSwitchesTheFourItemButtons) {
    auto peer = FTPPeer::Pyftpdlib(root, work);
    ASSERT_TRUE(peer);
    ASSERT_TRUE(openAndList("127.0.0.1", peer->port()));
    // Reads the four buttons afresh at each call, so the same lambda serves before and after the
    // selection changes.
    const auto states = [&] {
        return QList<bool>{w->BtnDelDir->Enabled(), w->BtnCopierSurBureau->Enabled(), w->BtnRenDir->Enabled(),
                           w->BtnAutorisation->Enabled()};
    };
    w->FileList->SetSelected(0, true);
    w->FileList->SetSelected(1, true);
    EXPECT_EQ(states(), (QList<bool>{true, true, true, true}));
    // An index of -1 clears the whole selection, not just one of the two rows.
    w->FileList->SetListIndex(-1);
    EXPECT_EQ(states(), (QList<bool>{false, false, false, false}));
}

TEST_F(FTPWindowTest, EvenRowsNotSelectedArePaintedPaleBlue) {
    auto peer = FTPPeer::Pyftpdlib(root, work);
    ASSERT_TRUE(peer);
    ASSERT_TRUE(openAndList("127.0.0.1", peer->port()));
    // Nothing may be selected at first, because a selected row is left unpainted whatever its
    // number.
    w->FileList->SetListIndex(-1);
    // Paints on a small black picture and returns whether the event painted, with the colour of
    // the far corner. Black there would mean that the background was not filled to the edge.
    const auto paint = [&](int row) {
        auto picture = fw::Picture::New(4, 4);
        picture->graphics().ForeColor = Qt::black;
        picture->graphics().FillRect(0, 0, 4, 4);
        const bool painted = w->FileList_CellBackgroundPaint(picture->graphics(), row, 2);
        return std::make_pair(painted, picture->image().pixelColor(3, 3));
    };
    // Rows count from zero, so the first row is an even one and gets the colour.
    EXPECT_EQ(paint(0), std::make_pair(true, QColor(237, 243, 254)));
    EXPECT_FALSE(paint(1).first);
    w->FileList->SetListIndex(0);
    // Returning false leaves the background to the list, which can then draw its own highlight.
    EXPECT_FALSE(paint(0).first) << "a selected row shows the selection";
}

} // namespace
