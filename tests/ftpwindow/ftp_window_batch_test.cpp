// The photo batch of the FTP window: the selected photos of the main window prepared into
// the work folder and uploaded into the remote layout, the counter on the transfer button,
// the commands held off while the photos are prepared, the failures shown once the queue
// has run, each with its item, a batch refused before anything is prepared, the window's
// state however a batch ends, and the photos going to the site chosen last.
#include "PhotoBatchFixture.h"

#include "ftp/FTPQueue.h"
#include "preparation/ModulePrepPhoto_Traite.h"
#include "preparation/PreparationSettings.h"
#include "support/WatermarkFixture.h"

#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace {

class PhotoBatchOnEachServer : public PhotoBatchTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PhotoBatchOnEachServer, SelectedPhotosLandInTheRemoteLayoutAndRefusedFoldersThatExistAreNoError) {
    const QString server = GetParam();
    auto peer = startServer(server);
    ASSERT_TRUE(peer);
    addPhoto("a.jpg", "Plage", true, Qt::red);
    addPhoto("b.jpg", "Skipped", false, Qt::green);
    addPhoto("c.jpg", " IMG_2.JPG ", true, Qt::blue);
    main->CheckHighResol->SetValue(true);
    ASSERT_TRUE(openAlbumsOn(*peer, server));
    w->FileList->SetListIndex(-1);

    ASSERT_TRUE(runBatch());

    // While the photos are prepared the commands are held off and the pointer waits; the
    // counter counts the photos on the server, none as the first is handed over.
    ASSERT_EQ(sender->seen.size(), 2);
    EXPECT_EQ(sender->seen[0], "Transfert  0 / 2  Photos | 000000 | wait");
    EXPECT_TRUE(QRegularExpression("^Transfert  [01] / 2  Photos \\| 000000 \\| wait$")
                    .match(sender->seen[1])
                    .hasMatch())
        << sender->seen[1].toStdString();
    for (const QString name : {"Plage.jpg", "IMG_2.JPG"}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(temp.read("site/albums/" + name), prepared(name));
        EXPECT_EQ(temp.read("site/albums/thumbnail/TN-" + name), prepared("TN-" + name));
        EXPECT_EQ(temp.read("site/albums/pwg_high/ORG_" + name), prepared("ORG_" + name));
    }
    EXPECT_EQ(temp.read("site/albums/pwg_high/ORG_Plage.jpg"), temp.read("work/photos/a.jpg"));
    EXPECT_FALSE(QFile::exists(root + "/albums/Skipped.jpg"));
    EXPECT_EQ(peer->commands().filter(QRegularExpression("^MKD ")),
              (QStringList{"MKD /albums/thumbnail", "MKD /albums/pwg_high", "MKD /albums/thumbnail",
                           "MKD /albums/pwg_high"}));
    EXPECT_TRUE(errorSheets().empty()) << "the second photo's folders existed";
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" / ").toStdString();
    EXPECT_EQ(names(), (QStringList{"IMG_2.JPG", "Plage.jpg", "pwg_high", "thumbnail"}));

    // Afterwards the commands are back as the selection has them, the transfer button
    // reads as before, and nothing waits.
    EXPECT_EQ(w->BtnTransfertPict->Caption(), "Transférer Photos");
    EXPECT_TRUE(w->BtnTransfertPict->Enabled());
    EXPECT_TRUE(w->BtnCreerFolder->Enabled());
    EXPECT_FALSE(w->BtnDelDir->Enabled());
    EXPECT_FALSE(w->BtnCopierSurBureau->Enabled()) << "the row opened was selected, then listed away";
    EXPECT_EQ(w->PGExec->Value(), 0);
    EXPECT_EQ(w->MouseCursor(), fw::Window::StandardPointer);
    EXPECT_FALSE(w->PG_Progess);
    EXPECT_TRUE(progressHidden());
    EXPECT_TRUE(workFolderEmpty()) << "the batch's files go with it";
}

INSTANTIATE_TEST_SUITE_P(Servers, PhotoBatchOnEachServer,
                         ::testing::Values("pyftpdlib", "vsftpd", "pure-ftpd"));

