// Transfers, queues and folder trees through the FTP socket against real servers started
// by the tests (pyftpdlib, vsftpd) and the scripted server for exact bytes on the wire.
#include "Noise.h"
#include "SessionRecorder.h"
#include "TestServer.h"

#include "ftp/FTPListing.h"
#include "ftp/FTPQueue.h"
#include "ftp/FTPResponse.h"
#include "ftp/FTPSocket.h"
#include "peers/FTPPeer.h"
#include "support/EventWait.h"
#include "support/TempRoot.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// An unreadable file gives a marker instead of empty bytes, so a missing file cannot pass for the
// empty one that the size 0 case expects.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QString sha256(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The files and folders below `folder`, relative, sorted.
QStringList tree(const QString& folder) {
    // Hidden entries are listed so that a leftover dot file shows up. Links to folders are listed
    // but not entered, as the iterator is not told to follow them.
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    // The prefix cut is the folder's length plus its slash: with `folder` "/r", "/r/sub/b.bin"
    // becomes "sub/b.bin". A trailing slash in `folder` would cost each name its first character.
    while (it.hasNext())
        found << it.next().mid(folder.size() + 1);
    // QDirIterator promises no order, and the callers compare whole lists.
    found.sort();
    return found;
}

// The fixture for one FTP session against one server. A test fills the folders, brings the server
// up with `start` or by setting `peer` itself, then passes each operation to `run` and checks the
// recorded events, the files on disk and the commands the peer received.
class Transfers : public testing::Test, protected ServerSession {
protected:
    // Null until a test starts its server, so TearDown checks it before asking for the commands.
    std::unique_ptr<FTPPeer> peer;

    void TearDown() override {
        if (HasFailure())
            std::fprintf(stderr, "events:\n  %s\nwire:\n  %s\n", qPrintable(record.events.join("\n  ")),
                         peer ? qPrintable(peer->commands().join("\n  ")) : "");
    }

    // Installs the handlers that turn socket events into lines of text. The tests look for these
    // exact strings with `record.saw`, so a change of wording here must be made there too.
    void SetUp() override {
        QDir().mkpath(root);
        QDir().mkpath(work);
        QDir().mkpath(local);
        ::chmod(root.toLocal8Bit().constData(), 0755);
        FTPEvents& e = socket.Events;
        e.FileComplete = [this](const QString& path, const fw::FolderItemPtr&, const QByteArray&, bool,
                                bool text, bool upload, bool resumed) {
            // A resumed binary download gives "FileComplete /big.bin down resumed"; a text one
            // puts " text" before " resumed". Passing all four strings to one `arg` call keeps a
            // percent sign in the path from being taken for a placeholder.
            record.events << QString("FileComplete %1 %2%3%4")
                                 .arg(path, upload ? "up" : "down", text ? " text" : "",
                                      resumed ? " resumed" : "");
        };
        e.QueueCompleted = [this](const FTPQueuePtr&) { record.events << "QueueCompleted"; };
        e.DirectoryComplete = [this](const QString& path, const fw::FolderItemPtr&, bool, bool, bool upload) {
            record.events << QString("DirectoryComplete %1 %2").arg(path, upload ? "up" : "down");
        };
    }

    // True only once the login has succeeded. It is false when the server did not start, the
    // connection failed or the login was refused, so tests assert it before any operation.
    bool start(const QString& server) {
        peer = server == "vsftpd" ? FTPPeer::Vsftpd(root, work, true) : FTPPeer::Pyftpdlib(root, work);
        if (!peer) return false;
        const QString user = server == "vsftpd" ? QString() : QString("user");
        socket.Login("127.0.0.1", peer->port(), user, "secret");
        // The login counts as an operation, so the first completion ends the wait. A TCPError ends
        // it as well, which spares a failed connection the whole waiting time.
        return waitFor([&] { return record.operationsCompleted > 0 || record.saw("TCPError"); }) &&
               socket.LoggedIn();
    }

