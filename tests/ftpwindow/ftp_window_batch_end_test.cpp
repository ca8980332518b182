// How a photo batch of the FTP window ends when it does not go as planned: another site
// chosen meanwhile, the server gone, a photo that could not be prepared. The batch is
// never cut without a word: its last message names every photo not sent, and the next
// "Transfert" reaches a window that works.
#include "PhotoBatchFixture.h"

#include <QTimer>

namespace {

// Reads back the photo names from a batch's last message: "Photos non transférées : p1.jpg,
// p2.jpg" gives p1.jpg and p2.jpg. A text without that exact head gives an empty list, so a check
// that a photo is named then fails. A file name that itself held ", " would be split in two.
QStringList namesIn(const QString& message) {
    const QString head = "Photos non transférées : ";
    return message.startsWith(head) ? message.mid(head.size()).split(", ") : QStringList{};
}

TEST_F(PhotoBatchTest, ASiteChosenDuringABatchLetsItFinishThereThenTheNextTransferGoesToTheNewSite) {
    std::unique_ptr<FTPPeer> siteA, siteB;
    const auto onA = twoSitesOnA(siteA, siteB);
    ASSERT_TRUE(onA);
    constexpr int kPhotos = 15;
    for (int i = 0; i < kPhotos; ++i)
        addPhoto(QString("p%1.jpg").arg(i), QString("P%1").arg(i), true, QColor::fromHsv(i * 20, 200, 200));

    // Site B is chosen in the site manager, and a transfer asked for, while the fourth
    // photo is prepared.
    int handed = 0;
    std::shared_ptr<WXuFTP> reachedMeanwhile;
    // Runs inside the batch, on the window's own hand-over of a photo, so the new site and the
    // second transfer request arrive while A still has photos to send. The checks wait until Push
    // has returned.
    sender->onSend = [&] {
        if (++handed == 4) {
            chooseInTheSiteManager(*siteB);
            main->Do_Transfert();
            // Keeps the window found at that moment; looked up after the batch, it would no longer
            // tell which one the request had reached.
            reachedMeanwhile = WXuFTP::Existing();
        }
    };
    onA->BtnTransfertPict->Push();
    EXPECT_EQ(reachedMeanwhile, onA) << "no window for B while the batch runs for A";
    // A's window closes by itself once its batch is done, and the files are checked only then.
    ASSERT_TRUE(waitFor([&] { return onA->IsClosed(); }));
    for (int i = 0; i < kPhotos; ++i) {
        EXPECT_TRUE(QFile::exists(root + QString("/P%1.jpg").arg(i))) << i;
        EXPECT_TRUE(QFile::exists(root + QString("/thumbnail/TN-P%1.jpg").arg(i))) << i;
    }
    EXPECT_TRUE(siteB->commands().filter("USER").isEmpty()) << "nothing reached B meanwhile";
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" / ").toStdString();

    // The next transfer logs in to B and sends there.
    sender->onSend = nullptr;
    main->Do_Transfert();
    const auto onB = WXuFTP::Existing();
    ASSERT_TRUE(ready(onB));
    // onA still holds the first window, so its address cannot be reused and a different pointer
    // does mean a new window.
    ASSERT_NE(onB, onA);
    onB->BtnTransfertPict->Push();
    EXPECT_TRUE(
        waitPolled([&] { return QFile::exists(rootB() + "/P14.jpg") && onB->MyFTPSocket->IsIdle(); }));
    // Two uploads a photo, the picture and its thumbnail: 2 * 15 = 30. Counted after B's batch, it
    // also shows that this batch stored nothing on A.
    EXPECT_EQ(siteA->commands().filter("STOR").size(), 2 * kPhotos);
}

TEST_F(PhotoBatchTest, AServerKilledDuringABatchNamesThePhotosNotSentAndTheNextTransferLogsInAgain) {
    auto peer = FTPPeer::Pyftpdlib(root, work);
    ASSERT_TRUE(peer);
    useTheMainWindowsRoad();
    const auto first = transferTo(*peer);
    ASSERT_TRUE(first);
    const QString caption = first->BtnTransfertPict->Caption();
    constexpr int kPhotos = 5;
    for (int i = 0; i < kPhotos; ++i)
        addPhoto(QString("p%1.jpg").arg(i), QString("P%1").arg(i), true, QColor::fromHsv(i * 40, 200, 200));

    // The server goes as the third upload starts: the first photo's two files went.
    int transfers = 0;
    // The window's own handler is copied and called first from the replacement, so its progress
    // display goes on while the uploads are counted.
    auto progress = first->MyFTPSocket->Events.ProgressChange;
    first->MyFTPSocket->Events.ProgressChange = [&, progress](const QString& task, const QString& status) {
        progress(task, status);
        // The counter comes last in the condition, so it rises only on an upload's "Transferring"
        // status. Uploads 1 and 2 are p0's picture and thumbnail, and the server stops at 3.
        if (task == "Uploading File..." && status.startsWith("Transferring") && ++transfers == 3)
            peer->stop();
    };
    first->BtnTransfertPict->Push();
    ASSERT_TRUE(waitFor([&] { return !messages.isEmpty(); }));
    ASSERT_EQ(messages.size(), 1) << messages.join(" / ").toStdString();
    const QStringList notSent = namesIn(messages[0]);
    EXPECT_FALSE(notSent.contains("p0.jpg")) << messages[0].toStdString();
    for (int i = 0; i < kPhotos; ++i) {
        const QString photo = QString("P%1.jpg").arg(i);
        // Checked one way only: a photo lacking either file must be named, while one with both
        // files there may be named or not, since the server can go before its reply is read.
        if (!QFile::exists(root + "/" + photo) || !QFile::exists(root + "/thumbnail/TN-" + photo)) {
            EXPECT_TRUE(notSent.contains(QString("p%1.jpg").arg(i))) << messages[0].toStdString();
        }
    }
    EXPECT_TRUE(notSent.contains("p4.jpg"));
    EXPECT_EQ(first->BtnTransfertPict->Caption(), caption);
    EXPECT_EQ(errorShown().value(0), "Connection Lost");
    for (const auto& sheet : errorSheets())
        sheet->Close();

    // The server back, "Transfert" gives a window that logs in again and sends.
    ASSERT_TRUE(peer->restart());
    // The peer's command list may already hold the first window's login, so the new one is shown
    // by a rise above this count.
    const qsizetype logins = peer->commands().filter("USER").size();
    main->Do_Transfert();
    const auto second = WXuFTP::Existing();
    ASSERT_TRUE(ready(second));
    EXPECT_NE(second, first);
    EXPECT_GT(peer->commands().filter("USER").size(), logins);
    messages.clear();
    second->BtnTransfertPict->Push();
    EXPECT_TRUE(waitFor([&] {
        // The last photo's thumbnail was not there before, so its presence comes from this batch;
        // the two other conditions let the batch end before its messages are checked.
        return QFile::exists(root + "/thumbnail/TN-P4.jpg") && second->MyFTPSocket->IsIdle() &&
               !second->BatchRunning();
    }));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" / ").toStdString();
}

