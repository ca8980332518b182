// Uploads on the servers whose answers once lost a file's earlier version or its new one,
// or refused uploads the server would take: renames refused onto an existing file, refused
// for now, or refused onto every name; folders where no file can be
// made but an existing one overwritten; names too long for the temporary file; a resume
// where renames are refused; a file of the user's own beside the final name.
#include "Noise.h"
#include "SessionRecorder.h"
#include "TestServer.h"

#include "ftp/FTPQueue.h"
#include "ftp/FTPResponse.h"
#include "ftp/FTPSocket.h"
#include "ftp/UploadAction.h"
#include "peers/FTPPeer.h"
#include "support/EventWait.h"
#include "support/TempRoot.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QByteArray md5(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
}

class Uploads : public testing::Test, protected ServerSession {
protected:
    TestServer server;
    const QByteArray earlier = "the earlier version";

    void SetUp() override {
        for (const QString& folder : {root + "/up", work, local})
            QDir().mkpath(folder);
        // vsftpd refuses a root it could write to; pure-ftpd's sessions run as nobody.
        ::chmod(root.toLocal8Bit().constData(), 0755);
        ::chmod((root + "/up").toLocal8Bit().constData(), 0777);
        socket.Events.FileComplete = [this](const QString& path, const fw::FolderItemPtr&, const QByteArray&,
                                            bool, bool, bool, bool resumed) {
            record.events << "FileComplete " + path + (resumed ? " resumed" : "");
        };
        // Only the server's answers end anything here, never the time-out.
        socket.SetTimeout(600);
    }

    void TearDown() override {
        if (HasFailure())
            std::fprintf(stderr, "events:\n  %s\nwire:\n  %s\n", qPrintable(record.outcomes().join("\n  ")),
                         server.peer ? qPrintable(server.peer->commands().join("\n  ")) : "");
    }

    bool logIn(const QString& name) { return server.logIn(name, root, work, socket, record); }
    bool serve(const PyftpdlibSettings& settings) { return serve(FTPPeer::Pyftpdlib(root, work, settings)); }
    bool serve(std::unique_ptr<FTPPeer> peer) {
        server.peer = std::move(peer);
        if (!server.peer) return false;
        socket.Login("127.0.0.1", server.peer->port(), "user", "secret");
        return waitFor([&] { return record.operationsCompleted > 0 || record.saw("TCPError"); }) &&
               socket.LoggedIn();
    }

    // Starts an operation and waits for its end.
    bool run(const std::function<void()>& operation) {
        const int before = record.operationsCompleted;
        operation();
        return waitFor([&] {
                   return record.operationsCompleted > before || record.saw("TCPError") ||
                          record.saw("TimedOut");
               }) &&
               record.operationsCompleted > before;
    }
    bool upload(const QString& name, const QByteArray& bytes, bool resume = false) {
        write(local + "/" + name, bytes);
        const auto file = fw::FolderItem::FromPath(local + "/" + name);
        return run([&] {
            if (resume)
                socket.ResumeUpload(file, "/up/" + name, TransferMode::Binary);
            else
                socket.UploadFile(file, "/up/" + name, TransferMode::Binary);
        });
    }

    // Uploads `fresh` over the earlier version of c.jpg on a pyftpdlib that refuses RNTO onto an
    // existing file and answers `line` as `answer` says; "Annuler" once the server has `line`.
    bool annulerAwaiting(const QString& line, const QString& answer, const QByteArray& fresh) {
        write(root + "/up/c.jpg", earlier);
        PyftpdlibSettings settings;
        settings.refusesRenameOver = true;
        settings.answers << line + "=" + answer;
        if (!serve(settings)) return false;
        write(local + "/c.jpg", fresh);
        socket.UploadFile(fw::FolderItem::FromPath(local + "/c.jpg"), "/up/c.jpg", TransferMode::Binary);
        if (!waitPolled([&] { return server.peer->commands().contains(line); })) return false;
        socket.Abort();
        return waitFor([&] { return record.saw("AbortSuccess"); });
    }

    static void write(const QString& path, const QByteArray& bytes, int mode = 0666) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        ::chmod(path.toLocal8Bit().constData(), mode);
    }
    static QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QStringList folder() const {
        return QDir(root + "/up").entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    QStringList wire(const char* verbs = "STOR|APPE|RNFR|RNTO|DELE") const {
        return server.peer->commands().filter(QRegularExpression(QString("^(%1) ").arg(verbs)));
    }
};