TEST_F(PhotoBatchTest, RefusedUploadsAreShownInOneSheetWithEveryFailureOfTheQueue) {
    // The user may list and make folders but not store files.
    auto peer = FTPPeer::Pyftpdlib(root, work, {}, {}, "elradfm");
    ASSERT_TRUE(peer);
    addPhoto("a.jpg", "Plage", true, Qt::red);
    addPhoto("b.jpg", "Dune", true, Qt::yellow);
    main->CheckHighResol->SetValue(true);
    ASSERT_TRUE(openAlbums(peer->port()));

    ASSERT_TRUE(runBatch());

    const QStringList shown = errorShown();
    ASSERT_EQ(shown.size(), 2) << shown.join(" / ").toStdString();
    EXPECT_EQ(shown[0], "Protocol Error");
    // Six refused stores, and the second photo's two folders, which took nothing: each
    // line names the item, then the server's reply.
    const QStringList lines = shown[1].split('\n');
    QStringList items;
    for (const QString& line : lines) {
        const QRegularExpressionMatch m = QRegularExpression("^(.+) : (550 .*)$").match(line);
        EXPECT_TRUE(m.hasMatch()) << line.toStdString();
        items << m.captured(1);
    }
    items.sort();
    EXPECT_EQ(items, (QStringList{"/albums/Dune.jpg", "/albums/Plage.jpg", "/albums/pwg_high",
                                  "/albums/pwg_high/ORG_Dune.jpg", "/albums/pwg_high/ORG_Plage.jpg",
                                  "/albums/thumbnail", "/albums/thumbnail/TN-Dune.jpg",
                                  "/albums/thumbnail/TN-Plage.jpg"}))
        << shown[1].toStdString();
    // The batch's last message names the photos that did not go.
    ASSERT_TRUE(waitFor([&] { return !messages.isEmpty(); }));
    EXPECT_EQ(messages, QStringList{"Photos non transférées : a.jpg, b.jpg"});
    EXPECT_EQ(w->BtnTransfertPict->Caption(), "Transférer Photos");
    EXPECT_TRUE(QDir(root + "/albums/thumbnail").isEmpty());
    EXPECT_FALSE(w->PG_Progess);
}

// The sheet is read as a user reads it: every refusal of a batch of ten photos, as the
// window shows it, scrolled if need be.
TEST_F(PhotoBatchTest, EveryRefusalOfABigBatchCanBeReadInTheSheet) {
    // The user may list, but neither store nor make folders.
    auto peer = FTPPeer::Pyftpdlib(root, work, {}, {}, "elr");
    ASSERT_TRUE(peer);
    constexpr int kPhotos = 10;
    for (int i = 0; i < kPhotos; ++i)
        addPhoto(QString("p%1.jpg").arg(i), QString("P%1").arg(i), true, QColor::fromHsv(i * 30, 200, 200));
    main->CheckHighResol->SetValue(true);
    ASSERT_TRUE(openAlbums(peer->port()));

    ASSERT_TRUE(runBatch());
    ASSERT_EQ(errorShown().size(), 2);
    const QStringList readable = readableLines(*errorSheets().front());
    for (int i = 0; i < kPhotos; ++i)
        for (const QString& path : {QString("/albums/P%1.jpg"), QString("/albums/thumbnail/TN-P%1.jpg"),
                                    QString("/albums/pwg_high/ORG_P%1.jpg")}) {
            const QString item = path.arg(i) + " : 550";
            EXPECT_EQ(readable.filter(item).size(), 1) << item.toStdString();
        }
    QStringList lines = errorShown()[1].split('\n');
    lines.removeDuplicates(); // the same refused folder, photo after photo
    EXPECT_EQ(readable.size(), lines.size()) << "every line";
}

