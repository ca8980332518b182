// The folder queues against a server played in memory and real local folders: the
// commands of a whole tree, where a failure stops it, what reaches the local disk.
#include "FakeSession.h"
#include "QueueEventLog.h"
#include "support/TempRoot.h"
#include "support/Unprivileged.h"

#include "ftp/DeleteDirectory.h"
#include "ftp/DownloadDirectory.h"
#include "ftp/UploadDirectory.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Builds one Unix-style listing line whose first letter gives the kind of entry: line("d", "sub")
// starts with "drw-r--r--" and ends with "sub" and CRLF. The size is always 1234, whatever the
// matching file holds.
QString line(const char* type, const QString& name) {
    return QString(type) + "rw-r--r--    1 ftp      ftp          1234 Mar 02 10:00 " + name + "\r\n";
}

// A remote tree /t: file a.txt, link ln, folder sub holding b.jpg and c.jpg, and hidden entries.
FakeSession treeSession(const QString& current = "/") {
    // Listings and files are keyed by absolute path, so a folder's entries are found under its
    // full name. The entries ".", ".." and ".hidden" must not turn up in any command the tests
    // expect.
    FakeSession session(current);
    session.listings["/t"] = line("d", ".") + line("d", "..") + line("-", ".hidden") + line("-", "a.txt") +
                             line("l", "ln -> /etc") + line("d", "sub");
    session.listings["/t/sub"] = line("-", "b.jpg") + line("-", "c.jpg");
    session.files["/t/a.txt"] = "text";
    session.files["/t/sub/b.jpg"] = "bee";
    session.files["/t/sub/c.jpg"] = "sea";
    return session;
}

// Runs `folder` inside a plain queue, as the window does, and logs the queue's events.
QStringList runInQueue(FakeSession& session, const FTPSequencePtr& folder) {
    auto queue = FTPSequence::New<FTPQueue>();
    EventLog log(*queue);
    queue->Perform(folder);
    session.Run(queue);
    return log.lines;
}

TEST(DeleteDirectory, DeletesATreeDepthFirstAndComesBack) {
    FakeSession session = treeSession();
    const QStringList events = runInQueue(session, FTPSequence::New<DeleteDirectory>("/t"));
    // Files and links go first, then each subfolder is emptied and removed before its parent. The
    // link is deleted by name and never entered. The PWD that opens a folder matches the CWD that
    // closes it: /t for the inner one, / for the outer one.
    EXPECT_EQ(session.wire, (QStringList{"PWD", "CWD /t", "LIST", "DELE /t/a.txt", "DELE /t/ln", "PWD",
                                         "CWD /t/sub", "LIST", "DELE /t/sub/b.jpg", "DELE /t/sub/c.jpg",
                                         "RMD /t/sub", "CWD /t", "RMD /t", "CWD /"}));
    EXPECT_EQ(events, (QStringList{"DeleteSuccess /t folder", "OperationCompleted queue"}));
}

TEST(DeleteDirectory, TheFirstRefusalStopsEverythingAndReturnsToTheStart) {
    FakeSession session = treeSession("/home");
    // Refusals are keyed by the full command text, so this one hits b.jpg alone.
    session.refusals["DELE /t/sub/b.jpg"] = "550 Permission denied.";
    auto remove = FTPSequence::New<DeleteDirectory>("/t");
    // After the refusal a single CWD leads straight back to /home; the inner folder's own return
    // to /t is not sent.
    const QStringList events = runInQueue(session, remove);
    // c.jpg, already taken when b.jpg failed, is not sent; neither is any RMD.
    EXPECT_EQ(session.wire, (QStringList{"PWD", "CWD /t", "LIST", "DELE /t/a.txt", "DELE /t/ln", "PWD",
                                         "CWD /t/sub", "LIST", "DELE /t/sub/b.jpg", "CWD /home"}));
    // The same refusal is expected twice here, and no DeleteSuccess. Skipped names, in the hostile
    // listing test, give one line only.
    EXPECT_EQ(events, (QStringList{"ProtocolError 550 Permission denied.",
                                   "ProtocolError 550 Permission denied.", "OperationCompleted queue"}));
    EXPECT_TRUE(remove->Failed());
    EXPECT_EQ(std::get<FTPResponsePtr>(remove->Result())->Code(), 550);
}

TEST(DeleteDirectory, TheCurrentFolderItselfIsRemovedWithoutAReturn) {
    FakeSession session("/t");
    session.listings["/t"] = line("-", "a.txt");
    runInQueue(session, FTPSequence::New<DeleteDirectory>("/t"));
    // No CWD opens the run because the session is already in /t, and none closes it because /t is
    // gone by then.
    EXPECT_EQ(session.wire, (QStringList{"PWD", "LIST", "DELE /t/a.txt", "RMD /t"}));
}

