// The FTP window's delete and copy to the Desktop against real servers, and the commands
// that refuse to start while the session is not ready.
#include "FTPCommandsFixture.h"

#include "ftp/FTPQueue.h"
#include "ftpwindow/FreeName.h"
#include "ftpwindow/WAutor.h"
#include "ftpwindow/WCreatDossier.h"
#include "ftpwindow/WRenommerFichier.h"
#include "ftpwindow/WValider.h"

#include <QFileInfo>

namespace {

// The parameter is the name passed to serve(), so each TEST_P on this fixture runs once for every
// server named in the instantiation.
struct EachServer : FTPCommandsTest, ::testing::WithParamInterface<const char*> {};

TEST_P(EachServer, DeleteRemovesTheSelectedFileAndFolderTreeAndListsOnce) {
    temp.write("site/pub/albums/2024/day 1/beach.jpg", "beach");
    temp.write("site/pub/albums/notes.txt", "notes\n");
    temp.write("site/pub/keep.jpg", "keep");
    auto peer = serve(GetParam());
    ASSERT_TRUE(peer);
    select({"a.txt", "albums"});
    QString question;
    // The handler is set up before the push that opens the sheet, and it copies the question out
    // while the sheet still exists so that it can be checked afterwards.
    answer<WValider>([&](WValider& sheet) {
        question = sheet.StatValSupFile->Text();
        key(sheet, Qt::Key_Return);
    });
    // The count is taken before the push, so the wait below can only be met by a listing that the
    // delete itself caused.
    const int before = listings;
    w->BtnDelDir->Push();
    ASSERT_TRUE(listed(before));
    EXPECT_EQ(question, "Vous validez la suppression des fichiers ?");
    EXPECT_FALSE(QFileInfo::exists(pub + "/a.txt"));
    EXPECT_FALSE(QFileInfo::exists(pub + "/albums"));
    EXPECT_EQ(names(), QStringList{"keep.jpg"});
    EXPECT_EQ(listings, before + 1) << "listed once, at the end";
    // One RMD for each folder of the tree: "day 1", "2024" and "albums". The files inside them are
    // not counted here.
    EXPECT_EQ(sent(*peer, "^RMD").size(), 3);
    EXPECT_TRUE(progressHidden());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_P(EachServer, CopyToTheDesktopBringsFilesAndFoldersAndKeepsWhatIsThere) {
    // Since 7 and 256 share no factor, every 256 bytes in a row hold each byte value once. At i =
    // 38 the value is 266 % 256 = 10 (LF), at i = 75 it is 525 % 256 = 13 (CR). A transfer that
    // converted line ends would therefore change the photo and fail the comparison, even for the
    // 3000-byte beach.jpg.
    QByteArray photo;
    for (int i = 0; i < 70000; ++i)
        photo.append(char(i * 7 % 256));
    temp.write("site/pub/photo.jpg", photo);
    temp.write("site/pub/albums/day 1/beach.jpg", photo.left(3000));
    temp.write("site/pub/albums/notes.txt", "line\nline 2\n");
    // Both the plain name and number 2 are taken, so the copy has to go on to "photo (3).jpg" and
    // leave these two as they are.
    temp.write("Desktop/photo.jpg", "mine");
    temp.write("Desktop/photo (2).jpg", "mine too");
    auto peer = serve(GetParam());
    ASSERT_TRUE(peer);
    select({"albums", "photo.jpg"});
    noSheet();
    w->BtnCopierSurBureau->Push();
    ASSERT_TRUE(listed(listings));
    EXPECT_EQ(temp.read("Desktop/photo.jpg"), "mine");
    EXPECT_EQ(temp.read("Desktop/photo (2).jpg"), "mine too");
    EXPECT_EQ(temp.read("Desktop/photo (3).jpg"), photo);
    EXPECT_EQ(temp.read("Desktop/albums/day 1/beach.jpg"), photo.left(3000));
    EXPECT_EQ(temp.read("Desktop/albums/notes.txt"), "line\nline 2\n");
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(errorSheets().empty());
}

INSTANTIATE_TEST_SUITE_P(FTPCommands, EachServer, ::testing::Values("pyftpdlib", "vsftpd", "pure-ftpd"));

TEST_F(FTPCommandsTest, CancelAndEscapeSendNothingAndKeepTheQueue) {
    auto peer = serve("pyftpdlib");
    ASSERT_TRUE(peer);
    // A queue of the test's own stands in the window, so the identity check at the end shows that
    // a cancelled delete neither replaces nor clears it.
    auto kept = FTPSequence::New<FTPQueue>();
    w->Queue = kept;
    select({"a.txt", "albums"});
    for (bool escape : {false, true}) {
        answer<WValider>([&](WValider& sheet) {
            if (escape)
                key(sheet, Qt::Key_Escape);
            else
                sheet.BtnCancel->Push();
            EXPECT_FALSE(sheet.Visible()) << "answered";
        });
        w->BtnDelDir->Push();
    }
    EXPECT_TRUE(w->MyFTPSocket->IsIdle());
    EXPECT_EQ(w->Queue, kept);
    EXPECT_EQ(sent(*peer, "^(DELE|RMD)").size(), 0);
    EXPECT_EQ(listings, 1);
    EXPECT_EQ(names(), (QStringList{"a.txt", "albums"}));
}

TEST_F(FTPCommandsTest, AConfirmedDeleteOfRowsThatAListingClearedSendsNothing) {
    auto peer = serve("pyftpdlib");
    ASSERT_TRUE(peer);
    select({"a.txt"});
    answer<WValider>([&](WValider& sheet) {
        // The folder is listed again under the sheet: the selection is gone.
        w->MyFTPSocket->ListFiles(w->Path(), false);
        // One listing was already counted when the window opened, so this waits for the second. It
        // has to finish before OK is pushed, or the rows would still be selected when the delete
        // reads them.
        ASSERT_TRUE(listed(1));
        sheet.BtnOK->Push();
    });
    w->BtnDelDir->Push();
    EXPECT_TRUE(w->MyFTPSocket->IsIdle());
    EXPECT_EQ(sent(*peer, "^DELE").size(), 0);
    EXPECT_TRUE(QFileInfo::exists(pub + "/a.txt"));
}

TEST_F(FTPCommandsTest, WithNothingSelectedTheItemCommandsDoNothing) {
    auto peer = serve("pyftpdlib");
    ASSERT_TRUE(peer);
    w->FileList->SetListIndex(-1);
    noSheet();
    // The actions are called directly rather than through the buttons, so what is tested is each
    // action's own check for an empty selection, whatever the buttons' enabled state.
    w->BtnDelDir_Action();
    w->BtnRenDir_Action();
    w->BtnAutorisation_Action();
    w->BtnCopierSurBureau_Action();
    EXPECT_TRUE(w->MyFTPSocket->IsIdle());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(fw::SpecialFolder::Desktop()->Count(), 0);
}

// A queue handed to a socket that is busy or gone would be dropped without a word.
TEST_F(FTPCommandsTest, CommandsStartedWhileTheSessionIsNotReadySayItAndSendNothing) {
    // The second listing never ends: the session stays busy with it.
    auto peer = FTPPeer::Scripted(R"({"replies": {"LIST": [
        {"pre": "150 Here\r\n", "final": "226 Done\r\n",
         "data": "-rw-r--r-- 1 u g 6 Jan 01 2024 a.txt\r\ndrwxr-xr-x 2 u g 4096 Jan 01 2024 albums\r\n"},
        {"stall": true}]}})",
                                  work);
    ASSERT_TRUE(peer);
    // This uses up the first scripted LIST reply, and the next LIST gets the one that stalls.
    ASSERT_TRUE(openAndList("127.0.0.1", peer->port()));
    ASSERT_EQ(names(), (QStringList{"a.txt", "albums"}));
    const std::function<void()> commands[] = {
        [&] { w->BtnDelDir->Push(); },
        [&] { w->BtnCopierSurBureau->Push(); },
        [&] {
            answer<WAutor>([](WAutor& sheet) { sheet.BtnDirect[0]->Push(); });
            w->BtnAutorisation->Push();
        },
        // The sheets' OK: the session may have gone while the sheet was open.
        [&] {
            answer<WAutor>([](WAutor& sheet) { sheet.BtnOK->Push(); });
            w->BtnAutorisation->Push();
        },
        [&] {
            answer<WCreatDossier>([](WCreatDossier& sheet) {
                sheet.ChNomDossier->SetText("nouveau");
                sheet.BtnOK->Push();
            });
            w->BtnCreerFolder->Push();
        },
        [&] {
            answer<WRenommerFichier>([](WRenommerFichier& sheet) {
                sheet.ChNomDossier->SetText("b.txt");
                sheet.BtnOK->Push();
            });
            w->BtnRenDir->Push();
        },
    };
    // Busy has to come first: the second pass closes the connection, after which no listing could
    // be started to occupy the session.
    for (bool busy : {true, false}) {
        SCOPED_TRACE(busy ? "busy" : "disconnected");
        if (busy) {
            w->RootButton_Action();
            // Waiting until the server has received the second LIST makes sure the session is
            // really occupied before the first command is tried.
            ASSERT_TRUE(waitPolled([&] { return sent(*peer, "^LIST").size() == 2; }));
        } else {
            w->MyFTPSocket->Close();
        }
        for (const auto& command : commands) {
            messages.clear();
            select({"a.txt", "albums"});
            // This comes before the command because those that expect a sheet register their own
            // answer when they run. Delete and copy register none, so for them no sheet may open
            // at all.
            noSheet();
            command();
            EXPECT_EQ(messages, QStringList{"La connexion FTP n'est pas prête"});
        }
    }
    EXPECT_EQ(sent(*peer, "^(DELE|RMD|RETR|SITE|MKD|RNFR|RNTO)").size(), 0);
    EXPECT_EQ(fw::SpecialFolder::Desktop()->Count(), 0) << "nothing made on the Desktop";
}