    // Starts an operation and waits for its OperationCompleted.
    bool run(const std::function<void()>& operation) {
        // Read before the operation starts, because the counter keeps growing over the session and
        // the operation might complete before the wait begins.
        const int before = record.operationsCompleted;
        operation();
        // An error or a time-out only ends the wait; the result is true only if the counter moved.
        // An operation that fails but completes still gives true, so the tests check `lastError`
        // or the queue's errors separately.
        return waitFor(
                   [&] {
                       return record.operationsCompleted > before || record.saw("TCPError") ||
                              record.saw("TimedOut");
                   },
                   60000) &&
               record.operationsCompleted > before;
    }
    // The caller keeps its own pointer to the queue and can read the errors from it after the end.
    bool run(const std::shared_ptr<FTPQueue>& queue) {
        return run([&] { socket.Perform(FTPSequencePtr(queue)); });
    }

    // The file need not exist yet: downloads use this for their targets as well as uploads for
    // their sources.
    fw::FolderItemPtr localFile(const QString& name) const {
        return fw::FolderItem::FromPath(local + "/" + name);
    }
    // Creates the parent folders and replaces earlier content. The file is closed on return, so a
    // server or the socket can read all of it afterwards.
    QString write(const QString& path, const QByteArray& bytes) const {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }
};

// Each test of this fixture runs once per server name, which it hands to `start` through GetParam.
class EachServer : public Transfers, public testing::WithParamInterface<QString> {};

TEST_P(EachServer, FilesOfEverySizeTravelByteIdenticalBothWays) {
    QDir().mkpath(root + "/up");
    ::chmod((root + "/up").toLocal8Bit().constData(), 0777);
    ASSERT_TRUE(start(GetParam()));
    // The sizes sit around the 102400-byte block: nothing, one byte, exactly one block, one byte
    // more, then two full blocks and 45200 bytes, and last 20 MiB.
    const QList<qint64> sizes{0, 1, 102400, 102401, 250000, 20 * 1024 * 1024};
    // Both queues below use bare names, which the server resolves against this folder. The
    // commands checked on the wire carry bare names for the same reason.
    ASSERT_TRUE(run([&] { socket.ChangeDirectory("/up"); }));

    auto uploads = FTPSequence::New<FTPQueue>();
    for (qint64 size : sizes) {
        const QString name = QString("f%1.bin").arg(size);
        // The size also seeds the noise, so the expected content of each file can be made again
        // from its size alone.
        write(local + "/" + name, noise(size, quint32(size)));
        uploads->UploadFile(localFile(name), name, TransferMode::Binary);
    }
    ASSERT_TRUE(run(uploads));
    // `run` only tells that the queue ended; a file that failed inside it shows up here.
    EXPECT_FALSE(uploads->HasErrors());

    auto downloads = FTPSequence::New<FTPQueue>();
    for (qint64 size : sizes)
        downloads->DownloadFile(QString("f%1.bin").arg(size), localFile(QString("back%1.bin").arg(size)),
                                TransferMode::Binary);
    ASSERT_TRUE(run(downloads));
    EXPECT_FALSE(downloads->HasErrors());

    for (qint64 size : sizes) {
        SCOPED_TRACE(size);
        // The source's hash is compared with the server's copy and with the copy that came back,
        // so a fault in either direction shows on its own line. Hashes also keep a mismatch of 20
        // MiB printable.
        const QString sent = sha256(fileBytes(QString("%1/f%2.bin").arg(local).arg(size)));
        EXPECT_EQ(sha256(fileBytes(QString("%1/up/f%2.bin").arg(root).arg(size))), sent);
        EXPECT_EQ(sha256(fileBytes(QString("%1/back%2.bin").arg(local).arg(size))), sent);
    }
    // The wire: binary type once, PASV before every transfer, SIZE before RETR, and after a
    // store only.
    const QStringList wire = peer->commands();
    const qsizetype firstStor = wire.indexOf(QRegularExpression("^STOR .*"));
    // Guards the slice below, which starts two commands before the store, and stops the test if
    // there was no STOR at all.
    ASSERT_GT(firstStor, 2);
    // The list of sizes starts with 0, so the first store is that of f0.bin, under its temporary
    // name.
    EXPECT_EQ(wire.mid(firstStor - 2, 3), (QStringList{"TYPE I", "PASV", "STOR f0.bin.vemarix.part"}));
    // The size is asked for after the store and before the rename, so the final name is touched
    // only once the stored length is known.
    EXPECT_EQ(wire.mid(firstStor + 1, 3),
              (QStringList{"SIZE f0.bin.vemarix.part", "RNFR f0.bin.vemarix.part", "RNTO f0.bin"}));
    EXPECT_TRUE(QDir(root + "/up").entryList({"*.part"}, QDir::Files).isEmpty());
    // The type holds for the whole session: twelve transfers in two queues share one command.
    EXPECT_EQ(wire.count("TYPE I"), 1);
    for (qsizetype i = 0; i < wire.size(); ++i) {
        // Everything after the first space: "STOR f0.bin.vemarix.part" gives
        // "f0.bin.vemarix.part".
        const QString name = wire[i].section(' ', 1);
        if (wire[i].startsWith("STOR")) {
            EXPECT_EQ(wire[i - 1], "PASV");
            // `contains` has to come first: for an absent command `indexOf` gives -1, which is
            // below every index and would look like a SIZE sent too early.
            EXPECT_FALSE(wire.contains("SIZE " + name) && wire.indexOf("SIZE " + name) < i)
                << name.toStdString();
        }
        if (wire[i].startsWith("RETR")) {
            // The two commands just before the RETR, in order: the size of that same file, then
            // the passive data connection.
            EXPECT_EQ(wire.mid(i - 2, 2), (QStringList{"SIZE " + name, "PASV"}));
        }
    }
    EXPECT_FALSE(record.saw("ProtocolError"));
}

