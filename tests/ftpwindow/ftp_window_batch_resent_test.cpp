// The window's batch (a copy, a web photo and a thumbnail a photo, the copies' and the
// thumbnails' folders made on the fly) sent twice, then stopped somewhere in its third
// sending, by "Annuler" or by the server dropping the connection, and sent again: after the
// stop every file on the server is its earlier version or the new one whole (or, absent,
// whole under its aside name); after the batch sent again every file is the new one whole
// and nothing lies beside them. On each server whose answers differ where a file is
// replaced, the stop at points spread over the batch's commands.
#include "PhotoBatchFixture.h"

#include "ftp/UploadAction.h"

#include <QFileInfo>
#include <QMap>

namespace {

constexpr int kResentPhotos = 3;
constexpr int kStopPoints = 10;

enum class BatchStop { Annuler, Dropped };

using ResentCase = std::tuple<const char*, BatchStop, int>;

struct ResentBatch : PhotoBatchTest, ::testing::WithParamInterface<ResentCase> {
    const QString server = std::get<0>(GetParam());
    const BatchStop stop = std::get<1>(GetParam());
    const int point = std::get<2>(GetParam());
    QString host = "127.0.0.1";
    std::unique_ptr<FTPPeer> peer;
    using Versions = QMap<QString, QByteArray>; // prepared file name -> bytes

    void TearDown() override {
        if (HasFailure() && peer)
            std::fprintf(stderr, "wire:\n  %s\n", qPrintable(peer->commands().join("\n  ")));
        PhotoBatchTest::TearDown();
    }

    // The server of the case on the site folder; pyftpdlib's drop comes from its rules.
    std::unique_ptr<FTPPeer> startTheServer() {
        if (server == "pyftpdlib-TLS") {
            host = "localhost";
            return tlsPeer(host);
        }
        if (server == "pyftpdlib-no-rename-over") {
            PyftpdlibSettings settings;
            settings.refusesRenameOver = true;
            return FTPPeer::Pyftpdlib(root, work, settings);
        }
        if (server == "pure-ftpd-r") {
            // Its sessions run as nobody.
            ::chmod(QFile::encodeName(root + "/albums").constData(), 0777);
            return FTPPeer::PureFtpd(root, work, {.noOverwrite = true});
        }
        return startServer(server);
    }
    bool pyftpdlib() const { return server.startsWith("pyftpdlib"); }

    // A window on the server, in "albums".
    bool openWindow() {
        const int before = listings;
        if (server == "vsftpd")
            open(host, peer->port(), "", "");
        else
            open(host, peer->port());
        sender->window = w;
        return listed(before) && openRow("albums");
    }

    // Each photo painted anew in the colours of that version: each version's files differ.
    void paint(int version) {
        for (int i = 1; i <= kResentPhotos; ++i) {
            QImage image(320, 240, QImage::Format_RGB32);
            image.fill(QColor::fromHsv((i * 37 + version * 101) % 360, 200, 60 + version * 50));
            ASSERT_TRUE(image.save(work + QString("/photos/p%1.jpg").arg(i), "JPEG", 90));
        }
    }
    // The files handed on to the window since `from`, by name.
    Versions handedSince(qsizetype from) const {
        Versions out;
        for (qsizetype i = from; i < sender->handed.size(); ++i)
            if (sender->handed[i].file) out[sender->handed[i].file->Name()] = sender->handed[i].bytes;
        return out;
    }
    static QString remote(const QString& name) {
        if (name.startsWith("TN-")) return "albums/thumbnail/" + name;
        if (name.startsWith("ORG_")) return "albums/pwg_high/" + name;
        return "albums/" + name;
    }
    // What the site holds of ours: pure-ftpd stopped in the middle of a store keeps the bytes
    // it had in a hidden ".pureftpd-upload.*" file of its own, which no client is told of.
    QStringList serverTree() const {
        QStringList tree = siteTree("albums");
        tree.removeIf([](const QString& entry) {
            return entry.section('/', -1).startsWith(".pureftpd-upload.");
        });
        return tree;
    }
    // The batch's files and folders, and nothing else.
    static QStringList batchTree(const Versions& files) {
        QStringList tree{"albums/pwg_high", "albums/thumbnail"};
        for (const QString& name : files.keys())
            tree << remote(name);
        tree.sort();
        return tree;
    }

    // Sends the batch whole and waits for its end; the files handed on.
    Versions sendWhole() {
        const qsizetype from = sender->handed.size();
        messages.clear();
        EXPECT_TRUE(runBatch());
        EXPECT_TRUE(waitFor([&] { return !w->BatchRunning() && w->MyFTPSocket->IsIdle(); }));
        EXPECT_TRUE(messages.isEmpty()) << messages.join(" / ").toStdString();
        EXPECT_TRUE(errorSheets().empty());
        return handedSince(from);
    }

