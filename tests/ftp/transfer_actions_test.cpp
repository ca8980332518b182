// The download and upload actions as reply state machines: the commands they send for
// each run of replies, the transfer they hand to the socket, and what becomes of the
// local file.
#include "FakeSession.h"
#include "support/TempRoot.h"

#include "ftp/DownloadAction.h"
#include "ftp/FTPResponse.h"
#include "ftp/FTPTransfer.h"
#include "ftp/UploadAction.h"

#include <QDir>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <tuple>

namespace {

FTPTransferPtr transferOf(const FTPActionPtr& action) {
    return std::dynamic_pointer_cast<FTPTransfer>(action->LastCommand());
}

struct WireCase {
    const char* title;
    QString current;
    std::function<FTPActionPtr()> make;
    QMap<QString, QString> refusals;
    QStringList wire;
    bool failed;
    QMap<QString, QString> refusedOnce = {};
};

class TransferWire : public testing::TestWithParam<WireCase> {};

TEST_P(TransferWire, SendsTheCommandsOfItsReplies) {
    const WireCase& c = GetParam();
    FakeSession session(c.current);
    session.refusals = c.refusals;
    session.refusedOnce = c.refusedOnce;
    session.files["/pub/photo.jpg"] = QByteArray(40000, 'x');
    session.files["/pub/photo.jpg.vemarix.part"] = QByteArray(40000, 'x');
    const FTPActionPtr action = c.make();
    session.Run(action);
    EXPECT_EQ(session.wire, c.wire) << c.title;
    EXPECT_EQ(action->Failed(), c.failed) << c.title;
}

FTPActionPtr download(const QString& path, bool resume = false, qint64 offset = 0) {
    return std::make_shared<DownloadAction>(path, nullptr, TransferMode::ByExtension, resume, offset);
}
FTPActionPtr upload(const QString& path, bool resume = false) {
    return std::make_shared<UploadAction>(path, nullptr, QByteArray("data"), TransferMode::ByExtension,
                                          resume);
}

INSTANTIATE_TEST_SUITE_P(
    Download, TransferWire,
    testing::Values(WireCase{"into the file's folder and back",
                             "/home",
                             [] { return download("/pub/a.txt"); },
                             {},
                             {"CWD /pub", "RETR a.txt", "CWD /home"},
                             false},
                    WireCase{"resumed",
                             "/home",
                             [] { return download("/pub/a.txt", true, 1000); },
                             {},
                             {"CWD /pub", "TYPE A", "REST 1000", "RETR a.txt", "CWD /home"},
                             false},
                    WireCase{
                        "a bare name", "/home", [] { return download("a.txt"); }, {}, {"RETR a.txt"}, false},
                    WireCase{"a trailing slash on the folder",
                             "/pub/",
                             [] { return download("/pub/a.txt"); },
                             {},
                             {"RETR a.txt"},
                             false},
                    WireCase{"another letter case is another folder",
                             "/PUB",
                             [] { return download("/pub/a.txt"); },
                             {},
                             {"CWD /pub", "RETR a.txt", "CWD /PUB"},
                             false},
                    WireCase{"a path ending in a slash names its last part",
                             "/pub",
                             [] { return download("/pub/docs/"); },
                             {},
                             {"RETR docs"},
                             false},
                    WireCase{"a relative path",
                             "/home",
                             [] { return download("sub/a.txt"); },
                             {},
                             {"CWD /home/sub", "RETR a.txt", "CWD /home"},
                             false},
                    WireCase{"into memory from 0 still sends REST",
                             "/",
                             [] { return download("a.txt", true, 0); },
                             {},
                             {"TYPE A", "REST 0", "RETR a.txt"},
                             false},
                    WireCase{"offsets beyond 4 GiB",
                             "/",
                             [] { return download("big.iso", true, 5000000000LL); },
                             {},
                             {"TYPE I", "REST 5000000000", "RETR big.iso"},
                             false},
                    WireCase{"250 at the end of RETR fails, and the folder is restored",
                             "/home",
                             [] { return download("/pub/a.txt"); },
                             {{"RETR a.txt", "250 Done"}},
                             {"CWD /pub", "RETR a.txt", "CWD /home"},
                             true},
                    WireCase{"a refused REST returns and fails",
                             "/home",
                             [] { return download("/pub/a.txt", true, 5); },
                             {{"REST 5", "502 No"}},
                             {"CWD /pub", "TYPE A", "REST 5", "CWD /home"},
                             true},
                    WireCase{"a refused TYPE returns and fails",
                             "/home",
                             [] { return download("/pub/a.txt", true, 5); },
                             {{"TYPE A", "504 No"}},
                             {"CWD /pub", "TYPE A", "CWD /home"},
                             true},
                    WireCase{"a refused CWD fails at once",
                             "/home",
                             [] { return download("/pub/a.txt"); },
                             {{"CWD /pub", "550 No"}},
                             {"CWD /pub"},
                             true}));

// Every upload fills the final name's ".vemarix.part" and renames it onto the final name.
INSTANTIATE_TEST_SUITE_P(
    Upload, TransferWire,
    testing::Values(
        WireCase{"into the folder and back",
                 "/home",
                 [] { return upload("/pub/photo.jpg"); },
                 {},
                 {"CWD /pub", "STOR photo.jpg.vemarix.part", "RNFR photo.jpg.vemarix.part", "RNTO photo.jpg",
                  "CWD /home"},
                 false},
        WireCase{"a bare name",
                 "/home",
                 [] { return upload("photo.jpg"); },
                 {},
                 {"STOR photo.jpg.vemarix.part", "RNFR photo.jpg.vemarix.part", "RNTO photo.jpg"},
                 false},
        WireCase{"an accepted APPE resumes the temporary file",
                 "/home",
                 [] { return upload("/pub/photo.jpg", true); },
                 {},
                 {"CWD /pub", "APPE photo.jpg.vemarix.part", "RNFR photo.jpg.vemarix.part", "RNTO photo.jpg",
                  "CWD /home"},
                 false},
        WireCase{"a refused APPE resumes by SIZE, REST and STOR",
                 "/home",
                 [] { return upload("/pub/photo.jpg", true); },
                 {{"APPE photo.jpg.vemarix.part", "502 No"}},
                 {"CWD /pub", "APPE photo.jpg.vemarix.part", "SIZE photo.jpg.vemarix.part", "REST 40000",
                  "STOR photo.jpg.vemarix.part", "RNFR photo.jpg.vemarix.part", "RNTO photo.jpg",
                  "CWD /home"},
                 false},
        WireCase{"SIZE without a number fails before REST",
                 "/home",
                 [] { return upload("/pub/photo.jpg", true); },
                 {{"APPE photo.jpg.vemarix.part", "502 No"}, {"SIZE photo.jpg.vemarix.part", "213 unknown"}},
                 {"CWD /pub", "APPE photo.jpg.vemarix.part", "SIZE photo.jpg.vemarix.part", "CWD /home"},
                 true},
        WireCase{"a refused CWD names the whole path and does not return",
                 "/home",
                 [] { return upload("/pub/photo.jpg"); },
                 {{"CWD /pub", "550 No"}},
                 {"CWD /pub", "STOR /pub/photo.jpg.vemarix.part", "RNFR /pub/photo.jpg.vemarix.part",
                  "RNTO /pub/photo.jpg"},
                 false},
        WireCase{"250 at the end of STOR fails, and the temporary file goes",
                 "/home",
                 [] { return upload("/pub/photo.jpg"); },
                 {{"STOR photo.jpg.vemarix.part", "250 Done"}},
                 {"CWD /pub", "STOR photo.jpg.vemarix.part", "DELE photo.jpg.vemarix.part", "CWD /home"},
                 true},
        WireCase{"250 at the end of APPE starts the resume by REST",
                 "/pub",
                 [] { return upload("photo.jpg", true); },
                 {{"APPE photo.jpg.vemarix.part", "250 Done"}},
                 {"APPE photo.jpg.vemarix.part", "SIZE photo.jpg.vemarix.part", "REST 40000",
                  "STOR photo.jpg.vemarix.part", "RNFR photo.jpg.vemarix.part", "RNTO photo.jpg"},
                 false},
        WireCase{"a rename refused onto the existing file: it goes, and the rename is made again",
                 "/pub",
                 [] { return upload("photo.jpg"); },
                 {},
                 {"STOR photo.jpg.vemarix.part", "RNFR photo.jpg.vemarix.part", "RNTO photo.jpg",
                  "DELE photo.jpg", "RNFR photo.jpg.vemarix.part", "RNTO photo.jpg"},
                 false,
                 {{"RNTO photo.jpg", "553 File exists"}}},
        WireCase{"renames refused: the temporary file goes and the file goes to its final name",
                 "/pub",
                 [] { return upload("photo.jpg"); },
                 {{"RNFR photo.jpg.vemarix.part", "502 No"}},
                 {"STOR photo.jpg.vemarix.part", "RNFR photo.jpg.vemarix.part", "DELE photo.jpg.vemarix.part",
                  "STOR photo.jpg"},
                 false},
        WireCase{"a rename refused whatever is deleted: the upload fails, its temporary file kept",
                 "/pub",
                 [] { return upload("photo.jpg"); },
                 {{"RNTO photo.jpg", "553 No"}},
                 {"STOR photo.jpg.vemarix.part", "RNFR photo.jpg.vemarix.part", "RNTO photo.jpg",
                  "DELE photo.jpg", "RNFR photo.jpg.vemarix.part", "RNTO photo.jpg"},
                 true},
        WireCase{"a rename refused and the existing file kept: the temporary file goes",
                 "/pub",
                 [] { return upload("photo.jpg"); },
                 {{"RNTO photo.jpg", "553 No"}, {"DELE photo.jpg", "550 Permission denied"}},
                 {"STOR photo.jpg.vemarix.part", "RNFR photo.jpg.vemarix.part", "RNTO photo.jpg",
                  "DELE photo.jpg", "DELE photo.jpg.vemarix.part"},
                 true},
        WireCase{"a rename refused for now is made once more, then the upload fails, deleting nothing",
                 "/pub",
                 [] { return upload("photo.jpg"); },
                 {{"RNTO photo.jpg", "451 Rename failed, try later"}},
                 {"STOR photo.jpg.vemarix.part", "RNFR photo.jpg.vemarix.part", "RNTO photo.jpg",
                  "RNFR photo.jpg.vemarix.part", "RNTO photo.jpg"},
                 true},
        WireCase{"the temporary file refused for good before its transfer began: the final name",
                 "/pub",
                 [] { return upload("photo.jpg"); },
                 {{"STOR photo.jpg.vemarix.part", "553 Could not create file."}},
                 {"STOR photo.jpg.vemarix.part", "STOR photo.jpg"},
                 false},
        WireCase{"a store refused for now fails, deleting nothing",
                 "/pub",
                 [] { return upload("photo.jpg"); },
                 {{"STOR photo.jpg.vemarix.part", "450 Busy"}},
                 {"STOR photo.jpg.vemarix.part"},
                 true},
        WireCase{"a refused store in place fails",
                 "/pub",
                 [] { return upload("photo.jpg"); },
                 {{"RNFR photo.jpg.vemarix.part", "502 No"}, {"STOR photo.jpg", "553 No"}},
                 {"STOR photo.jpg.vemarix.part", "RNFR photo.jpg.vemarix.part", "DELE photo.jpg.vemarix.part",
                  "STOR photo.jpg"},
                 true}));

// A server that refused a rename gets the session's later uploads under their final names.
TEST(UploadAction, AfterRefusedRenamesTheSessionStoresInPlace) {
    FakeSession session("/pub");
    session.refusals["RNFR a.jpg.vemarix.part"] = "550 Not enough privileges";
    session.Run(upload("a.jpg"));
    EXPECT_TRUE(session.status.RenamesRefused());
    session.wire.clear();
    const FTPActionPtr second = upload("b.jpg");
    session.Run(second);
    EXPECT_EQ(session.wire, QStringList{"STOR b.jpg"});
    EXPECT_FALSE(second->Failed());
    EXPECT_TRUE(second->Leftovers().empty());
}

// What an upload dropped where it stands, the command it stands at not carried out, leaves to
// take away.
TEST(UploadAction, LeftoversTakeAwayTheTemporaryFileOrPutItInPlace) {
    const auto text = [](const FTPActionPtr& action) {
        QStringList lines;
        for (const FTPCommandPtr& command : action->Leftovers())
            lines << command->Text();
        return lines;
    };
    struct Case {
        const char* pending; // the command the upload stands at
        int time;            // its first or second coming
        bool begun;          // a transfer the server has begun
        QStringList leftovers;
    };
    const QString part = "DELE /pub/photo.jpg.vemarix.part";
    const Case cases[] = {
        {"CWD /pub", 1, false, {}},
        // Nothing written yet: a temporary file there is another transfer's.
        {"STOR photo.jpg.vemarix.part", 1, false, {}},
        {"STOR photo.jpg.vemarix.part", 1, true, {part}},
        {"RNTO photo.jpg", 1, false, {part}},
        // The earlier version is still there.
        {"DELE photo.jpg", 1, false, {part}},
        // Deleted: the temporary file takes its place.
        {"RNFR photo.jpg.vemarix.part",
         2,
         false,
         {"RNFR /pub/photo.jpg.vemarix.part", "RNTO /pub/photo.jpg"}},
        {"RNTO photo.jpg", 2, false, {"RNFR /pub/photo.jpg.vemarix.part", "RNTO /pub/photo.jpg"}},
        {"CWD /home", 1, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pending) + (c.time == 2 ? " again" : ""));
        FTPStatus status;
        status.SetCurrentDirectory("/home");
        const FTPActionPtr action = upload("/pub/photo.jpg");
        FTPStep step = action->GetCommand(status);
        int seen = 0;
        // RNTO is refused: the way through the deletion of the existing file.
        while (step.Sends() && !(step.command->Text() == c.pending && ++seen == c.time)) {
            const QString sent = step.command->Text();
            if (sent.startsWith("CWD")) status.SetCurrentDirectory(step.command->Parameter());
            const char* reply = sent.startsWith("CWD")    ? "250 OK"
                                : sent.startsWith("STOR") ? "226 Done"
                                : sent.startsWith("RNFR") ? "350 Ready"
                                : sent.startsWith("RNTO") ? "553 Exists"
                                                          : "250 OK";
            step = action->ProcessResponse(status, std::make_shared<FTPResponse>(QString(reply)));
        }
        ASSERT_TRUE(step.Sends());
        if (c.begun) std::dynamic_pointer_cast<FTPTransfer>(step.command)->SetBegun();
        EXPECT_EQ(text(action), c.leftovers);
    }
}