QString part(const QString& name) {
    return UploadAction::PartName(name);
}

// A server that never overwrites (pure-ftpd -r saves a store onto an existing name under
// "<name>.1"), holding a temporary file a cut transfer left: it goes before the store, which
// then fills that very name, and the file renamed onto the final name is the one just sent.
TEST_F(Uploads, AServerThatNeverOverwritesGetsTheFileJustSent) {
    write(root + "/up/c.jpg", earlier);
    const QByteArray fresh = noise(1 << 20, 13);
    write(root + "/up/" + part("c.jpg"), fresh.left(102400));
    ::chmod((root + "/up/c.jpg").toLocal8Bit().constData(), 0666);
    ASSERT_TRUE(serve(FTPPeer::PureFtpd(root, work, {.noOverwrite = true})));
    ASSERT_TRUE(upload("c.jpg", fresh));
    EXPECT_TRUE(record.saw("FileComplete /up/c.jpg"));
    EXPECT_EQ(md5(read(root + "/up/c.jpg")), md5(fresh));
    EXPECT_EQ(folder(), QStringList{"c.jpg"});
}

// A store the server cuts (it keeps part of the data, closes the data connection and says
// 226), a file of any size: the upload fails, the earlier version in place, nothing beside.
TEST_F(Uploads, AStoreTheServerCutsIsNeverRenamedIn) {
    for (const int size : {2 << 20, 200000}) {
        SCOPED_TRACE(size);
        write(root + "/up/c.jpg", earlier);
        PyftpdlibSettings settings;
        settings.rules = R"({"rules": [{"line": "STOR )" + part("c.jpg").toUtf8() + R"(", "cut": 100000}]})";
        ASSERT_TRUE(serve(settings));
        ASSERT_TRUE(upload("c.jpg", noise(size, 14)));
        EXPECT_FALSE(record.saw("FileComplete"));
        EXPECT_EQ(read(root + "/up/c.jpg"), earlier);
        EXPECT_EQ(folder(), QStringList{"c.jpg"});
        EXPECT_FALSE(wire().contains("RNTO c.jpg"));
        socket.Disconnect();
        record.events.clear();
        record.operationsCompleted = 0;
    }
}

// A store beyond the user's quota (pure-ftpd cuts it and answers 552) fails, the earlier
// version in place, nothing beside it, and nothing is sent under the final name.
TEST_F(Uploads, AStoreBeyondTheQuotaFailsAndSendsNothingInPlace) {
    write(root + "/up/c.jpg", earlier);
    ::chmod((root + "/up/c.jpg").toLocal8Bit().constData(), 0666);
    // pure-ftpd keeps its count of the quota in the user's folder.
    ::chmod(root.toLocal8Bit().constData(), 0777);
    ASSERT_TRUE(serve(FTPPeer::PureFtpd(root, work, {.quotaBytes = 500000})));
    ASSERT_TRUE(upload("c.jpg", noise(1 << 20, 15)));
    EXPECT_FALSE(record.saw("FileComplete"));
    EXPECT_EQ(read(root + "/up/c.jpg"), earlier);
    EXPECT_EQ(folder().filter(QRegularExpression("^c\\.jpg")), QStringList{"c.jpg"});
    EXPECT_FALSE(wire().contains("STOR c.jpg"));
}

// The rename onto the existing file refused, that file set aside, then the second RNFR refused
// once for now: tried again, the new version takes its place and the aside copy goes.
TEST_F(Uploads, ARenameRefusedForNowAfterTheEarlierVersionWentAsideIsTriedAgain) {
    write(root + "/up/c.jpg", earlier);
    PyftpdlibSettings settings;
    settings.refusesRenameOver = true;
    settings.answers << "RNFR " + part("c.jpg") + "@2=450 Try again later";
    ASSERT_TRUE(serve(settings));
    const QByteArray fresh = noise(1 << 20, 1);
    ASSERT_TRUE(upload("c.jpg", fresh));
    EXPECT_EQ(read(root + "/up/c.jpg"), fresh);
    EXPECT_EQ(folder(), QStringList{"c.jpg"});
    EXPECT_TRUE(record.saw("FileComplete /up/c.jpg"));
    EXPECT_EQ(wire(), (QStringList{"RNFR " + UploadAction::AsideName("c.jpg"), "DELE " + part("c.jpg"),
                                   "STOR " + part("c.jpg"), "RNFR " + part("c.jpg"), "RNTO c.jpg",
                                   "RNFR c.jpg", "RNTO " + UploadAction::AsideName("c.jpg"),
                                   "RNFR " + part("c.jpg"), "RNFR " + part("c.jpg"), "RNTO c.jpg",
                                   "DELE " + UploadAction::AsideName("c.jpg")}));
}