TEST_F(PhotoBatchTest, ABatchThatCannotStartSaysWhyAndPreparesNothing) {
    auto peer = FTPPeer::Pyftpdlib(root, work);
    ASSERT_TRUE(peer);
    ASSERT_TRUE(openAlbums(peer->port()));
    addPhoto("a.jpg", "Plage", false, Qt::red);
    const QString caption = w->BtnTransfertPict->Caption();

    struct Case {
        const char* what;
        std::function<void()> before;
        QString message;
    };
    const Case cases[] = {
        {"no photo selected", [] {}, "Pas de fichier à traiter !"},
        {"the socket busy with a listing",
         [&] {
             App().PPListeFichiers->SelectAll();
             w->RootButton_Action();
         },
         "La connexion FTP n'est pas prête"},
        {"the connection closed", [&] { w->MyFTPSocket->Disconnect(); }, "La connexion FTP n'est pas prête"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(waitFor([&] { return w->MyFTPSocket->IsIdle(); }));
        c.before();
        messages.clear();
        w->BtnTransfertPict->Push();
        EXPECT_EQ(messages, QStringList{c.message});
        EXPECT_TRUE(sender->seen.isEmpty());
        EXPECT_TRUE(workFolderEmpty());
        EXPECT_EQ(w->BtnTransfertPict->Caption(), caption);
        EXPECT_FALSE(w->PG_Progess);
        EXPECT_FALSE(w->Queue);
    }
}

// A batch that ends without its queue's completion ends all the same, whether it is cut
// once every photo is prepared or while the next one is, its queue handed to the socket
// already: the last message names the photos, the flag goes, the bar empties, and the
// buttons are as the selection has them.
TEST_F(PhotoBatchTest, HoweverABatchEndsTheFlagIsClearedAndTheButtonsFollowTheSelection) {
    struct Case {
        const char* what;
        const char* script;
        const char* title; // of the error sheet; none after "Annuler"
    };
    const Case cases[] = {
        {"the connection lost", R"({"replies": {"STOR": "421 Service closing\r\n"}})", "Connection Lost"},
        {"a time-out", R"({"replies": {"STOR": {"stall": true}}})", "Connection closed"},
        {"Annuler", R"({"replies": {"STOR": {"stall": true}}})", nullptr},
    };
    addPhoto("a.jpg", "Plage", true, Qt::red);
    addPhoto("b.jpg", "Dune", true, Qt::blue);
    const MyFile_LBNodePtr second = App().PPListeFichiers->GetNode(2);
    for (const Case& c : cases) {
        for (const bool whilePreparing : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (whilePreparing ? ", while a photo is prepared" : ""));
            auto peer = FTPPeer::Scripted(c.script, work);
            ASSERT_TRUE(peer);
            listings = 0;
            open("127.0.0.1", peer->port());
            sender->window = w;
            ASSERT_TRUE(listed(0));
            w->MyFTPSocket->SetTimeout(1);
            bool sawBatch = false;
            auto progress = w->MyFTPSocket->Events.ProgressChange;
            w->MyFTPSocket->Events.ProgressChange = [&, progress](const QString& task,
                                                                  const QString& status) {
                progress(task, status);
                sawBatch |= w->PG_Progess;
            };
            // The first photo's upload stops the session, or waits to be cancelled.
            const auto cut = [&] {
                if (c.title) {
                    ASSERT_TRUE(waitFor([&] { return !w->MyFTPSocket->LoggedIn(); }));
                    return;
                }
                ASSERT_TRUE(waitPolled([&] { return !peer->commands().filter("STOR").isEmpty(); }));
                ASSERT_TRUE(w->ProgressSheet());
                w->ProgressSheet()->BtnAbort->Push();
                ASSERT_TRUE(waitFor([&] { return w->MyFTPSocket->IsIdle(); }));
            };
            second->Selected = whilePreparing;
            sender->onSend = [&, sent = 0]() mutable {
                if (++sent == 2) cut();
            };
            messages.clear();
            w->BtnTransfertPict->Push();
            if (!whilePreparing) cut();
            if (c.title) {
                EXPECT_EQ(errorShown().value(0), c.title);
            }
            ASSERT_TRUE(waitFor([&] { return !messages.isEmpty(); }));
            EXPECT_EQ(messages, QStringList{whilePreparing ? "Photos non transférées : a.jpg, b.jpg"
                                                           : "Photos non transférées : a.jpg"});
            EXPECT_EQ(w->BtnTransfertPict->Caption(), "Transférer Photos");
            EXPECT_TRUE(sawBatch);
            EXPECT_FALSE(w->BatchRunning());
            EXPECT_FALSE(w->PG_Progess);
            EXPECT_EQ(w->PGExec->Value(), 0);
            EXPECT_TRUE(w->BtnTransfertPict->Enabled());
            EXPECT_TRUE(w->BtnCopierSurBureau->Enabled());
            for (fw::PushButton* b : {w->BtnDelDir, w->BtnRenDir, w->BtnAutorisation})
                EXPECT_FALSE(b->Enabled()) << b->Name().toStdString();
            if (!c.title) {
                EXPECT_TRUE(errorSheets().empty());
            }
            for (const auto& sheet : errorSheets())
                sheet->Close();
            sender->onSend = nullptr;
            w->Close();
        }
    }
}

