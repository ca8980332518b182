// A photo batch stopped by "Annuler" names the photos it did not send as it stops, whatever
// the server is still answering then; the next batch, which sends everything, ends without
// a word.
#include "PhotoBatchFixture.h"

#include <QFileInfo>

namespace {

constexpr int kPhotos = 20;

struct StoppedBatch : PhotoBatchTest {
    // The batch's one message: every photo named as not sent.
    static QString allNotSent() {
        QStringList names;
        for (int i = 1; i <= kPhotos; ++i)
            names << QString("p%1.jpg").arg(i);
        return "Photos non transférées : " + names.join(", ");
    }

    // "Annuler" on the progress sheet as the second photo is handed to the window, once
    // `ready` holds: the batch is still preparing its photos.
    void annulerOnceThe(const std::function<bool()>& ready) {
        auto handed = std::make_shared<int>(0);
        sender->onSend = [this, ready, handed] {
            if (++*handed != 2) return;
            ASSERT_TRUE(waitPolled(ready));
            w->ProgressSheet()->BtnAbort->Push();
        };
    }
    // The first photo's web photo as the window was handed it last.
    QByteArray firstWebPhoto() const {
        return sender->handed.size() > 1 ? sender->handed[1].bytes : "(none)";
    }
    bool serverHasMade(qsizetype folders) const { return peer->commands().filter("MKD ").size() > folders; }

    std::unique_ptr<FTPPeer> peer;
};

// The server holds what the batch is waiting for far longer than its time-out: the stopped
// batch's account cannot wait for the server's answer.
struct HeldByTheServer : StoppedBatch, ::testing::WithParamInterface<const char*> {};

TEST_P(HeldByTheServer, TheStoppedBatchNamesItsPhotosAsItStops) {
    const QString held = GetParam();
    peer = FTPPeer::Pyftpdlib(root, work, {}, {}, {}, 0, {held + "=60"});
    ASSERT_TRUE(peer);
    addPhotos(kPhotos);
    ASSERT_TRUE(openAlbums(peer->port()));

    if (held == "MKD") {
        annulerOnceThe([this] { return serverHasMade(0); });
    } else {
        // Every byte of the first web photo is on the server, which holds the reply that
        // tells so.
        annulerOnceThe([this] {
            return QFileInfo(root + "/albums/Vue 1.jpg.vemarix.part").size() == firstWebPhoto().size();
        });
    }
    bool waitingWhenNamed = false;
    fw::testing::SetMessageHandler([&](const QString& text) {
        messages << text;
        waitingWhenNamed = w->MyFTPSocket->IsBusy();
    });
    w->BtnTransfertPict->Push();
    ASSERT_TRUE(waitFor([&] { return !messages.isEmpty(); }));
    EXPECT_EQ(messages, QStringList{allNotSent()});
    EXPECT_TRUE(waitingWhenNamed) << "named while the server still held its answer";
    EXPECT_FALSE(w->BatchRunning());
    EXPECT_EQ(w->BtnTransfertPict->Caption(), "Transférer Photos");
    EXPECT_TRUE(errorSheets().empty());
    EXPECT_TRUE(waitPolled([] { return workFolderEmpty(); })) << "the stopped batch's files go with it";
}

INSTANTIATE_TEST_SUITE_P(Held, HeldByTheServer, ::testing::Values("MKD", "STOR"));

// A server that holds the batch's first MKD 1.5 s: "Annuler" while it holds the
// thumbnails' folder's, then resizing and a frame chosen and "Transfert" as soon as the
// window takes it. Three times in a row.
TEST_F(StoppedBatch, TheNextBatchEndsWithoutTheStoppedOnesAccount) {
    peer = FTPPeer::Pyftpdlib(root, work);
    ASSERT_TRUE(peer);
    addPhotos(kPhotos);
    ASSERT_TRUE(openAlbums(peer->port()));

    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        // Only the stopped batch's MKD is held: the next batch's twenty would add half a
        // minute each round and prove nothing more.
        ASSERT_TRUE(peer->setRules(R"({"rules": [{"verb": "MKD", "use": 1, "hold": 1.5}]})"));
        messages.clear();
        sender->handed.clear();
        main->CheckSansModif->SetValue(true);
        main->CheckCadre->SetValue(false);
        const qsizetype folders = peer->commands().filter("MKD ").size();
        annulerOnceThe([&] { return serverHasMade(folders); });
        w->BtnTransfertPict->Push();
        ASSERT_TRUE(waitFor([&] { return !messages.isEmpty(); }));
        EXPECT_EQ(messages, QStringList{allNotSent()});
        const QByteArray stoppedWebPhoto = firstWebPhoto();

        sender->onSend = nullptr;
        main->CheckSansModif->SetValue(false);
        main->CheckCadre->SetValue(true);
        ASSERT_TRUE(waitFor([&] { return w->SessionReady(); }));
        w->BtnTransfertPict->Push();
        ASSERT_TRUE(waitFor([&] { return !w->BatchRunning() && w->MyFTPSocket->IsIdle(); }, 180000));

        EXPECT_EQ(messages, QStringList{allNotSent()}) << "the second batch says nothing";
        EXPECT_NE(prepared("Vue 1.jpg"), stoppedWebPhoto);
        for (int i = 1; i <= kPhotos; ++i) {
            const QString name = QString("Vue %1.jpg").arg(i);
            EXPECT_EQ(temp.read("site/albums/" + name), prepared(name)) << name.toStdString();
            EXPECT_EQ(temp.read("site/albums/thumbnail/TN-" + name), prepared("TN-" + name))
                << name.toStdString();
        }
        EXPECT_EQ(QDir(root + "/albums").entryList(QDir::Files).size(), kPhotos);
        EXPECT_EQ(QDir(root + "/albums/thumbnail").entryList(QDir::Files).size(), kPhotos);
        EXPECT_TRUE(errorSheets().empty());
    }
}

} // namespace