TEST(DeleteDirectory, AHostileListingSendsNothingOutsideTheChosenFolder) {
    FakeSession session("/");
    // One name is absolute, one climbs out (/d/x/../.. is the root), and a/b stays below /d but is
    // refused too, as it holds a slash. Only "ok" may be deleted.
    session.listings["/d"] =
        line("-", "/victim-abs.txt") + line("d", "x/../..") + line("-", "a/b") + line("-", "ok");
    // Gives the climbing path a listing of its own, so that a walk that did enter it would find
    // root-file and show up on the wire.
    session.listings["/d/x/../.."] = line("-", "root-file");
    auto remove = FTPSequence::New<DeleteDirectory>("/d");
    const QStringList events = runInQueue(session, remove);
    EXPECT_EQ(session.wire, (QStringList{"PWD", "CWD /d", "LIST", "DELE /d/ok", "RMD /d", "CWD /"}));
    QStringList errors;
    for (const FTPResponsePtr& error : remove->Errors())
        errors << error->Text();
    // A skipped name does not stop the run, unlike a refusal: RMD /d is still sent. All three
    // names are kept in Errors, the folder ends failed, and the event carries just the first.
    EXPECT_EQ(errors, (QStringList{"Unsafe name skipped \"/victim-abs.txt\"",
                                   "Unsafe name skipped \"/d/x/../..\"", "Unsafe name skipped \"/d/a/b\""}));
    EXPECT_TRUE(remove->Failed());
    EXPECT_EQ(events, (QStringList{"ProtocolError Unsafe name skipped \"/victim-abs.txt\"",
                                   "OperationCompleted queue"}));
}

