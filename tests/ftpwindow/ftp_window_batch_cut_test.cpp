// "Annuler" while a high-resolution copy is half received by a server that takes data
// slowly, every file of the batch on the server already in an earlier version, twice over:
// each file on the server is then its earlier version or the new one whole, none cut, none
// lost, nothing else in the folders, and the window lists the folder as it now is.
// "Transfert" again sends every file whole, without a word. (The same with photos of 24 MB:
// bench/ftp_batch_cut_check.)
#include "PhotoBatchFixture.h"

#include <QFileInfo>
#include <QRandomGenerator>

namespace {

constexpr int kCopies = 4;

struct CutBatch : PhotoBatchTest {
    std::unique_ptr<FTPPeer> peer;

    // Grain compresses badly: copies of about 800 KB, which the server below takes in three
    // seconds, half of them at once. The web photos are small.
    void addGrainyPhotos() {
        for (int i = 1; i <= kCopies; ++i) {
            QImage image(1000, 750, QImage::Format_RGB32);
            QRandomGenerator random(i);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    image.setPixel(x, y, random.generate() | 0xff000000u);
            QDir().mkpath(work + "/photos");
            ASSERT_TRUE(image.save(work + QString("/photos/p%1.jpg").arg(i), "JPEG", 95));
            addFile(QString("p%1.jpg").arg(i), QString("Vue %1").arg(i), true);
        }
    }
    static QStringList remoteFiles(int photo) {
        const QString name = QString("Vue %1.jpg").arg(photo);
        return {"albums/" + name, "albums/thumbnail/TN-" + name, "albums/pwg_high/ORG_" + name};
    }
    static QString earlier(const QString& file) { return "earlier version of " + file; }
    // The files the batch sends and the folders it makes, and nothing else.
    QStringList expectedTree() const {
        QStringList tree{"albums/pwg_high", "albums/thumbnail"};
        for (int i = 1; i <= kCopies; ++i)
            tree << remoteFiles(i);
        tree.sort();
        return tree;
    }
    QStringList serverTree() const { return siteTree("albums"); }
    // The server holds, for photos before `photo`, the new files; for the others, the
    // earlier versions; of `photo` itself, the new web photo and thumbnail, but the earlier
    // copy.
    void expectOnTheServer(int photo) {
        EXPECT_EQ(serverTree(), expectedTree());
        for (int i = 1; i <= kCopies; ++i)
            for (const QString& file : remoteFiles(i)) {
                const bool isNew = i < photo || (i == photo && !file.contains("pwg_high"));
                const QByteArray held = temp.read("site/" + file);
                const QByteArray wanted = isNew ? prepared(QFileInfo(file).fileName()) : earlier(file).toUtf8();
                EXPECT_TRUE(held == wanted) << file.toStdString() << (isNew ? " new" : " earlier")
                                            << ", holds " << held.size() << " bytes";
            }
    }
    // The window's rows are the folder's entries on the server.
    void expectListedAsItIs() {
        QStringList entries = QDir(root + "/albums").entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        entries.sort();
        EXPECT_EQ(names(), entries);
    }

    // "Transfert", then "Annuler" once half of the high-resolution copy of `photo` is on the
    // server; waits for the batch's end and the listing after it.
    void cutInTheCopyOf(int photo) {
        const QString part = root + QString("/albums/pwg_high/ORG_Vue %1.jpg.vemarix.part").arg(photo);
        const qint64 half = QFileInfo(work + QString("/photos/p%1.jpg").arg(photo)).size() / 2;
        messages.clear();
        const int before = listings;
        w->BtnTransfertPict->Push();
        ASSERT_TRUE(waitPolled([&] { return QFileInfo(part).size() >= half; }, 60000));
        w->ProgressSheet()->BtnAbort->Push();
        ASSERT_TRUE(waitFor([&] {
            return !messages.isEmpty() && !w->BatchRunning() && listings > before && w->MyFTPSocket->IsIdle();
        }));
    }
};

TEST_F(CutBatch, EveryFileOnTheServerIsItsEarlierVersionOrTheNewOneWhole) {
    for (int i = 1; i <= kCopies; ++i)
        for (const QString& file : remoteFiles(i))
            temp.write("site/" + file, earlier(file).toUtf8());
    peer = FTPPeer::Pyftpdlib(root, work, {}, {}, {}, 256 * 1024);
    ASSERT_TRUE(peer);
    addGrainyPhotos();
    main->CheckHighResol->SetValue(true);
    main->CheckSansModif->SetValue(true);
    main->RadioLargHaut->SetValue(true);
    main->ChTail->SetText("200");
    ASSERT_TRUE(openAlbums(peer->port()));

    cutInTheCopyOf(1);
    EXPECT_EQ(messages, QStringList{"Photos non transférées : p1.jpg, p2.jpg, p3.jpg, p4.jpg"});
    expectOnTheServer(1);
    expectListedAsItIs();

    cutInTheCopyOf(2);
    EXPECT_EQ(messages, QStringList{"Photos non transférées : p2.jpg, p3.jpg, p4.jpg"});
    expectOnTheServer(2);
    expectListedAsItIs();

    messages.clear();
    ASSERT_TRUE(runBatch());
    ASSERT_TRUE(waitFor([&] { return !w->BatchRunning() && w->MyFTPSocket->IsIdle(); }));
    expectOnTheServer(kCopies + 1);
    expectListedAsItIs();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" / ").toStdString();
    EXPECT_TRUE(errorSheets().empty());
}

} // namespace