TEST_P(EachServer, AnInterruptedDownloadResumesWithRest) {
    const QByteArray whole = noise(300000, 7);
    write(root + "/big.bin", whole);
    // The local file holds a true prefix, so 176543 of the 300000 bytes are left to fetch.
    write(local + "/big.bin", whole.left(123457)); // what an earlier, cut-off download left
    ASSERT_TRUE(start(GetParam()));
    ASSERT_TRUE(run([&] { socket.ResumeDownload("/big.bin", localFile("big.bin"), TransferMode::Binary); }));
    EXPECT_EQ(sha256(fileBytes(local + "/big.bin")), sha256(whole));
    // The hash alone would also match after a full download from the start; the offset, equal to
    // the local size, shows that only the rest was asked for.
    EXPECT_TRUE(peer->commands().contains("REST 123457"));
    EXPECT_TRUE(record.saw("FileComplete /big.bin down resumed"));
}

TEST_P(EachServer, ActiveModeCarriesFilesBothWays) {
    QDir().mkpath(root + "/up");
    ::chmod((root + "/up").toLocal8Bit().constData(), 0777);
    write(local + "/a.bin", noise(250000, 5));
    // Set before the login, so that no data connection of this session is passive.
    socket.SetPassive(false);
    ASSERT_TRUE(start(GetParam()));
    ASSERT_TRUE(run([&] { socket.UploadFile(localFile("a.bin"), "/up/a.bin", TransferMode::Binary); }));
    ASSERT_TRUE(run([&] { socket.DownloadFile("/up/a.bin", localFile("back.bin"), TransferMode::Binary); }));
    // The same size and seed give the same bytes again, so the original need not be kept.
    EXPECT_EQ(sha256(fileBytes(root + "/up/a.bin")), sha256(noise(250000, 5)));
    EXPECT_EQ(sha256(fileBytes(local + "/back.bin")), sha256(noise(250000, 5)));
    EXPECT_FALSE(peer->commands().contains("PASV"));
}

