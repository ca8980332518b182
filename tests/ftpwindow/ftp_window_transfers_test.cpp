// Uploads by drop on the FTP window's list, the progress sheet while they run, the
// relisting after them, the abort, and closing the window while something runs.
#include "FTPWindowFixture.h"

#include "framework/base/FolderItem.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

namespace {

// Wraps a local path in the type that a drop delivers, so the tests can call the drop event
// directly without simulating a drag.
fw::FolderItemPtr item(const QString& path) {
    return fw::FolderItem::FromPath(path);
}

TEST_F(FTPWindowTest, ADroppedFileGoesIntoTheFolderShownAndTheListShowsIt) {
    auto peer = FTPPeer::Pyftpdlib(root, work);
    ASSERT_TRUE(peer);
    ASSERT_TRUE(openAndList("127.0.0.1", peer->port()));
    ASSERT_TRUE(openRow("albums"));
    const QString photo = temp.write("local/photo.jpg", QByteArray(5000, 'j'));
    // The drop names no target: the file goes into the folder the window shows, here /albums, not
    // into the root.
    w->FileList_DropObject({item(photo)});
    // The opening and the move into albums were two listings, so this waits for the third, made
    // after the upload.
    ASSERT_TRUE(listed(2));
    EXPECT_EQ(temp.read("site/albums/photo.jpg"), QByteArray(5000, 'j'));
    EXPECT_EQ(rows(), QStringList{"photo.jpg"});
    EXPECT_EQ(w->PGExec->Value(), 0) << "nothing runs";
    EXPECT_TRUE(progressHidden());
}

TEST_F(FTPWindowTest, ADropOfSeveralItemsUploadsThemAllAndListsOnce) {
    auto peer = FTPPeer::Pyftpdlib(root, work);
    ASSERT_TRUE(peer);
    ASSERT_TRUE(openAndList("127.0.0.1", peer->port()));
    const QString one = temp.write("local/one.jpg", "1");
    const QString two = temp.write("local/two.txt", "two\n");
    temp.write("local/trip/day 1/beach.jpg", "beach");
    temp.write("local/trip/notes.txt", "notes\n");
    // Two files and a folder in one drop. The folder keeps its tree on the server, including the
    // blank in "day 1".
    w->FileList_DropObject({item(one), item(two), item(temp.path() + "/local/trip")});
    ASSERT_TRUE(listed(1));
    EXPECT_EQ(listings, 2);
    EXPECT_EQ(temp.read("site/one.jpg"), "1");
    EXPECT_EQ(temp.read("site/two.txt"), "two\n");
    EXPECT_EQ(temp.read("site/trip/day 1/beach.jpg"), "beach");
    EXPECT_EQ(temp.read("site/trip/notes.txt"), "notes\n");
    EXPECT_EQ(names(), (QStringList{"a.txt", "albums", "one.jpg", "trip", "two.txt"}));
    // The same count seen from the server: one LIST at the opening and one for the whole drop, so
    // no upload or new folder caused its own.
    EXPECT_EQ(peer->commands().filter(QRegularExpression("^LIST")).size(), 2);
    EXPECT_TRUE(progressHidden());
    // The flag is raised while a batch runs and has to be down again at its end.
    EXPECT_FALSE(w->PG_Progess);
}

TEST_F(FTPWindowTest, ADroppedFolderIsUploadedWholeAndListedOnce) {
    auto peer = FTPPeer::Pyftpdlib(root, work);
    ASSERT_TRUE(peer);
    ASSERT_TRUE(openAndList("127.0.0.1", peer->port()));
    temp.write("local/trip/day 1/beach.jpg", "beach");
    // The folder comes alone this time. Neither trip nor "day 1" exists on the server, so both
    // have to be made before beach.jpg can be stored.
    w->FileList_DropObject({item(temp.path() + "/local/trip")});
    ASSERT_TRUE(listed(1));
    EXPECT_EQ(temp.read("site/trip/day 1/beach.jpg"), "beach");
    EXPECT_EQ(row("trip") >= 0, true);
    EXPECT_EQ(listings, 2);
}

TEST_F(FTPWindowTest, AnUploadShowsItsTaskAndByteCountsThenTheSheetIsHiddenAndBlank) {
    auto peer = FTPPeer::Pyftpdlib(root, work);
    ASSERT_TRUE(peer);
    ASSERT_TRUE(openAndList("127.0.0.1", peer->port()));
    QStringList seen;
    // The window's own handler is kept, since the next assignment replaces it. The new one holds a
    // copy and calls it first, so the sheet is read after it has been brought up to date.
    auto show = w->MyFTPSocket->Events.TransferProgress;
    w->MyFTPSocket->Events.TransferProgress = [&, show](double done, double total, double last) {
        show(done, total, last);
        const ProgressWin* sheet = w->ProgressSheet();
        // A hidden sheet adds a suffix to the line. The pattern below ends at the K, so a report
        // made while the sheet is hidden fails the test.
        seen << sheet->TaskField->Text() + " | " + sheet->TransferDetails->Text() +
                    (sheet->Visible() ? "" : " (hidden)");
    };
    const QString big = temp.write("local/big.bin", QByteArray(300000, 'b'));
    w->FileList_DropObject({item(big)});
    ASSERT_TRUE(listed(1));
    // The listing that follows reports its own transfer.
    seen = seen.filter(QRegularExpression("^Uploading"));
    // Without this check an upload that reported nothing would pass, as the loop would have no
    // line to look at.
    ASSERT_FALSE(seen.isEmpty());
    for (const QString& line : seen)
        EXPECT_TRUE(QRegularExpression("^Uploading File\\.\\.\\. \\| \\d+K of 293K$").match(line).hasMatch())
            << line.toStdString();
    // 300000 bytes divided by 1024 is 292.97, shown as 293K. The last report has to reach the
    // total.
    EXPECT_EQ(seen.last(), "Uploading File... | 293K of 293K");
    EXPECT_EQ(temp.read("site/big.bin").size(), 300000);
    const ProgressWin* sheet = w->ProgressSheet();
    // The sheet is only hidden after a success, not destroyed, so its texts and its bar have to be
    // emptied or the next operation would open on old values.
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->Visible());
    EXPECT_EQ(sheet->TaskField->Text() + sheet->ProgressField->Text() + sheet->TransferDetails->Text(), "");
    EXPECT_EQ(sheet->TransferBar->Maximum(), 0);
}

