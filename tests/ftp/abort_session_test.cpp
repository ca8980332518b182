// "Annuler" as the FTP window gives it, against the real servers: a queue of uploads cut in
// the middle of its fourth file, an upload and a download cut as their data moves. Each abort
// is followed at once, from its AbortSuccess, by PWD, a listing and another upload, each
// started by the end of the one before, as the window lists its folder again: they get their
// own replies, never the cut transfer's, and the listing shows no cut file: the temporary file
// of a cut upload is gone by then. tests/ftp/repeat-abort-cases runs these many times
// over on two busy cores.
#include "Noise.h"
#include "SessionRecorder.h"
#include "TestServer.h"

#include "ftp/FTPListItem.h"
#include "ftp/FTPListing.h"
#include "ftp/FTPQueue.h"
#include "ftp/FTPSocket.h"
#include "peers/FTPPeer.h"
#include "support/EventWait.h"
#include "support/TempRoot.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTimer>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace {

QByteArray bytes(qint64 size, char fill) {
    QByteArray data(size, fill);
    for (qint64 i = 0; i < size; i += 4096)
        data[i] = char(i / 4096);
    return data;
}

class Aborts : public testing::TestWithParam<QString>, protected ServerSession {
protected:
    TestServer server;
    // The steps after the abort: 0 none yet, 1 PWD, 2 the listing, 3 the upload, 4 over; 5
    // and 6 the login and the change of folder of a fresh connection (below).
    int step = 0;
    // pyftpdlib 1.5.7's ABOR can leave an aborted STOR waiting for a data connection, which
    // then takes the listing's (its log says so): the listing, stalled, is made again on a
    // fresh connection a few seconds later. The events of that login are left out of the story.
    QTimer stalled;
    qsizetype relogin = -1;

    void SetUp() override {
        for (const QString& folder : {root, root + "/up", work, local})
            QDir().mkpath(folder);
        // vsftpd refuses a root it could write to; pure-ftpd's sessions run as nobody.
        ::chmod(root.toLocal8Bit().constData(), 0755);
        ::chmod((root + "/up").toLocal8Bit().constData(), 0777);
        write(local + "/after.bin", bytes(300000, 'a'));

        stalled.setSingleShot(true);
        QObject::connect(&stalled, &QTimer::timeout, [this] {
            if (step != 2 ||
                !server.peer->commands().contains("# ABOR left a STOR waiting for a data connection"))
                return;
            std::fprintf(stderr, "pyftpdlib's ABOR left a STOR waiting: the stalled listing made again\n");
            relogin = record.events.size();
            step = 5;
            socket.Close();
            socket.Login(server.host, server.peer->port(), server.user, "secret");
        });
        FTPEvents& e = socket.Events;
        e.AbortSuccess = [this, recorded = e.AbortSuccess] {
            recorded();
            step = 1;
            socket.GetDirectory();
        };
        e.OperationCompleted = [this, recorded = e.OperationCompleted](const FTPObjectPtr& done) {
            recorded(done);
            if (step == 1 || step == 6) {
                if (step == 6) record.events.remove(relogin, record.events.size() - relogin);
                step = 2;
                socket.ListFiles("/up", false);
                stalled.start(5000);
            } else if (step == 5) {
                step = 6;
                socket.ChangeDirectory("/up");
            } else if (step == 2) {
                step = 3;
                socket.UploadFile(fw::FolderItem::FromPath(local + "/after.bin"), "/up/after.bin",
                                  TransferMode::Binary);
            } else if (step == 3) {
                step = 4;
            }
        };
    }

    void TearDown() override {
        if (HasFailure())
            std::fprintf(stderr, "events:\n  %s\nwire:\n  %s\n", qPrintable(record.outcomes().join("\n  ")),
                         server.peer ? qPrintable(server.peer->commands().join("\n  ")) : "");
    }