class DownloadTree : public testing::Test {
protected:
    TempRoot root;
    // Lists everything below the temporary root, hidden entries included, so that a file which
    // should not have been written is noticed. Cutting size() + 1 characters drops the root and
    // its slash. The sort is needed because the iterator promises no order.
    QStringList localFiles() const {
        QStringList found;
        QDirIterator it(root.path(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next().mid(root.path().size() + 1);
        found.sort();
        return found;
    }
};

TEST_F(DownloadTree, ReproducesTheVisibleFilesAndFoldersAndSkipsLinks) {
    FakeSession session = treeSession();
    const auto local = root.folder()->Child("copy");
    const QStringList events =
        runInQueue(session, FTPSequence::New<DownloadDirectory>("/t", local, TransferMode::ByExtension));
    EXPECT_EQ(localFiles(),
              (QStringList{"copy", "copy/a.txt", "copy/sub", "copy/sub/b.jpg", "copy/sub/c.jpg"}));
    EXPECT_EQ(root.read("copy/sub/c.jpg"), "sea");
    // RETR carries bare names, so each file relies on the CWD before it. Neither ln nor .hidden is
    // fetched.
    EXPECT_EQ(session.wire, (QStringList{"PWD", "CWD /t", "LIST", "RETR a.txt", "PWD", "CWD /t/sub", "LIST",
                                         "RETR b.jpg", "RETR c.jpg", "CWD /t", "CWD /"}));
    EXPECT_EQ(events, (QStringList{"FolderDownloaded /t", "OperationCompleted queue"}));
}

TEST_F(DownloadTree, AHostileNameWritesNothingOutsideTheChosenFolder) {
    FakeSession session("/");
    session.listings["/t"] = line("-", "a/../../evil") + line("d", "..x") + line("-", "good");
    // The fake server can serve the climbing path both as a folder and as a file, so an attempt to
    // follow it would succeed and be seen.
    session.listings["/t/a/../../evil"] = "";
    session.files["/t/a/../../evil"] = "evil";
    session.files["/t/good"] = "good";
    // The target lies two levels deep on purpose of the check: in/copy/a/../../evil comes out as
    // in/evil, still below the root, where localFiles would find it.
    auto download =
        FTPSequence::New<DownloadDirectory>("/t", root.folder()->Child("in/copy"), TransferMode::ByExtension);
    const QStringList events = runInQueue(session, download);
    EXPECT_EQ(localFiles(), (QStringList{"in", "in/copy", "in/copy/good"}));
    EXPECT_FALSE(session.wire.contains("RETR evil"));
    // The skipped entry is reported: the folder download ends failed.
    ASSERT_EQ(events.size(), 2);
    EXPECT_TRUE(events[0].startsWith("ProtocolError Unsafe name skipped")) << events[0].toStdString();
    EXPECT_TRUE(download->Failed());
}

TEST_F(DownloadTree, ALocalFolderThatCannotBeCreatedStopsTheDownload) {
    root.write("blocked", "a file where the folder should go");
    FakeSession session = treeSession();
    auto download =
        FTPSequence::New<DownloadDirectory>("/t", root.folder()->Child("blocked"), TransferMode::ByExtension);
    const QStringList events = runInQueue(session, download);
    // The local folder is made after PWD and before CWD, so when a file blocks its place the
    // server is not asked to list or send anything.
    EXPECT_EQ(session.wire, QStringList{"PWD"});
    ASSERT_FALSE(events.isEmpty());
    EXPECT_TRUE(events[0].startsWith("ProtocolError Cannot create local folder")) << events[0].toStdString();
    EXPECT_TRUE(download->Failed());
}

class UploadTree : public testing::Test {
protected:
    TempRoot root;
};

TEST_F(UploadTree, SendsTheVisibleReadableTreeAndSkipsLinks) {
    root.write("up/a.txt", "text");
    root.write("up/.hidden", "no");
    root.write("up/sub/b.jpg", "bee");
    // This link points back to its parent folder, so following it would walk up/sub without end.
    // The ASSERT matters: without the links on disk, the test would pass without having checked
    // them.
    ASSERT_EQ(::symlink("..", (root.path() + "/up/sub/loop").toLocal8Bit().constData()), 0);
    ASSERT_EQ(::symlink("a.txt", (root.path() + "/up/link.txt").toLocal8Bit().constData()), 0);
    FakeSession session("/");
    auto upload =
        FTPSequence::New<UploadDirectory>("up", root.folder()->Child("up"), TransferMode::ByExtension);
    const QStringList events = runInQueue(session, upload);
    // Each file is stored under a .part name and gets its real name through RNFR and RNTO only
    // after STOR. A leftover .part is deleted first. SIZE is expected for b.jpg but not for a.txt,
    // and no command names the links or .hidden.
    EXPECT_EQ(session.wire,
              (QStringList{"PWD", "MKD up", "CWD /up", "RNFR a.txt.vemarix.old", "DELE a.txt.vemarix.part",
                           "STOR a.txt.vemarix.part", "RNFR a.txt.vemarix.part", "RNTO a.txt", "PWD",
                           "MKD /up/sub", "CWD /up/sub", "RNFR b.jpg.vemarix.old", "DELE b.jpg.vemarix.part",
                           "STOR b.jpg.vemarix.part", "SIZE b.jpg.vemarix.part", "RNFR b.jpg.vemarix.part",
                           "RNTO b.jpg", "CWD /up", "CWD /"}));
    // The remote path is absolute although "up" was given: the starting folder / is joined with
    // it.
    EXPECT_EQ(upload->RemotePath(), "/up");
    EXPECT_EQ(events, (QStringList{"FolderUploaded /up", "OperationCompleted queue"}));
}

TEST_F(UploadTree, UnreadableEntriesAreLeftOut) {
    root.write("up/open.txt", "text");
    root.write("up/locked.txt", "secret");
    QDir().mkpath(root.path() + "/up/closed");
    root.write("up/closed/inner.txt", "inner");
    // Opens the path for a user other than the owner; the empty string stands for the root folder
    // itself. This has to come before "closed" is set to 0, because an ordinary user could then no
    // longer reach inner.txt.
    for (const char* path : {"", "/up", "/up/open.txt", "/up/closed/inner.txt"})
        ::chmod((root.path() + path).toLocal8Bit().constData(), 0755);
    ::chmod((root.path() + "/up/locked.txt").toLocal8Bit().constData(), 0);
    ::chmod((root.path() + "/up/closed").toLocal8Bit().constData(), 0);
    // Root reads everything: the walk runs where the permissions hold.
    const int wire = runUnprivileged([&] {
        // The whole walk and the comparison run inside the callback, and only 0 or 1 comes out, so
        // a failure does not tell which command differed. There is no MKD for "closed": inner.txt
        // is readable itself, but its folder is not.
        FakeSession session("/");
        session.Run(
            FTPSequence::New<UploadDirectory>("up", root.folder()->Child("up"), TransferMode::ByExtension));
        return session.wire == QStringList{"PWD",
                                           "MKD up",
                                           "CWD /up",
                                           "RNFR open.txt.vemarix.old",
                                           "DELE open.txt.vemarix.part",
                                           "STOR open.txt.vemarix.part",
                                           "RNFR open.txt.vemarix.part",
                                           "RNTO open.txt",
                                           "CWD /"}
                   ? 0
                   : 1;
    });
    EXPECT_EQ(wire, 0);
}

TEST_F(UploadTree, AnExistingRemoteFolderStopsItBeforeAnyFile) {
    root.write("up/a.txt", "text");
    FakeSession session("/");
    session.refusals["MKD up"] = "550 Exists";
    auto upload =
        FTPSequence::New<UploadDirectory>("up", root.folder()->Child("up"), TransferMode::ByExtension);
    const QStringList events = runInQueue(session, upload);
    // The refused MKD ends the upload at once. The session never left /, so no CWD is needed to
    // return.
    EXPECT_EQ(session.wire, (QStringList{"PWD", "MKD up"}));
    EXPECT_EQ(events, (QStringList{"ProtocolError 550 Exists", "ProtocolError 550 Exists",
                                   "OperationCompleted queue"}));
}

} // namespace
