// After "Annuler" cut a transfer short, the folder shown is listed again and every command
// still acts in it: delete, rename and create, against real servers; and so whatever order
// the server answers in.
#include "FTPCommandsFixture.h"

#include "ftpwindow/WCreatDossier.h"
#include "ftpwindow/WRenommerFichier.h"
#include "ftpwindow/WValider.h"

#include <QFileInfo>
#include <QTimer>

namespace {

struct CutShort : FTPCommandsTest {
    // "Copier sur Bureau" of the row, cut with "Annuler" as its first data comes; true once
    // the folder shown has been listed again.
    bool copyCutShort(const QString& name) {
        bool pushed = false;
        auto progress = w->MyFTPSocket->Events.TransferProgress;
        w->MyFTPSocket->Events.TransferProgress = [&, progress](double done, double total, double last) {
            progress(done, total, last);
            if (pushed) return;
            pushed = true;
            // As the user's click comes: from the event loop, once this report is over.
            QTimer::singleShot(0, [this] {
                if (w->ProgressSheet()) w->ProgressSheet()->BtnAbort->Push();
            });
        };
        select({name});
        noSheet();
        const int before = listings;
        w->BtnCopierSurBureau->Push();
        const bool relisted = waitFor([&] { return pushed; }) && listed(before);
        w->MyFTPSocket->Events.TransferProgress = progress;
        fw::testing::SetModalHandler(nullptr);
        return relisted;
    }
};

struct AfterAnAbort : CutShort, ::testing::WithParamInterface<const char*> {};

TEST_P(AfterAnAbort, DeleteRenameAndCreateActInTheFolderShown) {
    temp.write("site/pub/victim.txt", "selected");
    temp.write("site/pub/other.txt", "other");
    temp.write("site/pub/pwg_high/victim.txt", "never selected");
    temp.write("site/pub/pwg_high/other.txt", "never selected either");
    temp.write("site/pub/pwg_high/big.bin", QByteArray(16 << 20, 'x'));
    auto peer = serve(GetParam());
    ASSERT_TRUE(peer);
    ASSERT_TRUE(copyCutShort("pwg_high"));
    EXPECT_EQ(w->Path(), "/pub");
    EXPECT_TRUE(names().contains("victim.txt"));

    select({"victim.txt"});
    answer<WValider>([&](WValider& sheet) { key(sheet, Qt::Key_Return); });
    int before = listings;
    w->BtnDelDir->Push();
    ASSERT_TRUE(listed(before));

    select({"other.txt"});
    answer<WRenommerFichier>([&](WRenommerFichier& sheet) {
        sheet.ChNomDossier->SetText("renamed.txt");
        key(sheet, Qt::Key_Return);
    });
    before = listings;
    w->BtnRenDir->Push();
    ASSERT_TRUE(listed(before));

    answer<WCreatDossier>([&](WCreatDossier& sheet) {
        type(*sheet.ChNomDossier, "made");
        key(sheet, Qt::Key_Return);
    });
    before = listings;
    w->BtnCreerFolder->Push();
    ASSERT_TRUE(listed(before));

    EXPECT_FALSE(QFileInfo::exists(pub + "/victim.txt"));
    EXPECT_EQ(temp.read("site/pub/pwg_high/victim.txt"), "never selected");
    EXPECT_EQ(temp.read("site/pub/renamed.txt"), "other");
    EXPECT_EQ(temp.read("site/pub/pwg_high/other.txt"), "never selected either");
    EXPECT_TRUE(QFileInfo(pub + "/made").isDir());
    EXPECT_FALSE(QFileInfo::exists(pub + "/pwg_high/made"));
    EXPECT_EQ(names(), (QStringList{"a.txt", "albums", "made", "pwg_high", "renamed.txt"}));
    EXPECT_TRUE(errorSheets().empty());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" / ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Servers, AfterAnAbort, ::testing::Values("pyftpdlib", "vsftpd", "pure-ftpd"));

// A server that reads commands while it sends may answer the one that follows the cut
// before it says that the download was cut: that late reply belongs to no later command.
TEST_F(CutShort, TheFolderIsListedAgainWhenTheServerTellsOfTheCutAfterAnsweringTheNextCommand) {
    auto peer = FTPPeer::Scripted(R"({"replies": {
        "LIST": {"pre": "150 Here\r\n", "final": "226 Done\r\n",
                 "data": "-rw-r--r-- 1 u g 20000000 Jan 01 2024 big.bin\r\n"},
        "RETR": {"pre": "150 Sending\r\n", "size": 20000000, "final": "226 Done\r\n",
                 "cut": "426 Transfer aborted\r\n", "late": 1}}})",
                                  work);
    ASSERT_TRUE(peer);
    ASSERT_TRUE(openAndList("127.0.0.1", peer->port()));
    ASSERT_TRUE(copyCutShort("big.bin"));
    EXPECT_EQ(names(), QStringList{"big.bin"});
    EXPECT_TRUE(errorSheets().empty());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" / ").toStdString();
}

} // namespace