TEST(TransferActions, AFailureIsReportedWithTheRefusalNotWithTheReplyToTheWayBack) {
    const std::tuple<std::function<FTPActionPtr()>, const char*, const char*> cases[] = {
        {[] { return download("/pub/a.txt"); }, "RETR a.txt", "550 Refused"},
        {[] { return upload("/pub/photo.jpg"); }, "STOR photo.jpg.vemarix.part", "452 Refused"},
        {[] { return upload("/pub/photo.jpg"); }, "RNTO photo.jpg", "450 Refused"},
    };
    for (const auto& [make, refused, reply] : cases) {
        SCOPED_TRACE(refused);
        FakeSession session("/home");
        session.refusals[refused] = reply;
        const FTPActionPtr action = make();
        session.Run(action);
        EXPECT_EQ(session.wire.last(), "CWD /home");
        EXPECT_TRUE(action->Failed());
        ASSERT_TRUE(action->LastResponse());
        EXPECT_TRUE(action->LastResponse()->Text().startsWith(reply))
            << action->LastResponse()->Text().toStdString();
    }
}

TEST(DownloadAction, TheModeFollowsTheRemoteNameUnlessTheCallerChooses) {
    EXPECT_TRUE(DownloadAction("/pub/notes.txt", nullptr, TransferMode::ByExtension, false, 0).IsText());
    EXPECT_FALSE(DownloadAction("/pub/photo.jpg", nullptr, TransferMode::ByExtension, false, 0).IsText());
    EXPECT_TRUE(DownloadAction("/pub/photo.jpg", nullptr, TransferMode::Text, false, 0).IsText());
    EXPECT_FALSE(DownloadAction("/pub/notes.txt", nullptr, TransferMode::Binary, false, 0).IsText());
}