    static void write(const QString& path, const QByteArray& data) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    static QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Logs in to the server of the test's parameter and enters /up.
    bool start() {
        if (!server.logIn(GetParam(), root, work, socket, record)) return false;
        socket.ChangeDirectory("/up");
        return waitFor([&] { return record.operationsCompleted > 1; }) && socket.CurrentDirectory() == "/up";
    }

    // Waits for the upload that follows the abort; then the story from the abort on.
    QStringList afterTheAbort() {
        EXPECT_TRUE(waitFor([&] { return step == 4 || record.saw("TCPError") || record.saw("TimedOut"); },
                            120000));
        const QStringList all = record.outcomes();
        return all.mid(all.indexOf("AbortSuccess"));
    }

    // What a good end looks like: the folder as the server holds it, the new file whole.
    void expectInStep(const QStringList& story) {
        EXPECT_EQ(story, (QStringList{"AbortSuccess", "GotDirectory /up", "OperationCompleted",
                                      "ListReceived /up false", "OperationCompleted",
                                      "FileComplete /up/after.bin false true", "OperationCompleted"}));
        EXPECT_EQ(read(root + "/up/after.bin"), read(local + "/after.bin"));
    }

    QStringList listed() const {
        QStringList names;
        if (!record.listing) return names;
        for (int i = 0; i < record.listing->Count(); ++i)
            names << record.listing->Item(i)->Name();
        names.sort();
        return names;
    }
};

TEST_P(Aborts, AQueueCutInItsFourthUpload) {
    ASSERT_TRUE(start());
    auto queue = FTPSequence::New<FTPQueue>();
    for (int i = 1; i <= 12; ++i) {
        const QString name = QString("q%1.bin").arg(i, 2, 10, QChar('0'));
        write(local + "/" + name, bytes(1500000, char('a' + i)));
        queue->UploadFile(fw::FolderItem::FromPath(local + "/" + name), "/up/" + name, TransferMode::Binary);
    }
    int complete = 0;
    queue->Events.FileComplete = [&](const QString&, const fw::FolderItemPtr&, const QByteArray&, bool, bool,
                                     bool, bool) { ++complete; };
    socket.Events.TransferProgress = [&](double, double, double) {
        if (complete == 3 && step == 0 && socket.IsBusy()) socket.Abort();
    };
    socket.Perform(FTPSequencePtr(queue));
    expectInStep(afterTheAbort());
    EXPECT_EQ(complete, 3);
    for (const char* name : {"q01.bin", "q02.bin", "q03.bin"})
        EXPECT_EQ(read(root + "/up/" + name), read(local + "/" + name)) << name;
    EXPECT_EQ(listed(), (QStringList{"q01.bin", "q02.bin", "q03.bin"}));
}

TEST_P(Aborts, AnUploadCutAsItsDataMoves) {
    write(root + "/up/one.bin", "the earlier version");
    ASSERT_TRUE(start());
    write(local + "/one.bin", bytes(8 << 20, 'o'));
    socket.Events.TransferProgress = [&](double done, double, double) {
        if (done >= 1 << 20 && step == 0 && socket.IsBusy()) socket.Abort();
    };
    socket.UploadFile(fw::FolderItem::FromPath(local + "/one.bin"), "/up/one.bin", TransferMode::Binary);
    expectInStep(afterTheAbort());
    EXPECT_EQ(listed(), QStringList{"one.bin"});
    EXPECT_EQ(QDir(root + "/up").entryList(QDir::Files), (QStringList{"after.bin", "one.bin"}));
    EXPECT_EQ(read(root + "/up/one.bin"), "the earlier version");
}

TEST_P(Aborts, ADownloadCutAsItsDataMoves) {
    write(root + "/up/down.bin", bytes(20 << 20, 'd'));
    ASSERT_TRUE(start());
    socket.Events.TransferProgress = [&](double done, double, double) {
        if (done >= 1 << 20 && step == 0 && socket.IsBusy()) socket.Abort();
    };
    socket.DownloadFile("/up/down.bin", fw::FolderItem::FromPath(local + "/down.bin"), TransferMode::Binary);
    expectInStep(afterTheAbort());
    EXPECT_FALSE(QFile::exists(local + "/down.bin"));
    EXPECT_EQ(listed(), QStringList{"down.bin"});
}