TEST_F(PhotoBatchTest, APhotoThatCouldNotBePreparedIsNamedInTheBatchsLastMessage) {
    auto peer = FTPPeer::Pyftpdlib(root, work);
    ASSERT_TRUE(peer);
    addPhoto("a.jpg", "Plage", true, Qt::red);
    // Plain text under a .jpg name, placed between two good photos: c.jpg must still be sent after
    // the failure.
    temp.write("work/photos/broken.jpg", "not a picture, whatever its name says");
    addFile("broken.jpg", "Cassee", true);
    addPhoto("c.jpg", "Dune", true, Qt::blue);
    ASSERT_TRUE(openAlbums(peer->port()));

    ASSERT_TRUE(runBatch());
    // Filtered on the start of the account, so other messages do not disturb the count.
    ASSERT_TRUE(waitFor([&] { return messages.filter("Photos non").size() == 1; }));
    EXPECT_EQ(messages.filter("Photos non"), QStringList{"Photos non transférées : broken.jpg"});
    EXPECT_TRUE(QFile::exists(root + "/albums/Plage.jpg"));
    EXPECT_TRUE(QFile::exists(root + "/albums/Dune.jpg"));
    EXPECT_FALSE(QFile::exists(root + "/albums/Cassee.jpg"));
}

class BatchCutShort : public PhotoBatchTest, public ::testing::WithParamInterface<const char*> {};

// "Annuler" as the first thumbnail goes into its sub-folder: the batch ends with its
// account, and the next batch puts every file where the folder shown has it.
TEST_P(BatchCutShort, ByAnAbortGivesItsAccountAndTheNextBatchLandsInTheFolderShown) {
    const QString server = GetParam();
    auto peer = startServer(server);
    ASSERT_TRUE(peer);
    for (int i = 0; i < 3; ++i)
        addPhoto(QString("p%1.jpg").arg(i), QString("P%1").arg(i), true, QColor::fromHsv(i * 90, 200, 200));
    // Adds a third file to each photo, the ORG_ copy in pwg_high.
    main->CheckHighResol->SetValue(true);
    ASSERT_TRUE(openAlbumsOn(*peer, server));

    int transfers = 0;
    auto progress = w->MyFTPSocket->Events.ProgressChange;
    w->MyFTPSocket->Events.ProgressChange = [&, progress](const QString& task, const QString& status) {
        progress(task, status);
        // The zero timer lets this handler return to the socket before "Annuler" is pushed from
        // the event loop.
        if (task == "Uploading File..." && status.startsWith("Transferring") && ++transfers == 2)
            QTimer::singleShot(0, [this] {
                // The sheet may be gone by the time the timer fires.
                if (w->ProgressSheet()) w->ProgressSheet()->BtnAbort->Push();
            });
    };
    ASSERT_TRUE(runBatch()) << "the folder shown is listed again after the abort";
    ASSERT_TRUE(waitFor([&] { return !messages.isEmpty(); }));
    // p0 is named too, although an upload had ended: the stop comes at the second one, before its
    // three files are all there.
    EXPECT_EQ(messages, QStringList{"Photos non transférées : p0.jpg, p1.jpg, p2.jpg"});
    EXPECT_EQ(w->Path(), "/albums");
    EXPECT_FALSE(w->BatchRunning());

    // Takes the counting handler off, so the next batch runs with the window's own.
    w->MyFTPSocket->Events.ProgressChange = progress;
    messages.clear();
    ASSERT_TRUE(runBatch());
    for (int i = 0; i < 3; ++i) {
        const QString name = QString("P%1.jpg").arg(i);
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(temp.read("site/albums/" + name), prepared(name));
        EXPECT_EQ(temp.read("site/albums/thumbnail/TN-" + name), prepared("TN-" + name));
        EXPECT_EQ(temp.read("site/albums/pwg_high/ORG_" + name), prepared("ORG_" + name));
    }
    // Exactly one entry a photo, so a temporary file left by the cut upload would show. Hidden
    // entries are not listed by this filter.
    EXPECT_EQ(QDir(root + "/albums/thumbnail").entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 3);
    EXPECT_EQ(QDir(root + "/albums/pwg_high").entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 3);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" / ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Servers, BatchCutShort, ::testing::Values("pyftpdlib", "vsftpd", "pure-ftpd"));

} // namespace