TEST(UploadAction, TheModeFollowsTheLocalNameAndMemoryIsBinary) {
    auto file = [](const char* name) { return fw::FolderItem::FromPath(QString("/tmp/") + name); };
    EXPECT_TRUE(UploadAction("/pub/x", file("index.html"), {}, TransferMode::ByExtension, false).IsText());
    EXPECT_FALSE(
        UploadAction("/pub/x.html", file("photo.jpg"), {}, TransferMode::ByExtension, false).IsText());
    EXPECT_FALSE(UploadAction("/pub/x.html", nullptr, "data", TransferMode::ByExtension, false).IsText());
    EXPECT_TRUE(UploadAction("/pub/x", nullptr, "data", TransferMode::Text, false).IsText());
}

TEST(UploadAction, TheStatusTextNamesTheLocalFile) {
    TempRoot root;
    const auto local = fw::FolderItem::FromPath(root.write("IMG_1.jpg", "jpeg"));
    auto action =
        std::make_shared<UploadAction>("/pub/a.jpg", local, QByteArray(), TransferMode::ByExtension, false);
    FTPStatus status;
    status.SetCurrentDirectory("/pub");
    const FTPStep first = action->GetCommand(status);
    EXPECT_EQ(first.command->Text(), "STOR a.jpg.vemarix.part");
    EXPECT_EQ(first.statusText, "Transferring \"IMG_1.jpg\"");
    EXPECT_EQ(action->Task(), "Uploading File...");
}