TEST_P(EachServer, AResumedUploadAppendsWhatTheServerLacks) {
    const QByteArray whole = noise(250000, 11);
    QDir().mkpath(root + "/up");
    ::chmod((root + "/up").toLocal8Bit().constData(), 0777);
    // What a cut upload left: its temporary file.
    write(root + "/up/part.bin.vemarix.part", whole.left(60000));
    ::chmod((root + "/up/part.bin.vemarix.part").toLocal8Bit().constData(), 0666);
    // The server holds the first 60000 of 250000 bytes, so 190000 are left to append. Appending
    // the whole file or starting at a wrong offset would change the hash.
    write(local + "/part.bin", whole);
    ASSERT_TRUE(start(GetParam()));
    ASSERT_TRUE(
        run([&] { socket.ResumeUpload(localFile("part.bin"), "/up", "part.bin", TransferMode::Binary); }));
    EXPECT_EQ(sha256(fileBytes(root + "/up/part.bin")), sha256(whole));
    // The temporary file has become the final one by a rename; a copy left beside it would fail
    // here.
    EXPECT_FALSE(QFileInfo::exists(root + "/up/part.bin.vemarix.part"));
    EXPECT_TRUE(peer->commands().contains("APPE part.bin.vemarix.part"));
    EXPECT_TRUE(record.saw("FileComplete /up/part.bin up resumed"));
}

INSTANTIATE_TEST_SUITE_P(Servers, EachServer, testing::Values(QString("pyftpdlib"), QString("vsftpd")),
                         [](const testing::TestParamInfo<QString>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names; both server names fit as they are.
                             return info.param.toStdString();
                         });

TEST_F(Transfers, AResumedUploadWhoseAppendIsRefusedSendsTheRestFromTheServersSize) {
    const QByteArray whole = noise(300000, 9);
    write(root + "/part.bin.vemarix.part", whole.left(100000));
    // Started here and not through `start`, which has no way to pass the permissions.
    peer = FTPPeer::Pyftpdlib(root, work, {}, {}, "elrdfmwMT"); // may write, may not append
    ASSERT_TRUE(peer);
    socket.Login("127.0.0.1", peer->port(), "user", "secret");
    ASSERT_TRUE(waitFor([&] { return record.operationsCompleted > 0; }) && socket.LoggedIn());
    write(local + "/part.bin", whole);
    ASSERT_TRUE(run([&] { socket.ResumeUpload(localFile("part.bin"), "/part.bin", TransferMode::Binary); }));
    EXPECT_EQ(sha256(fileBytes(root + "/part.bin")), sha256(whole));
    const QStringList wire = peer->commands();
    // The append must be tried first. Its refusal then leads to a fresh SIZE, and the 100000 bytes
    // reported there become the offset of the REST, so only the remaining 200000 have to be sent.
    const qsizetype appe = wire.indexOf("APPE part.bin.vemarix.part");
    ASSERT_GE(appe, 0);
    EXPECT_EQ(wire.mid(appe + 1, 2), (QStringList{"SIZE part.bin.vemarix.part", "REST 100000"}));
    // Also fails when no STOR was sent, since `indexOf` then gives -1 and `appe` is at least 0.
    EXPECT_GT(wire.indexOf("STOR part.bin.vemarix.part"), appe);
    EXPECT_TRUE(record.saw("FileComplete /part.bin up resumed"));
}

TEST_F(Transfers, AFullDiskFailsTheDownloadAndTheSessionGoesOn) {
    write(root + "/big.bin", noise(600000, 3));
    ASSERT_TRUE(start("pyftpdlib"));
    // /dev/full takes the file open and refuses every write as a full disk does.
    ASSERT_TRUE(run([&] {
        socket.ResumeDownload("/big.bin", fw::FolderItem::FromPath("/dev/full"), TransferMode::Binary);
    }));
    ASSERT_TRUE(record.lastError);
    // The failure is a local one, so there is no reply code from the server to report, unlike the
    // 550 of a refused store.
    EXPECT_EQ(record.lastError->Code(), 0);
    EXPECT_EQ(record.lastError->Message(), "Cannot write local file \"/dev/full\"");
    EXPECT_FALSE(record.saw("FileComplete"));
    // A listing needs the control connection in step and a new data connection, so it shows that
    // the failed download left neither blocked.
    ASSERT_TRUE(run([&] { socket.ListFiles(false); }));
    EXPECT_TRUE(record.saw("ListReceived / false"));
}