    // Sends the batch and stops it once the server has received `commands` of its commands.
    void sendStoppedAfter(qsizetype commands) {
        const qsizetype start = peer->commands().size();
        if (stop == BatchStop::Dropped && pyftpdlib()) {
            // Odd points: the command not carried out; even ones: carried out, its reply never sent.
            const char* when = point % 2 ? "before" : "after";
            ASSERT_TRUE(peer->setRules(QString(R"({"rules": [{"match": ".*", "use": %1, "drop": "%2"}]})")
                                           .arg(commands)
                                           .arg(when)
                                           .toUtf8()));
        }
        w->BtnTransfertPict->Push();
        if (stop == BatchStop::Dropped && pyftpdlib()) {
            ASSERT_TRUE(waitFor([&] { return !w->BatchRunning() && w->SessionLost(); }));
            ASSERT_TRUE(peer->setRules("{}"));
        } else {
            ASSERT_TRUE(waitPolled([&] { return peer->commands().size() >= start + commands || !w->BatchRunning(); }));
            if (stop == BatchStop::Dropped) {
                peer->stop();
                ASSERT_TRUE(waitFor([&] { return !w->BatchRunning() && w->SessionLost(); }));
                peer = startTheServer();
                ASSERT_TRUE(peer);
            } else {
                if (w->BatchRunning()) w->ProgressSheet()->BtnAbort->Push();
                ASSERT_TRUE(waitFor([&] { return !w->BatchRunning() && w->MyFTPSocket->IsIdle(); }));
            }
        }
        if (w->SessionLost()) {
            for (const auto& sheet : errorSheets())
                sheet->Close();
            w->Close();
            ASSERT_TRUE(openWindow());
        }
        ASSERT_TRUE(waitFor([&] { return w->SessionReady(); }));
    }

    // Each file its earlier version or the new one whole, or absent while its earlier version
    // is whole under its aside name; nothing but temporary and aside files beside them.
    void expectEarlierOrNew(const Versions& earlier, const Versions& fresh) {
        QStringList allowed = batchTree(earlier);
        for (auto it = earlier.cbegin(); it != earlier.cend(); ++it) {
            const QString file = remote(it.key());
            const QString aside = UploadAction::AsideName(file);
            allowed << UploadAction::PartName(file) << aside;
            const QByteArray held = temp.read("site/" + file);
            const bool whole = held == it.value() || (fresh.contains(it.key()) && held == fresh[it.key()]) ||
                               (!QFile::exists(root + "/" + file) && temp.read("site/" + aside) == it.value());
            EXPECT_TRUE(whole) << file.toStdString() << " holds " << held.size() << " bytes";
        }
        for (const QString& entry : serverTree())
            EXPECT_TRUE(allowed.contains(entry)) << entry.toStdString() << " left";
    }
};

TEST_P(ResentBatch, EveryFileIsItsEarlierOrNewVersionWholeAndNothingIsLeftBeside) {
    peer = startTheServer();
    ASSERT_TRUE(peer);
    addPhotos(kResentPhotos);
    paint(1);
    main->CheckHighResol->SetValue(true);
    ASSERT_TRUE(openWindow());

    sendWhole();
    paint(2);
    const qsizetype before = peer->commands().size();
    const Versions earlier = sendWhole();
    ASSERT_EQ(serverTree(), batchTree(earlier));
    const qsizetype batchCommands = peer->commands().size() - before;
    ASSERT_EQ(earlier.size(), 3 * kResentPhotos);

    paint(3);
    const qsizetype from = sender->handed.size();
    ASSERT_NO_FATAL_FAILURE(sendStoppedAfter(std::max<qsizetype>(1, point * batchCommands / (kStopPoints + 1))));
    const Versions stopped = handedSince(from);
    for (auto it = stopped.cbegin(); it != stopped.cend(); ++it)
        ASSERT_NE(it.value(), earlier.value(it.key())) << it.key().toStdString() << " is no new version";
    expectEarlierOrNew(earlier, stopped);

    const Versions fresh = sendWhole();
    EXPECT_EQ(serverTree(), batchTree(earlier));
    for (auto it = fresh.cbegin(); it != fresh.cend(); ++it)
        EXPECT_TRUE(temp.read("site/" + remote(it.key())) == it.value()) << it.key().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Servers, ResentBatch,
                         ::testing::Combine(::testing::Values("pyftpdlib", "pyftpdlib-TLS", "pyftpdlib-no-rename-over",
                                                              "vsftpd", "pure-ftpd", "pure-ftpd-r"),
                                            ::testing::Values(BatchStop::Annuler, BatchStop::Dropped),
                                            ::testing::Range(1, kStopPoints + 1)),
                         [](const ::testing::TestParamInfo<ResentCase>& info) {
                             return QString("%1_%2_%3")
                                 .arg(std::get<0>(info.param))
                                 .arg(std::get<1>(info.param) == BatchStop::Annuler ? "Annuler" : "Dropped")
                                 .arg(std::get<2>(info.param))
                                 .replace('-', '_')
                                 .toStdString();
                         });

} // namespace