TEST_F(PhotoBatchTest, AnotherChosenSiteClosesTheOpenWindowAndThePhotosGoToTheNewOne) {
    std::unique_ptr<FTPPeer> siteA, siteB;
    const auto onA = twoSitesOnA(siteA, siteB);
    ASSERT_TRUE(onA);

    // Site B chosen in the site manager: the window on A goes as its close box takes it.
    chooseInTheSiteManager(*siteB);
    EXPECT_TRUE(onA->IsClosed());
    EXPECT_TRUE(waitPolled([&] { return siteA->commands().contains("QUIT"); }));

    main->Do_Transfert();
    const auto onB = WXuFTP::Existing();
    ASSERT_TRUE(ready(onB));
    ASSERT_NE(onB, onA);
    addPhoto("a.jpg", "Plage", true, Qt::red);
    const int stores = int(siteB->commands().filter("STOR").size());
    onB->BtnTransfertPict->Push();
    ASSERT_TRUE(waitPolled([&] { return QFile::exists(rootB() + "/Plage.jpg") && onB->MyFTPSocket->IsIdle(); }));
    EXPECT_GT(siteB->commands().filter("STOR").size(), stores);
    EXPECT_TRUE(siteA->commands().filter("STOR").isEmpty()) << "nothing goes to the site no longer chosen";
    EXPECT_FALSE(QFile::exists(root + "/Plage.jpg"));

    // However the chosen site changed, the window reached for a transfer is the chosen one's.
    const qsizetype loginsOnA = siteA->commands().filter("USER").size();
    choose(*siteA);
    main->Do_Transfert();
    EXPECT_TRUE(onB->IsClosed());
    EXPECT_TRUE(ready(WXuFTP::Existing()));
    EXPECT_GT(siteA->commands().filter("USER").size(), loginsOnA);
}