TEST(UploadAction, ResumingByRestSendsFromTheServersSize) {
    TempRoot root;
    const auto local = fw::FolderItem::FromPath(root.write("photo.jpg", QByteArray(50000, 'p')));
    FakeSession session("/pub");
    session.files["/pub/photo.jpg.vemarix.part"] = QByteArray(40000, 'p');
    session.refusals["APPE photo.jpg.vemarix.part"] = "502 No";
    auto action = std::make_shared<UploadAction>("/pub/photo.jpg", local, QByteArray(),
                                                 TransferMode::ByExtension, true);
    session.Run(action);
    ASSERT_EQ(session.wire.value(3), "STOR photo.jpg.vemarix.part");
    const auto stor = std::dynamic_pointer_cast<FTPTransfer>(session.sent[3]);
    ASSERT_TRUE(stor);
    EXPECT_EQ(stor->Command(), "STOR");
    EXPECT_EQ(stor->Offset(), 40000);
    EXPECT_TRUE(stor->Upload());
    EXPECT_EQ(stor->File(), local);
}

TEST(UploadAction, AnUnreadableLocalFileFailsBeforeAnythingIsSent) {
    TempRoot root;
    for (const QString& path : {root.path() + "/missing.jpg", root.path()}) {
        auto action = std::make_shared<UploadAction>("/pub/a.jpg", fw::FolderItem::FromPath(path),
                                                     QByteArray(), TransferMode::ByExtension, false);
        FakeSession session("/home");
        session.Run(action);
        EXPECT_TRUE(session.wire.isEmpty()) << path.toStdString();
        EXPECT_TRUE(action->Failed());
        ASSERT_TRUE(action->LastResponse());
        EXPECT_EQ(action->LastResponse()->Code(), 0);
        EXPECT_TRUE(action->LastResponse()->Message().contains(path))
            << action->LastResponse()->Message().toStdString();
    }
}