// Every RNTO refused for now: the earlier version stays, the new one waits whole beside it,
// named in the failure, and nothing goes to the final name.
TEST_F(Uploads, EveryRenameRefusedForNowLeavesTheEarlierVersionAndTheNewOneBesideIt) {
    write(root + "/up/c.jpg", earlier);
    PyftpdlibSettings settings;
    settings.answers << "RNTO c.jpg=451 Rename failed, try later";
    ASSERT_TRUE(serve(settings));
    const QByteArray fresh = noise(1 << 20, 2);
    ASSERT_TRUE(upload("c.jpg", fresh));
    EXPECT_EQ(read(root + "/up/c.jpg"), earlier);
    EXPECT_EQ(read(root + "/up/" + part("c.jpg")), fresh);
    EXPECT_FALSE(record.saw("FileComplete"));
    ASSERT_TRUE(record.lastError);
    EXPECT_EQ(record.lastError->Text(),
              "451 Rename failed, try later (the file sent is kept as \"/up/" + part("c.jpg") + "\")");
    EXPECT_FALSE(wire().contains("STOR c.jpg"));
    EXPECT_FALSE(wire().contains("DELE c.jpg"));
}

// Every rename onto the final name refused, the earlier version's aside name too: the refusal
// is not about an existing file, and the file goes to its final name, whole.
TEST_F(Uploads, RenamesRefusedOntoEveryNameSendTheFileToItsFinalName) {
    write(root + "/up/b.jpg", earlier);
    PyftpdlibSettings settings;
    settings.answers << "RNTO b.jpg=553 Rename not permitted"
                     << "RNTO " + UploadAction::AsideName("b.jpg") + "=553 Rename not permitted";
    ASSERT_TRUE(serve(settings));
    const QByteArray fresh = noise(1 << 20, 3);
    ASSERT_TRUE(upload("b.jpg", fresh));
    EXPECT_EQ(read(root + "/up/b.jpg"), fresh);
    EXPECT_EQ(folder(), QStringList{"b.jpg"});
    EXPECT_TRUE(record.saw("FileComplete /up/b.jpg"));
    EXPECT_EQ(wire(), (QStringList{"RNFR " + UploadAction::AsideName("b.jpg"), "DELE " + part("b.jpg"),
                                   "STOR " + part("b.jpg"), "RNFR " + part("b.jpg"), "RNTO b.jpg",
                                   "RNFR b.jpg", "RNTO " + UploadAction::AsideName("b.jpg"),
                                   "DELE " + part("b.jpg"), "STOR b.jpg"}));
}

// "Annuler" while the refusal of the rename onto the existing file is on its way: the
// upload learns it, keeps the earlier version and takes its temporary file away.
TEST_F(Uploads, AnnulerAsARenameIsRefusedLeavesNoTemporaryFile) {
    ASSERT_TRUE(annulerAwaiting("RNTO c.jpg", "late 3", noise(1 << 20, 4)));
    EXPECT_EQ(read(root + "/up/c.jpg"), earlier);
    EXPECT_EQ(folder(), QStringList{"c.jpg"});
    EXPECT_EQ(wire().mid(4), (QStringList{"RNTO c.jpg", "DELE /up/" + part("c.jpg")}));
}

// "Annuler" as the rename of the earlier version aside goes unanswered until the time-out:
// what the server did is not known, and nothing is sent that could take away either copy.
TEST_F(Uploads, AnnulerAsTheAsideRenameGoesUnansweredTakesNothingAway) {
    socket.SetTimeout(3);
    const QByteArray fresh = noise(1 << 20, 10);
    const QString aside = UploadAction::AsideName("c.jpg");
    ASSERT_TRUE(annulerAwaiting("RNTO " + aside, "late 600", fresh));
    EXPECT_EQ(wire().mid(6), QStringList{"RNTO " + aside});
    EXPECT_EQ(folder(), (QStringList{aside, part("c.jpg")}));
    EXPECT_EQ(read(root + "/up/" + aside), earlier);
    EXPECT_EQ(read(root + "/up/" + part("c.jpg")), fresh);
}