// The batch prepares its photos on other threads and sends each as soon as it is ready:
// the server ends up with the very files that preparing one photo at a time makes, with
// every option that shapes them on, and gets the same commands in the batch's order.
TEST_F(PhotoBatchTest, TheServerGetsTheFilesOfTheOneAtATimePreparationInTheBatchsOrder) {
    auto peer = FTPPeer::Pyftpdlib(root, work);
    ASSERT_TRUE(peer);
    constexpr int kPhotos = 14;
    addPhotos(kPhotos);
    addPhoto("again.jpg", "Vue 3", true, Qt::darkCyan); // a name taken already: sent after the first
    for (fw::CheckBox* box :
         {main->CheckHighResol, main->CheckCadre, main->CheckBordure, main->CheckWatermark})
        box->SetValue(true);
    leaveSmallWatermark();
    ModulePrepPhoto::PCouleurCadre = QColor(30, 60, 90);

    // What preparing each photo alone gives, one after the other.
    std::map<QString, QByteArray> expected;
    for (int i = 1; i <= App().PPListeFichiers->Count(); ++i) {
        const MyFile_LBNodePtr node = App().PPListeFichiers->GetNode(i);
        const ModulePrepPhoto::PreparedPhoto alone = ModulePrepPhoto::PreparePhoto(
            node->NodeFolder->NativePath(), node->NewName, ModulePrepPhoto::PreparationSettings::Now());
        ASSERT_TRUE(alone.ready);
        QFile web(alone.files.webPhoto->NativePath()), thumb(alone.files.thumbnail->NativePath()),
            high(alone.files.highResolution->NativePath());
        ASSERT_TRUE(web.open(QIODevice::ReadOnly) && thumb.open(QIODevice::ReadOnly) &&
                    high.open(QIODevice::ReadOnly));
        const QString name = alone.files.webPhoto->Name();
        expected["albums/" + name] = web.readAll();
        expected["albums/thumbnail/TN-" + name] = thumb.readAll();
        expected["albums/pwg_high/ORG_" + name] = high.readAll();
    }
    ASSERT_TRUE(openAlbums(peer->port()));
    const int commandsBefore = int(peer->commands().size());

    ASSERT_TRUE(runBatch());

    EXPECT_EQ(expected.size(), size_t(3 * kPhotos));
    for (const auto& [path, bytes] : expected)
        EXPECT_TRUE(temp.read("site/" + path) == bytes) << path.toStdString();
    // Each photo: its web photo, then the thumbnail's and the copy's folders and files.
    QStringList wanted;
    for (int i = 1; i <= kPhotos + 1; ++i) {
        const QString name = i <= kPhotos ? QString("Vue %1.jpg").arg(i) : "Vue 3.jpg";
        wanted << "STOR " + name + ".vemarix.part"
               << "MKD /albums/thumbnail"
               << "STOR TN-" + name + ".vemarix.part"
               << "MKD /albums/pwg_high"
               << "STOR ORG_" + name + ".vemarix.part";
    }
    const QStringList sent = peer->commands().mid(commandsBefore).filter(QRegularExpression("^(STOR|MKD) "));
    EXPECT_EQ(sent, wanted);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" / ").toStdString();
    EXPECT_TRUE(errorSheets().empty());
    EXPECT_FALSE(w->PG_Progess);
    EXPECT_EQ(w->MouseCursor(), fw::Window::StandardPointer);
    App().PPLacard.reset();
}

// To a slow server, the transfer button and the bar never count more photos than have all
// their files on the server, whether as a photo is handed over, at any turn of the event
// loop, or as a file arrives; "13 / 13" shows only as the last file has arrived.
TEST_F(PhotoBatchTest, TheCountSaysHowManyPhotosHaveAllTheirFilesOnTheServer) {
    constexpr int kPhotos = 13;
    auto peer = FTPPeer::Pyftpdlib(root, work, {}, {}, {}, 100000);
    ASSERT_TRUE(peer);
    addPhotos(kPhotos);
    main->CheckHighResol->SetValue(true);
    ASSERT_TRUE(openAlbums(peer->port()));
    // The photos every file of which is on the server as it was handed over.
    const auto onTheServer = [&] {
        int complete = 0;
        for (int i = 1; i <= kPhotos; ++i) {
            const QString name = QString("Vue %1.jpg").arg(i);
            complete += temp.read("site/albums/" + name) == prepared(name) &&
                        temp.read("site/albums/thumbnail/TN-" + name) == prepared("TN-" + name) &&
                        temp.read("site/albums/pwg_high/ORG_" + name) == prepared("ORG_" + name);
        }
        return complete;
    };
    const QRegularExpression counter("^Transfert  (\\d+) / 13  Photos$");
    QStringList wrong;
    QList<int> counts; // as the counter changed
    QString lastSeen;  // the caption and the bar as they were looked at last
    const auto look = [&](const char* when) {
        // The server gains files between two looks, never loses them: a count looked at
        // once stays right, and only a change is looked at again.
        const QString seen = w->BtnTransfertPict->Caption() + " " + QString::number(w->PGExec->Value());
        if (std::exchange(lastSeen, seen) == seen) return;
        const QRegularExpressionMatch m = counter.match(w->BtnTransfertPict->Caption());
        if (!m.hasMatch()) return;
        const int shown = m.captured(1).toInt(), bar = w->PGExec->Value(), there = onTheServer();
        if (shown > there || bar != shown || w->PGExec->Maximum() != kPhotos)
            wrong << QString("%1: %2 shown, bar %3 of %4, %5 on the server")
                         .arg(when)
                         .arg(shown)
                         .arg(bar)
                         .arg(w->PGExec->Maximum())
                         .arg(there);
        if (counts.isEmpty() || counts.last() != shown) counts << shown;
    };
    bool watching = false;
    sender->onSend = [&] {
        look("a photo handed over");
        if (std::exchange(watching, true)) return;
        // Each file of the batch's queue that arrives, once the window has taken it.
        auto& arrived = w->Queue->Events.FileComplete;
        arrived = [&look, window = arrived](const QString& path, const fw::FolderItemPtr& file,
                                            const QByteArray& data, bool custom, bool text, bool upload,
                                            bool resumed) {
            if (window) window(path, file, data, custom, text, upload, resumed);
            look("a file arrived");
        };
    };
    QTimer turns;
    QObject::connect(&turns, &QTimer::timeout, [&] { look("a turn of the event loop"); });
    turns.start(0);

    ASSERT_TRUE(runBatch());
    turns.stop();

    EXPECT_TRUE(wrong.isEmpty()) << wrong.join("\n").toStdString();
    ASSERT_FALSE(counts.isEmpty());
    EXPECT_EQ(counts.first(), 0);
    EXPECT_EQ(counts.last(), kPhotos);
    EXPECT_EQ(onTheServer(), kPhotos);
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
    EXPECT_EQ(w->BtnTransfertPict->Caption(), "Transférer Photos") << "the button reads as before afterwards";
}