// The bar under the list shows the bytes of the transfer under way, not a count of commands,
// and is empty once nothing runs.
TEST_F(FTPWindowTest, TheBarUnderTheListFollowsTheBytesOfTheTransferUnderWay) {
    auto peer = FTPPeer::Pyftpdlib(root, work);
    ASSERT_TRUE(peer);
    ASSERT_TRUE(openAndList("127.0.0.1", peer->port()));
    QStringList wrong;
    int reports = 0, last = -1;
    auto show = w->MyFTPSocket->Events.TransferProgress;
    w->MyFTPSocket->Events.TransferProgress = [&, show](double done, double total, double lastBlock) {
        show(done, total, lastBlock);
        // The relisting also reports its bytes through this event, and those must not be mixed
        // with the ones of the file.
        if (w->ProgressSheet()->TaskField->Text() != "Uploading File...") return;
        ++reports;
        // Drawn at a reader's pace: the bar may lag the bytes sent, never run ahead of them,
        // and shows the whole file once it has gone.
        const double shown = double(w->PGExec->Value()) / w->PGExec->Maximum();
        // With half the bytes sent the bar may stand anywhere up to 0.501. Only when everything
        // has gone must it be full, to within 0.001, which leaves room for the rounding to whole
        // steps.
        if (shown > done / total + 0.001 || (done == total && std::abs(shown - 1) > 0.001))
            wrong << QString("%1 of %2 shown as %3").arg(done).arg(total).arg(shown);
        last = w->PGExec->Value();
    };
    w->PG_Progess = true; // as in a batch: upload commands do not move the bar
    w->MyFTPSocket_ProgressChange("Uploading File...", "Sending");
    // The handler is called by hand with the batch flag up: a command that merely announces an
    // upload must leave the bar at zero.
    EXPECT_EQ(w->PGExec->Value(), 0);
    w->PG_Progess = false;

    w->FileList_DropObject({item(temp.write("local/big.bin", QByteArray(3000000, 'b')))});
    ASSERT_TRUE(listed(1));
    // A single report would say nothing about following the transfer, so the file is made large
    // enough to be sent in several blocks.
    EXPECT_GT(reports, 1);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join("; ").toStdString();
    EXPECT_EQ(last, w->PGExec->Maximum()) << "the whole file went";
    // last holds the value seen inside the final report. This one is read after the relisting,
    // when the bar has to be empty again.
    EXPECT_EQ(w->PGExec->Value(), 0) << "nothing runs";
}

// "Annuler" while a dropped file is half received by a server that takes data slowly: the
// file it would have replaced is still there, nothing cut beside it, and the list shows the
// folder as it is.
TEST_F(FTPWindowTest, AnnulerDuringADroppedFileLeavesTheFileItWouldHaveReplaced) {
    temp.write("site/albums/big.bin", "the earlier version");
    auto peer = FTPPeer::Pyftpdlib(root, work, {}, {}, {}, 256 * 1024);
    ASSERT_TRUE(peer);
    ASSERT_TRUE(openAndList("127.0.0.1", peer->port()));
    ASSERT_TRUE(openRow("albums"));
    // The count is taken before the drop, so the wait after the abort is met only by a new
    // listing.
    const int before = listings;
    // The dropped file has the name of one already on the server, which is what puts the earlier
    // version at stake.
    w->FileList_DropObject({item(temp.write("local/big.bin", QByteArray(800000, 'b')))});
    ASSERT_TRUE(
        waitPolled([&] { return QFileInfo(root + "/albums/big.bin.vemarix.part").size() >= 400000; }));
    // Pushed once half of the 800000 bytes are on the server's disk. They arrive under a temporary
    // name beside the target, which is why the earlier file can outlive the abort.
    w->ProgressSheet()->BtnAbort->Push();
    ASSERT_TRUE(listed(before));
    EXPECT_EQ(temp.read("site/albums/big.bin"), "the earlier version");
    // Read from the disk and not from the window: the half-received file has to be deleted, not
    // merely left out of the list.
    EXPECT_EQ(QDir(root + "/albums").entryList(QDir::Files), QStringList{"big.bin"});
    EXPECT_EQ(rows(), QStringList{"big.bin"});
    EXPECT_TRUE(errorSheets().empty());
}