// An aside copy that a cut upload left while the final name was empty goes back there before
// anything else, whatever becomes of the upload (here, refused for lack of room).
TEST_F(Uploads, TheNextUploadPutsAnAsideCopyBackFirst) {
    write(root + "/up/" + UploadAction::AsideName("c.jpg"), earlier);
    PyftpdlibSettings settings;
    settings.answers << "STOR " + part("c.jpg") + "=552 Quota exceeded";
    ASSERT_TRUE(serve(settings));
    ASSERT_TRUE(upload("c.jpg", noise(300000, 11)));
    EXPECT_FALSE(record.saw("FileComplete"));
    EXPECT_EQ(read(root + "/up/c.jpg"), earlier);
    EXPECT_EQ(folder(), QStringList{"c.jpg"});
    EXPECT_EQ(wire(), (QStringList{"RNFR " + UploadAction::AsideName("c.jpg"), "RNTO c.jpg",
                                   "DELE " + part("c.jpg"), "STOR " + part("c.jpg")}));
}

// An aside copy beside a file under the final name (the upload that made it was cut once the
// new version held the name) is superseded: it goes, and the upload ends with nothing beside.
TEST_F(Uploads, AnAsideCopyBesideTheFinalFileGoes) {
    write(root + "/up/c.jpg", "a newer version");
    write(root + "/up/" + UploadAction::AsideName("c.jpg"), earlier);
    PyftpdlibSettings settings;
    settings.refusesRenameOver = true;
    ASSERT_TRUE(serve(settings));
    const QByteArray fresh = noise(300000, 12);
    ASSERT_TRUE(upload("c.jpg", fresh));
    EXPECT_TRUE(record.saw("FileComplete /up/c.jpg"));
    EXPECT_EQ(read(root + "/up/c.jpg"), fresh);
    EXPECT_EQ(folder(), QStringList{"c.jpg"});
    EXPECT_EQ(wire().mid(0, 3), (QStringList{"RNFR " + UploadAction::AsideName("c.jpg"), "RNTO c.jpg",
                                             "DELE " + UploadAction::AsideName("c.jpg")}));
}

// A rename refused for now, twice, fails that upload only: the next one still goes through
// its temporary file.
TEST_F(Uploads, ARenameRefusedForNowLeavesTheSessionRenaming) {
    write(root + "/up/a.jpg", earlier);
    PyftpdlibSettings settings;
    settings.answers << "RNFR " + part("a.jpg") + "@1+=450 Try again later";
    ASSERT_TRUE(serve(settings));
    const QByteArray a = noise(300000, 5), b = noise(300000, 6);
    write(local + "/a.jpg", a);
    write(local + "/b.jpg", b);
    auto queue = FTPSequence::New<FTPQueue>();
    queue->UploadFile(fw::FolderItem::FromPath(local + "/a.jpg"), "/up/a.jpg", TransferMode::Binary);
    queue->UploadFile(fw::FolderItem::FromPath(local + "/b.jpg"), "/up/b.jpg", TransferMode::Binary);
    ASSERT_TRUE(run([&] { socket.Perform(FTPSequencePtr(queue)); }));
    EXPECT_EQ(queue->Errors().size(), 1u);
    EXPECT_EQ(read(root + "/up/a.jpg"), earlier);
    EXPECT_EQ(read(root + "/up/b.jpg"), b);
    EXPECT_EQ(wire().filter("b.jpg"),
              (QStringList{"RNFR " + UploadAction::AsideName("b.jpg"), "DELE " + part("b.jpg"),
                           "STOR " + part("b.jpg"), "RNFR " + part("b.jpg"), "RNTO b.jpg"}));
}