TEST_F(Transfers, AnAbortedDownloadLeavesTheLocalFileAsItWas) {
    // The 400000 bytes are pasted into the JSON as they are, which works because the letter d
    // needs no escaping.
    const QByteArray script = R"({"replies": {"RETR": {"pre": "150 Here\r\n", "data": ")" +
                              QByteArray(400000, 'd') + R"(", "final": "226 Done\r\n"}}})";
    peer = FTPPeer::Scripted(script, work);
    ASSERT_TRUE(peer);
    socket.Login("127.0.0.1", peer->port(), "user", "secret");
    ASSERT_TRUE(waitFor([&] { return record.operationsCompleted > 0; }) && socket.LoggedIn());
    write(local + "/a.bin", "old");
    bool aborted = false;
    socket.Events.TransferProgress = [&](double, double, double) {
        // Progress may be reported more than once, but the abort must be asked for only once.
        if (!aborted) socket.Abort();
        aborted = true;
    };
    auto queue = FTPSequence::New<FTPQueue>(); // held here, as the window holds its queue
    queue->DownloadFile("a.bin", localFile("a.bin"), TransferMode::Binary);
    // Not passed to `run`, because the end awaited here is AbortSuccess and not a completed
    // operation.
    socket.Perform(FTPSequencePtr(queue));
    ASSERT_TRUE(waitFor([&] { return record.saw("AbortSuccess"); }));
    // Hidden files are included, so a temporary download file under a dot name would be noticed
    // too.
    EXPECT_EQ(QDir(local).entryList(QDir::Files | QDir::Hidden), QStringList{"a.bin"});
    EXPECT_EQ(fileBytes(local + "/a.bin"), "old");
    EXPECT_FALSE(record.saw("QueueCompleted"));
}

// The local file shrinks under the upload: the upload fails here, in the middle of its data,
// and the server keeps what it held, without the cut temporary file.
TEST_F(Transfers, AnUploadWhoseFileShrinksFailsAndLeavesTheServerAsItWas) {
    write(root + "/a.bin", "the earlier version");
    // At 8 MiB the file is far longer than one block, so much of it is still unread when the first
    // progress report cuts it.
    write(local + "/a.bin", noise(8 << 20, 13));
    ASSERT_TRUE(start("pyftpdlib"));
    bool shrunk = false;
    socket.Events.TransferProgress = [&](double, double, double) {
        // `exchange` sets the flag and returns its old value, so only the first report truncates
        // the file and later ones do nothing.
        if (!std::exchange(shrunk, true)) QFile::resize(local + "/a.bin", 1000);
    };
    ASSERT_TRUE(run([&] { socket.UploadFile(localFile("a.bin"), "/a.bin", TransferMode::Binary); }));
    ASSERT_TRUE(record.lastError);
    EXPECT_TRUE(record.lastError->Message().startsWith("Cannot read local file"));
    EXPECT_EQ(fileBytes(root + "/a.bin"), "the earlier version");
    // The whole tree is compared, so a partial temporary file left on the server would fail the
    // test.
    EXPECT_EQ(tree(root), QStringList{"a.bin"});
    ASSERT_TRUE(run([&] { socket.ListFiles(false); }));
    EXPECT_TRUE(record.saw("ListReceived / false"));
}