TEST_F(FTPWindowTest, TheAbortButtonComesBackEnabledOnTheNextOperation) {
    auto peer = FTPPeer::Pyftpdlib(root, work);
    ASSERT_TRUE(peer);
    ASSERT_TRUE(openAndList("127.0.0.1", peer->port()));
    // Called by hand to bring up the sheet while no command is running, so the abort has nothing
    // to interrupt.
    w->MyFTPSocket_ProgressChange("Listing...", "Sending");
    ProgressWin* sheet = w->ProgressSheet();
    ASSERT_TRUE(sheet->Visible());
    sheet->BtnAbort->Push();
    EXPECT_FALSE(sheet->Visible());
    EXPECT_TRUE(w->MyFTPSocket->IsConnected()) << "logged in: the abort keeps the session";
    w->RootButton_Action();
    // The pointer taken before the abort is used again: the sheet was hidden and the next
    // operation shows the same one. It is checked before the listing ends, which would hide it.
    EXPECT_TRUE(sheet->Visible());
    EXPECT_TRUE(sheet->BtnAbort->Enabled());
    ASSERT_TRUE(listed(1));
}

TEST_F(FTPWindowTest, TheAbortBeforeTheLoginClosesTheConnectionWithoutAnError) {
    // The server accepts the connection but never sends its greeting, so the login cannot begin.
    auto peer = FTPPeer::Scripted(R"({"greeting": {"stall": true}})", work);
    ASSERT_TRUE(peer);
    open("127.0.0.1", peer->port());
    ProgressWin* sheet = w->ProgressSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->TaskField->Text(), "Logging In...");
    // The abort has to fall between the connection and the login, so the test waits for the first
    // before it pushes the button.
    ASSERT_TRUE(waitFor([&] { return w->MyFTPSocket->IsConnected(); }));
    sheet->BtnAbort->Push();
    EXPECT_FALSE(sheet->Visible());
    EXPECT_TRUE(sheet->BtnAbort->Enabled());
    // Unlike an abort after the login, this one drops the connection, as there is no session to
    // keep.
    EXPECT_FALSE(w->MyFTPSocket->IsConnected());
    EXPECT_TRUE(errorSheets().empty());
}

TEST_F(FTPWindowTest, ClosingTheWindowWhileAListingWaitsSaysQuitAndReportsNothing) {
    auto peer = FTPPeer::Scripted(R"({"replies": {"LIST": {"stall": true}}})", work);
    ASSERT_TRUE(peer);
    open("127.0.0.1", peer->port());
    // Waits until the server has received LIST, so the window is closed with a command really
    // unanswered.
    ASSERT_TRUE(waitPolled([&] { return peer->commands().filter(QRegularExpression("^LIST")).size() > 0; }));
    // With one second left, a time-out could still fall due around the closing. The event is
    // checked below to be empty, so it has no way to reach the window.
    w->MyFTPSocket->SetTimeout(1);
    w->Close();
    ASSERT_TRUE(waitPolled([&] { return peer->commands().contains("QUIT"); }));
    EXPECT_FALSE(w->MyFTPSocket->IsConnected());
    EXPECT_FALSE(w->MyFTPSocket->Events.TimedOut) << "nothing reaches the closed window";
    EXPECT_TRUE(errorSheets().empty());
    EXPECT_FALSE(w->ProgressSheet());
}

TEST_F(FTPWindowTest, ClosingTheWindowDuringAnUploadStopsIt) {
    auto peer = FTPPeer::Pyftpdlib(root, work);
    ASSERT_TRUE(peer);
    ASSERT_TRUE(openAndList("127.0.0.1", peer->port()));
    bool closed = false;
    auto show = w->MyFTPSocket->Events.TransferProgress;
    w->MyFTPSocket->Events.TransferProgress = [&, show](double done, double total, double last) {
        show(done, total, last);
        if (!closed) {
            // Set before Close(), so a report that comes in during the closing cannot close the
            // window a second time.
            closed = true;
            // The window is closed from inside an event of its own socket, in the middle of a
            // transfer. It is the last thing the handler does, after the window's own handler has
            // run.
            w->Close();
        }
    };
    w->FileList_DropObject({item(temp.write("local/big.bin", QByteArray(3000000, 'b')))});
    ASSERT_TRUE(waitFor([&] { return closed; }));
    // The stop is orderly: QUIT still reaches the server although the upload was cut short, and no
    // error sheet is left behind.
    ASSERT_TRUE(waitPolled([&] { return peer->commands().contains("QUIT"); }));
    EXPECT_FALSE(w->MyFTPSocket->IsConnected());
    EXPECT_TRUE(errorSheets().empty());
}

} // namespace