// The local side of downloads: the user's file is replaced only by complete data.
class DownloadFile : public testing::Test {
protected:
    TempRoot root;
    QStringList folderContents() const { return QDir(root.path()).entryList(QDir::Files | QDir::Hidden); }
};

TEST_F(DownloadFile, AFreshDownloadReplacesTheFileOnlyWhenItSucceeded) {
    const auto target = fw::FolderItem::FromPath(root.write("a.jpg", "old content"));
    FakeSession session("/pub");
    session.files["/pub/a.jpg"] = "new content";
    auto action = std::make_shared<DownloadAction>("a.jpg", target, TransferMode::ByExtension, false, 0);
    session.Run(action);
    EXPECT_FALSE(action->Failed());
    EXPECT_NE(transferOf(action)->File()->Path(), target->Path()); // the data went elsewhere first
    EXPECT_EQ(root.read("a.jpg"), "new content");
    EXPECT_EQ(folderContents(), QStringList{"a.jpg"});
}

TEST_F(DownloadFile, ANewFileGetsTheDefaultModeAndAReplacedFileKeepsItsOwn) {
    const mode_t mask = umask(027);
    const auto mode = [&](const char* name) {
        return std::filesystem::status(root.folder()->Child(name)->Path()).permissions() &
               std::filesystem::perms::mask;
    };
    const auto fresh = root.folder()->Child("new.jpg");
    const auto kept = fw::FolderItem::FromPath(root.write("kept.jpg", "old"));
    std::filesystem::permissions(kept->Path(), std::filesystem::perms(0604));
    FakeSession session("/pub");
    session.files["/pub/new.jpg"] = session.files["/pub/kept.jpg"] = "new content";
    for (const auto& target : {fresh, kept}) {
        auto action =
            std::make_shared<DownloadAction>(target->Name(), target, TransferMode::ByExtension, false, 0);
        session.Run(action);
        EXPECT_FALSE(action->Failed());
    }
    umask(mask);
    EXPECT_EQ(mode("new.jpg"), std::filesystem::perms(0640));
    EXPECT_EQ(mode("kept.jpg"), std::filesystem::perms(0604));
    EXPECT_EQ(root.read("kept.jpg"), "new content");
}