// "Annuler" at a point drawn at random in a queue of uploads over earlier versions: as a
// transfer's data moves, between two commands of an upload, or while a command's reply is
// awaited. Every file is then its earlier version or the new one whole, none cut or missing,
// no temporary file is left, and what follows gets its own replies. The draw's seed is
// printed; ABORT_SEED replays one.
TEST_P(Aborts, AQueueOverEarlierVersionsCutAtRandom) {
    const quint32 seed = qEnvironmentVariableIsSet("ABORT_SEED")
                             ? quint32(qEnvironmentVariableIntValue("ABORT_SEED"))
                             : QRandomGenerator::global()->generate();
    RecordProperty("seed", std::to_string(seed));
    SCOPED_TRACE("ABORT_SEED=" + std::to_string(seed));
    QRandomGenerator draw(seed);
    constexpr int kFiles = 4;
    QStringList names;
    for (int i = 1; i <= kFiles; ++i) {
        names << QString("q%1.bin").arg(i, 2, 10, QChar('0'));
        write(root + "/up/" + names.last(), "the earlier version of " + names.last().toUtf8());
        write(local + "/" + names.last(), noise(300000 + draw.bounded(1200000), seed + i));
    }
    ASSERT_TRUE(start());
    // The file, then the command of its upload (STOR, RNFR, RNTO, and where renames onto an
    // existing file are refused DELE, RNFR, RNTO), or 0 for its data, at that fraction.
    const int file = draw.bounded(kFiles), steps = GetParam().endsWith("no-rename-over") ? 6 : 3;
    const int command = draw.bounded(steps + 1);
    const bool awaiting = draw.bounded(2) == 1;
    const double fraction = draw.generateDouble();
    int uploading = -1, sent = 0;
    const auto cut = [this] {
        if (step == 0 && socket.IsBusy()) socket.Abort();
    };
    socket.Events.ProgressChange = [&](const QString&, const QString& status) {
        if (status.startsWith("Transferring")) {
            uploading = int(names.indexOf(status.section('"', 1, 1)));
            sent = 0;
        }
        if (uploading != file || ++sent != command) return;
        // The command goes out once this returns.
        if (awaiting)
            QTimer::singleShot(0, cut);
        else
            cut();
    };
    socket.Events.TransferProgress = [&](double done, double total, double) {
        if (uploading == file && command == 0 && done >= fraction * total) cut();
    };
    auto queue = FTPSequence::New<FTPQueue>();
    for (const QString& name : names)
        queue->UploadFile(fw::FolderItem::FromPath(local + "/" + name), "/up/" + name, TransferMode::Binary);
    socket.Perform(FTPSequencePtr(queue));
    expectInStep(afterTheAbort());
    for (int i = 0; i < kFiles; ++i) {
        const QByteArray held = read(root + "/up/" + names[i]);
        const bool earlier = held == "the earlier version of " + names[i].toUtf8();
        const bool fresh = held == read(local + "/" + names[i]);
        EXPECT_TRUE(i < file   ? fresh
                    : i > file ? earlier
                               : earlier || fresh)
            << names[i].toStdString() << " holds " << held.size() << " bytes";
    }
    EXPECT_EQ(listed(), names);
    names.prepend("after.bin");
    EXPECT_EQ(QDir(root + "/up").entryList(QDir::Files | QDir::Hidden, QDir::Name), names);
}

INSTANTIATE_TEST_SUITE_P(Servers, Aborts,
                         testing::Values(QString("pyftpdlib"), QString("pyftpdlib-TLS"), QString("vsftpd"),
                                         QString("pure-ftpd"), QString("pure-ftpd-r"),
                                         QString("pyftpdlib-no-rename-over")),
                         [](const testing::TestParamInfo<QString>& info) {
                             return QString(info.param).replace('-', '_').toStdString();
                         });

} // namespace