// Where renames are refused, uploads go to their final names, as they did before files went
// through a temporary name: the first one once its temporary file is gone, the next ones at once.
// A 550 to RNFR refuses that rename only: every file tries its temporary name.
TEST_F(Transfers, AServerThatRefusesRenamesGetsTheFilesUnderTheirFinalNames) {
    write(local + "/a.bin", noise(250000, 17));
    write(local + "/b.bin", noise(1000, 19));
    peer = FTPPeer::Pyftpdlib(root, work, {}, {}, "elradmwMT"); // no renaming
    ASSERT_TRUE(peer);
    socket.Login("127.0.0.1", peer->port(), "user", "secret");
    ASSERT_TRUE(waitFor([&] { return record.operationsCompleted > 0; }) && socket.LoggedIn());
    auto queue = FTPSequence::New<FTPQueue>();
    queue->UploadFile(localFile("a.bin"), "/a.bin", TransferMode::Binary);
    queue->UploadFile(localFile("b.bin"), "/b.bin", TransferMode::Binary);
    ASSERT_TRUE(run(queue));
    // The refused renames are part of finding a way that works and do not count as errors of the
    // queue.
    EXPECT_FALSE(queue->HasErrors());
    EXPECT_EQ(fileBytes(root + "/a.bin"), noise(250000, 17));
    EXPECT_EQ(fileBytes(root + "/b.bin"), noise(1000, 19));
    EXPECT_EQ(tree(root), (QStringList{"a.bin", "b.bin"}));
    // Six commands per file: a look for an earlier aside copy, clearing the temporary name, the
    // store, the refused rename, clearing again, and the store under the final name. The second
    // file repeats all six, so the session has not given up on temporary names.
    EXPECT_EQ(peer->commands().filter(QRegularExpression("^(STOR|RNFR|RNTO|DELE) ")),
              (QStringList{"RNFR a.bin.vemarix.old", "DELE a.bin.vemarix.part", "STOR a.bin.vemarix.part",
                           "RNFR a.bin.vemarix.part", "DELE a.bin.vemarix.part", "STOR a.bin",
                           "RNFR b.bin.vemarix.old", "DELE b.bin.vemarix.part", "STOR b.bin.vemarix.part",
                           "RNFR b.bin.vemarix.part", "DELE b.bin.vemarix.part", "STOR b.bin"}));
}

TEST_F(Transfers, AQueueWithARefusedStoreReportsTheFailureAfterItsEnd) {
    ASSERT_TRUE(start("pyftpdlib"));
    write(local + "/a.jpg", "a");
    write(local + "/b.jpg", "b");
    auto queue = FTPSequence::New<FTPQueue>();
    queue->UploadFile(localFile("a.jpg"), "/a.jpg", TransferMode::ByExtension);
    // The folder does not exist, so this store is refused; the item after it shows that the queue
    // carries on.
    queue->UploadFile(localFile("b.jpg"), "/missing/b.jpg", TransferMode::ByExtension);
    queue->UploadFile(localFile("a.jpg"), "/c.jpg", TransferMode::ByExtension);
    bool failedAtTheEnd = false;
    // Replaces the handler from SetUp, so it must record the event itself for the check of the
    // outcomes below. The errors are read inside the handler to show that they are already known
    // when the end is reported.
    socket.Events.QueueCompleted = [&](const FTPQueuePtr& done) {
        record.events << "QueueCompleted";
        failedAtTheEnd = done->HasErrors() && done->Failed();
    };
    ASSERT_TRUE(run(queue));
    EXPECT_TRUE(failedAtTheEnd);
    // Stops the test on a wrong count, as the next line reads the first element.
    ASSERT_EQ(queue->Errors().size(), 1u);
    EXPECT_EQ(queue->Errors()[0]->Code(), 550);
    EXPECT_EQ(record.outcomes().mid(2),
              (QStringList{"QueueCompleted", "OperationCompleted"})); // after the login's
    EXPECT_EQ(fileBytes(root + "/c.jpg"), "a");
}