TEST_F(DownloadFile, AFailedDownloadLeavesTheFileAndNoTraces) {
    const auto target = fw::FolderItem::FromPath(root.write("a.jpg", "old content"));
    FakeSession session("/pub");
    session.files["/pub/a.jpg"] = "partial";
    session.refusals["RETR a.jpg"] = "426 Connection closed; transfer aborted.";
    auto action = std::make_shared<DownloadAction>("a.jpg", target, TransferMode::ByExtension, false, 0);
    session.Run(action);
    EXPECT_TRUE(action->Failed());
    EXPECT_EQ(root.read("a.jpg"), "old content");
    EXPECT_EQ(folderContents(), QStringList{"a.jpg"});
}

TEST_F(DownloadFile, ADroppedDownloadRemovesItsPartialData) {
    const auto target = root.folder()->Child("a.jpg"); // never existed
    {
        auto action = std::make_shared<DownloadAction>("a.jpg", target, TransferMode::ByExtension, false, 0);
        FTPStatus status;
        const auto retr = std::dynamic_pointer_cast<FTPTransfer>(action->GetCommand(status).command);
        ASSERT_TRUE(retr && retr->UsingFile());
        EXPECT_TRUE(retr->File()->Exists());
    } // an abort or a lost connection lets go of the action
    EXPECT_TRUE(folderContents().isEmpty());
}

TEST_F(DownloadFile, AResumedDownloadAppendsToTheFileItself) {
    const auto target = fw::FolderItem::FromPath(root.write("a.bin", "0123"));
    FakeSession session("/pub");
    session.files["/pub/a.bin"] = "4567";
    auto action =
        std::make_shared<DownloadAction>("a.bin", target, TransferMode::ByExtension, true, target->Length());
    session.Run(action);
    EXPECT_EQ(session.wire, (QStringList{"TYPE I", "REST 4", "RETR a.bin"}));
    EXPECT_EQ(transferOf(action)->File()->Path(), target->Path());
    EXPECT_EQ(root.read("a.bin"), "01234567");
}

TEST_F(DownloadFile, ALocalFileThatCannotBeWrittenFailsBeforeAnythingIsSent) {
    for (const QString& path : {root.path() + "/missing/a.jpg", root.path()}) {
        for (bool resume : {false, true}) {
            auto action = std::make_shared<DownloadAction>("/pub/a.jpg", fw::FolderItem::FromPath(path),
                                                           TransferMode::ByExtension, resume, 0);
            FakeSession session("/home");
            session.Run(action);
            EXPECT_TRUE(session.wire.isEmpty()) << path.toStdString();
            EXPECT_TRUE(action->Failed());
            ASSERT_TRUE(action->LastResponse());
            EXPECT_TRUE(action->LastResponse()->Message().contains(path));
        }
    }
}

} // namespace