// "Annuler" on the progress sheet while photos are still waiting to be prepared stops them:
// the last message names every photo not sent, and a new batch sends them all.
TEST_F(PhotoBatchTest, AnnulerStopsThePhotosStillToBePreparedAndTheNextBatchSendsThem) {
    auto peer = FTPPeer::Pyftpdlib(root, work);
    ASSERT_TRUE(peer);
    constexpr int kPhotos = 24;
    addPhotos(kPhotos);
    ASSERT_TRUE(openAlbums(peer->port()));
    sender->onSend = [this] {
        sender->onSend = nullptr;
        ASSERT_TRUE(w->ProgressSheet() && w->ProgressSheet()->Visible());
        w->ProgressSheet()->BtnAbort->Push();
    };

    w->BtnTransfertPict->Push();

    EXPECT_EQ(sender->seen.size(), 1) << "no photo is handed on after Annuler";
    QStringList all;
    for (int i = 1; i <= kPhotos; ++i)
        all << QString("p%1.jpg").arg(i);
    ASSERT_TRUE(waitFor([&] { return !messages.isEmpty(); }));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "Photos non transférées : " + QStringList(all.mid(0, 30)).join(", "));
    ASSERT_TRUE(waitFor([&] { return w->MyFTPSocket->IsIdle() && !w->PG_Progess; }));
    EXPECT_TRUE(w->BtnTransfertPict->Enabled());

    messages.clear();
    sender->seen.clear();
    ASSERT_TRUE(runBatch());
    EXPECT_EQ(sender->seen.size(), kPhotos);
    for (int i = 1; i <= kPhotos; ++i)
        EXPECT_TRUE(QFile::exists(root + QString("/albums/Vue %1.jpg").arg(i))) << i;
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" / ").toStdString();
}

// A photo that cannot be prepared is no reason to stop: the others go, and the last message
// names it.
TEST_F(PhotoBatchTest, APhotoThatCannotBePreparedIsNamedInTheLastMessage) {
    auto peer = FTPPeer::Pyftpdlib(root, work);
    ASSERT_TRUE(peer);
    addPhotos(3);
    temp.write("work/photos/p2.jpg", "no longer a picture");
    ASSERT_TRUE(openAlbums(peer->port()));
    ASSERT_TRUE(runBatch());
    EXPECT_TRUE(QFile::exists(root + "/albums/Vue 1.jpg"));
    EXPECT_FALSE(QFile::exists(root + "/albums/Vue 2.jpg"));
    EXPECT_TRUE(QFile::exists(root + "/albums/Vue 3.jpg"));
    EXPECT_EQ(messages, QStringList{"Photos non transférées : p2.jpg"});
}

} // namespace