// Where renames are refused altogether, a resume's whole temporary file goes and the file is
// stored whole under its final name, not appended to the earlier version.
TEST_F(Uploads, AResumeWhereRenamesAreRefusedEndsWithTheWholeFile) {
    const QByteArray fresh = noise(300000, 7);
    write(root + "/up/c.jpg", earlier);
    write(root + "/up/" + part("c.jpg"), fresh.left(60000));
    PyftpdlibSettings settings;
    settings.perm = "elradmwMT"; // no renaming
    ASSERT_TRUE(serve(settings));
    ASSERT_TRUE(upload("c.jpg", fresh, true));
    EXPECT_EQ(md5(read(root + "/up/c.jpg")), md5(fresh));
    EXPECT_EQ(folder(), QStringList{"c.jpg"});
    EXPECT_TRUE(record.saw("FileComplete /up/c.jpg resumed"));
    EXPECT_EQ(wire(), (QStringList{"RNFR " + UploadAction::AsideName("c.jpg"), "APPE " + part("c.jpg"),
                                   "RNFR " + part("c.jpg"), "DELE " + part("c.jpg"), "STOR c.jpg"}));
    EXPECT_EQ(wire("SIZE"), (QStringList{"SIZE " + part("c.jpg"), "SIZE " + part("c.jpg"), "SIZE c.jpg"}));
}

// A file of the user's own, named as another program names its temporary files, is no
// business of the upload's.
TEST_F(Uploads, AUsersOwnPartFileStaysAsItWas) {
    write(root + "/up/photo.jpg.part", "the user's own");
    ASSERT_TRUE(logIn("pyftpdlib"));
    const QByteArray fresh = noise(300000, 8);
    ASSERT_TRUE(upload("photo.jpg", fresh));
    EXPECT_EQ(read(root + "/up/photo.jpg"), fresh);
    EXPECT_EQ(read(root + "/up/photo.jpg.part"), "the user's own");
    EXPECT_EQ(folder(), (QStringList{"photo.jpg", "photo.jpg.part"}));
}

class EachServerUploads : public Uploads, public testing::WithParamInterface<QString> {};

// Names up to the longest a file may have: those too long for the temporary file go to their
// final names, as the server takes them.
TEST_P(EachServerUploads, NamesOfEveryLengthEndWhole) {
    ASSERT_TRUE(logIn(GetParam()));
    const int longest = 255, roomForPart = longest - int(UploadAction::PartName("").size());
    for (const int length : {roomForPart, roomForPart + 1, 251, longest}) {
        SCOPED_TRACE(length);
        const QString name = QString(length - 4, QChar('n')) + ".jpg";
        const QByteArray fresh = noise(200000, quint32(length));
        ASSERT_TRUE(upload(name, fresh));
        EXPECT_EQ(read(root + "/up/" + name), fresh);
        EXPECT_TRUE(record.saw("FileComplete /up/" + name));
    }
    EXPECT_EQ(folder().size(), 4);
}

INSTANTIATE_TEST_SUITE_P(Servers, EachServerUploads,
                         testing::Values(QString("pyftpdlib"), QString("vsftpd"), QString("pure-ftpd")),
                         [](const testing::TestParamInfo<QString>& info) {
                             return QString(info.param).replace('-', '_').toStdString();
                         });

class NoCreateFolder : public Uploads, public testing::WithParamInterface<QString> {};

// A folder where no new file can be made, but the existing one may be overwritten: the
// temporary file is refused, the file is stored under its own name.
TEST_P(NoCreateFolder, AnExistingFileIsOverwrittenWhole) {
    write(root + "/up/c.jpg", earlier);
    ::chmod((root + "/up").toLocal8Bit().constData(), 0555);
    ASSERT_TRUE(logIn(GetParam()));
    const QByteArray fresh = noise(1 << 20, 9);
    ASSERT_TRUE(upload("c.jpg", fresh));
    EXPECT_EQ(read(root + "/up/c.jpg"), fresh);
    EXPECT_TRUE(record.saw("FileComplete /up/c.jpg"));
    EXPECT_EQ(wire("STOR"), (QStringList{"STOR " + part("c.jpg"), "STOR c.jpg"}));
}

// pyftpdlib runs as root here, whom no folder's mode stops.
INSTANTIATE_TEST_SUITE_P(Servers, NoCreateFolder, testing::Values(QString("vsftpd"), QString("pure-ftpd")),
                         [](const testing::TestParamInfo<QString>& info) {
                             return QString(info.param).replace('-', '_').toStdString();
                         });

} // namespace