TEST_F(Transfers, ALocalTreeUploadsItsVisibleReadablePartAndDownloadsBack) {
    const QString up = local + "/tree";
    write(up + "/a.txt", "alpha\n");
    write(up + "/.dot", "hidden");
    write(up + "/sub/b.bin", noise(5000, 1));
    write(up + "/sub/deeper/c.bin", noise(150000, 2));
    write(up + "/locked.bin", "locked");
    ::chmod((up + "/locked.bin").toLocal8Bit().constData(), 0);
    // The link points back to the tree itself, so an upload that followed it would descend without
    // end.
    ASSERT_EQ(::symlink("..", (up + "/sub/loop").toLocal8Bit().constData()), 0);
    // Mode 0 does not stop root, so whether the locked file is expected on the server depends on
    // who runs the test.
    const bool lockedReadable =
        ::access((up + "/locked.bin").toLocal8Bit().constData(), R_OK) == 0; // root reads all
    ASSERT_TRUE(start("pyftpdlib"));

    ASSERT_TRUE(run(
        [&] { socket.UploadFolder(fw::FolderItem::FromPath(up), "/", "tree", TransferMode::ByExtension); }));
    EXPECT_TRUE(record.saw("DirectoryComplete /tree up"));
    // The dot file and the link are left out: neither may reach the server.
    QStringList expected{"a.txt", "sub", "sub/b.bin", "sub/deeper", "sub/deeper/c.bin"};
    if (lockedReadable) expected << "locked.bin";
    // A name added at the end would be out of place, while `tree` returns a sorted list.
    expected.sort();
    EXPECT_EQ(tree(root + "/tree"), expected);
    EXPECT_EQ(fileBytes(root + "/tree/sub/deeper/c.bin"), noise(150000, 2));
    // The upload walks through the subfolders, and the session must come back to where it was.
    EXPECT_EQ(socket.CurrentDirectory(), "/");

    ASSERT_TRUE(run([&] {
        socket.DownloadDirectory("/tree", fw::FolderItem::FromPath(local + "/copy"),
                                 TransferMode::ByExtension);
    }));
    EXPECT_TRUE(record.saw("DirectoryComplete /tree down"));
    // The same list fits, because the server now holds exactly what was uploaded.
    EXPECT_EQ(tree(local + "/copy"), expected);
    EXPECT_EQ(fileBytes(local + "/copy/sub/deeper/c.bin"), noise(150000, 2));
    // A .txt file counts as text under ByExtension, so its line end is translated on the way and
    // must come back as a single LF.
    EXPECT_EQ(fileBytes(local + "/copy/a.txt"), "alpha\n");
}

TEST_F(Transfers, RecursiveDeleteRemovesATreeAndStopsAtAReadOnlyFolder) {
    // vsftpd serves as daemon: the permissions of the folders hold even for root.
    for (const char* folder :
         {"pub", "pub/gone", "pub/gone/sub", "pub/kept", "pub/kept/open", "pub/kept/ro"}) {
        QDir().mkpath(root + "/" + folder);
        ::chmod((root + "/" + folder).toLocal8Bit().constData(), 0777);
    }
    write(root + "/pub/gone/a.bin", "a");
    write(root + "/pub/gone/sub/b.bin", "b");
    write(root + "/pub/kept/a.bin", "a");
    write(root + "/pub/kept/open/b.bin", "b");
    // Has to be written before the folder loses its write permission below.
    write(root + "/pub/kept/ro/c.bin", "c");
    write(root + "/pub/kept/z.bin", "z");
    ::chmod((root + "/pub/kept/ro").toLocal8Bit().constData(), 0555);
    ASSERT_TRUE(start("vsftpd"));

    ASSERT_TRUE(run([&] { socket.Delete("/pub/gone", true); }));
    EXPECT_TRUE(record.saw("DeleteSuccess /pub/gone true"));
    EXPECT_FALSE(QFileInfo::exists(root + "/pub/gone"));

    ASSERT_TRUE(run([&] { socket.Delete("/pub/kept", true); }));
    // The refusal ends the operation as a whole but still completes it, so `run` is true and the
    // error shows only among the events.
    EXPECT_TRUE(record.saw("ProtocolError 550"));
    EXPECT_TRUE(QFileInfo::exists(root + "/pub/kept/ro/c.bin"));
    EXPECT_TRUE(QFileInfo::exists(root + "/pub/kept/z.bin")); // nothing after the refusal
    // This folder was emptied and removed before the refusal: what is already deleted stays
    // deleted.
    EXPECT_FALSE(QFileInfo::exists(root + "/pub/kept/open"));
    EXPECT_EQ(socket.CurrentDirectory(), "/");
    const QStringList wire = peer->commands();
    // The slice runs to the end of the log, so after the refused DELE there is only the return to
    // the starting folder, with no further DELE or RMD.
    EXPECT_EQ(wire.mid(wire.lastIndexOf("DELE /pub/kept/ro/c.bin")),
              (QStringList{"DELE /pub/kept/ro/c.bin", "CWD /", "PWD"}));
}