// A copy never lands on an item of the Desktop, nor on a name promised to an earlier copy
// of the same command that has not landed yet.
TEST(FreeName, TakesTheFirstNumberFreeBeforeTheExtension) {
    TempRoot temp;
    for (const char* taken : {"photo.jpg", "photo (2).jpg", "notes", "archive.tar.gz", ".profile"})
        temp.write(QString("desk/") + taken, "x");
    QDir().mkpath(temp.path() + "/desk/trip.2024");
    const fw::FolderItemPtr desk = fw::FolderItem::FromPath(temp.path() + "/desk");
    // One set serves all the cases, so their order matters. No copy is ever written, yet the
    // second "photo.jpg" gets number 4 because the first call reserved number 3, and the second
    // "new.jpg" gets number 2 for the same reason.
    QSet<QString> reserved;
    // The bool says whether the item is a folder. For files the number goes before the last dot
    // only, giving "archive.tar (2).gz", and a leading dot starts no extension, giving ".profile
    // (2)". A folder's name is kept whole, so "trip.2024" becomes "trip.2024 (2)" and not "trip
    // (2).2024".
    const std::tuple<QString, bool, QString> cases[] = {
        {"photo.jpg", false, "photo (3).jpg"}, {"photo.jpg", false, "photo (4).jpg"},
        {"new.jpg", false, "new.jpg"},         {"new.jpg", false, "new (2).jpg"},
        {"notes", false, "notes (2)"},         {"archive.tar.gz", false, "archive.tar (2).gz"},
        {".profile", false, ".profile (2)"},   {"trip.2024", true, "trip.2024 (2)"},
    };
    for (const auto& [name, folder, expected] : cases)
        EXPECT_EQ(FreeChild(*desk, name, folder, reserved)->Name(), expected) << name.toStdString();
    EXPECT_EQ(temp.read("desk/photo.jpg"), "x");
}

} // namespace