// What a text upload must put on the wire: every line end as CR LF.
QByteArray networkLines(QByteArray text) {
    // CR LF has to become LF before the lone CRs are replaced. Otherwise each pair would turn into
    // two line ends: "a\r\nb" would give "a\n\nb" and so an extra empty line.
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    return text.replace("\n", "\r\n");
}

TEST_F(Transfers, TextModeTurnsLineEndsBothWays) {
    // The scripted server saves the received bytes here unchanged, so the test sees what was
    // really sent and not what a server made of it.
    const QString stored = work + "/stored.bin";
    const QByteArray script = R"({"replies": {
        "RETR": {"pre": "150 Here\r\n", "data": "one\r\ntwo\r\nlone\rcr\r\n", "final": "226 Done\r\n"},
        "STOR": {"pre": "150 Go ahead\r\n", "save": ")" +
                              stored.toUtf8() + R"(", "final": "226 Done\r\n"}}})";
    peer = FTPPeer::Scripted(script, work);
    ASSERT_TRUE(peer);
    socket.Login("127.0.0.1", peer->port(), "user", "secret");
    ASSERT_TRUE(waitFor([&] { return record.operationsCompleted > 0; }) && socket.LoggedIn());

    ASSERT_TRUE(
        run([&] { socket.DownloadFile("notes.txt", localFile("notes.txt"), TransferMode::ByExtension); }));
    EXPECT_TRUE(record.saw("FileComplete notes.txt down text"));
    // Only CR LF pairs become LF on the way down; the CR inside "lone\rcr" stays.
    EXPECT_EQ(fileBytes(local + "/notes.txt"), "one\ntwo\nlone\rcr\n");

    // LF lines, and a CR LF split by the block boundary: the second block is the LF alone.
    QByteArray lines;
    // The line has 15 bytes, so the loop stops at 102405, and the cut to 102399 drops the last 6.
    while (lines.size() < 102399)
        lines += "a line of text\n";
    lines.truncate(102399);
    // The CR is byte 102400, the last of the first block, and the LF opens the second. A
    // conversion that forgot the CR between blocks would send CR CR LF.
    lines += "\r\n";
    write(local + "/page.html", lines);
    ASSERT_TRUE(
        run([&] { socket.UploadFile(localFile("page.html"), "page.html", TransferMode::ByExtension); }));
    EXPECT_TRUE(record.saw("FileComplete page.html up text"));
    EXPECT_EQ(fileBytes(stored), networkLines(lines));
    EXPECT_TRUE(peer->commands().contains("TYPE A"));
}

TEST_F(Transfers, AHostileListingWritesNothingOutsideTheChosenFolder) {
    const char* script = R"({"replies": {
        "LIST": {"pre": "150 Here\r\n", "data": "-rw-r--r--    1 ftp ftp 4 Mar 02 10:00 a/../../evil\r\n-rw-r--r--    1 ftp ftp 4 Mar 02 10:00 ..\r\n-rw-r--r--    1 ftp ftp 4 Mar 02 10:00 good\r\n", "final": "226 Done\r\n"},
        "RETR": {"pre": "150 Here\r\n", "data": "data", "final": "226 Done\r\n"}}})";
    peer = FTPPeer::Scripted(script, work);
    ASSERT_TRUE(peer);
    socket.Login("127.0.0.1", peer->port(), "user", "secret");
    ASSERT_TRUE(waitFor([&] { return record.operationsCompleted > 0; }) && socket.LoggedIn());
    // Two levels below `local`, so that an escape stays visible: "a/../../evil" would land in
    // "inner", which the comparison of the tree covers.
    const QString target = local + "/inner/target";
    ASSERT_TRUE(run([&] {
        socket.DownloadDirectory("/t", fw::FolderItem::FromPath(target), TransferMode::ByExtension);
    }));
    // The good entry must still arrive: an unsafe name is skipped and does not end the download.
    EXPECT_EQ(tree(local), (QStringList{"inner", "inner/target", "inner/target/good"}));
    EXPECT_TRUE(record.saw("ProtocolError Unsafe name skipped"));
    EXPECT_FALSE(peer->commands().contains("RETR evil"));
}

} // namespace
