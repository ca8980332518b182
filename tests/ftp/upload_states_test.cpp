// An upload over an earlier version, state by state, against each kind of reply to the
// state's command: carried out (2xx), refused for now once (4xx, the next time carried out)
// and every time from then on, refused for good (5xx, the same), 421 in its place (the
// connection lost before it), carried out with no reply and the connection lost, carried out
// with its reply after the time-out, and "Annuler" while the reply is awaited (or, in a
// transfer, as its data moves). A pyftpdlib answers so (its --answer rules); the replies
// before the state lead the upload there. Whatever came, the final name holds the earlier
// version or the new one whole (or nothing, only while the earlier version waits whole
// under its aside name), the upload is done only when it holds the new one, and "Annuler"
// leaves no aside copy.
#include "Noise.h"
#include "SessionRecorder.h"

#include "ftp/FTPAction.h"
#include "ftp/FTPCommand.h"
#include "ftp/FTPSocket.h"
#include "ftp/UploadAction.h"
#include "peers/FTPPeer.h"
#include "support/EventWait.h"
#include "support/TempRoot.h"

#include <QDir>
#include <QFile>
#include <cctype>
#include <cstdio>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <utility>

namespace {

// No reply, or one after the time-out, leaves the server as a lost connection does, and the
// connection dropped before the command as a 421 does: theirs are the same columns.
enum Kind {
    Success,
    Another2xx,
    ForNowOnce,
    ForNow,
    ForGood,
    Closed,
    Lost,
    Annuler,
    Columns,
    Late = Columns,
    NoReply,
    LostBefore,
    Kinds
};
const char* const kKindNames[] = {"2xx",
                                  "another 2xx",
                                  "4xx once",
                                  "4xx",
                                  "5xx",
                                  "421",
                                  "carried out, connection lost",
                                  "Annuler",
                                  "a reply after the time-out",
                                  "no reply",
                                  "connection lost before"};
constexpr Kind columnOf(Kind kind) {
    return kind == Late || kind == NoReply ? Lost : kind == LostBefore ? Closed : kind;
}

// What a name on the server holds.
enum class Holds { Earlier, New, Nothing, Cut };

// Failure messages name what a name holds, and the row by its state.
void PrintTo(Holds holds, std::ostream* out) {
    const char* const names[] = {"the earlier version", "the new version", "nothing", "a cut file"};
    *out << names[int(holds)];
}

struct Outcome {
    Holds final;
    Holds part;
    bool done;
};

struct Row {
    const char* state;
    // The state's command, and its first or second coming.
    const char* line;
    int time;
    // The answers that lead the upload there.
    QStringList path;
    bool resume;
    Outcome outcomes[Columns];
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.state;
}

constexpr Holds E = Holds::Earlier, N = Holds::New, O = Holds::Nothing, C = Holds::Cut;
const QString kPart = UploadAction::PartName("c.jpg");
const QString kRefusedOnce = "RNTO c.jpg@1=553 Can't rename onto an existing file.";
const QString kRefusedTwice = "RNTO c.jpg@2=553 Can't rename onto an existing file.";
const QString kNoRenames = "RNFR " + kPart + "=550 Not enough privileges.";
const QString kNoAppend = "APPE " + kPart + "=502 Command not implemented.";

// The upload of /up/c.jpg from /, over its earlier version: CWD /up, RNFR of an aside copy
// (there is none), DELE and STOR of the temporary file, SIZE, RNFR, RNTO, CWD /. A resume finds the first
// 60000 bytes of the new version in the temporary file. The columns: 2xx, another 2xx (250 to a store, else
// 200; carried out), 4xx once, 4xx, 5xx, 421, carried out and lost, "Annuler".
// clang-format off
const Row kRows[] = {
    {"entering the folder",
     "CWD /up",
     1,
     {},
     false,
     {{N, O, true}, {N, O, true}, {N, O, true}, {N, O, true}, {N, O, true}, {E, O, false}, {E, O, false}, {E, O, false}}},
    {"finding an aside copy",
     "RNFR c.jpg.vemarix.old",
     1,
     {},
     false,
     {{N, O, true}, {E, O, false}, {N, O, true}, {N, O, true}, {N, O, true}, {E, O, false}, {E, O, false}, {E, O, false}}},
    {"dropping a stale temporary file",
     "DELE c.jpg.vemarix.part",
     1,
     {},
     false,
     {{N, O, true}, {N, O, true}, {N, O, true}, {N, O, true}, {N, O, true}, {E, O, false}, {E, O, false}, {E, O, false}}},
    {"storing the temporary file",
     "STOR c.jpg.vemarix.part",
     1,
     {},
     false,
     {{N, O, true}, {N, O, true}, {E, O, false}, {E, O, false}, {N, O, true}, {E, O, false}, {E, N, false}, {E, O, false}}},
    {"checking the size",
     "SIZE c.jpg.vemarix.part",
     1,
     {},
     false,
     {{N, O, true}, {N, O, true}, {N, O, true}, {N, O, true}, {N, O, true}, {E, N, false}, {E, N, false}, {E, O, false}}},
    {"renaming from",
     "RNFR c.jpg.vemarix.part",
     1,
     {},
     false,
     {{N, O, true}, {E, N, false}, {N, O, true}, {E, N, false}, {N, O, true}, {E, N, false}, {E, N, false}, {E, O, false}}},
    {"renaming to",
     "RNTO c.jpg",
     1,
     {},
     false,
     {{N, O, true}, {N, O, true}, {N, O, true}, {E, N, false}, {O, N, false}, {E, N, false}, {N, O, false}, {N, O, false}}},
    {"setting the earlier version aside from",
     "RNFR c.jpg",
     1,
     {kRefusedOnce},
     false,
     {{N, O, true}, {E, N, false}, {N, O, true}, {E, N, false}, {N, O, true}, {E, N, false}, {E, N, false}, {E, O, false}}},
    {"setting the earlier version aside to",
     "RNTO c.jpg.vemarix.old",
     1,
     {kRefusedOnce},
     false,
     {{N, O, true}, {N, O, true}, {N, O, true}, {E, N, false}, {N, O, true}, {E, N, false}, {O, N, false}, {E, O, false}}},
    {"renaming from again",
     "RNFR c.jpg.vemarix.part",
     2,
     {kRefusedOnce},
     false,
     {{N, O, true}, {O, N, false}, {N, O, true}, {E, N, false}, {E, N, false}, {O, N, false}, {O, N, false}, {E, O, false}}},
    {"renaming to again",
     "RNTO c.jpg",
     2,
     {kRefusedOnce},
     false,
     {{N, O, true}, {N, O, true}, {N, O, true}, {O, N, false}, {O, N, false}, {O, N, false}, {N, O, false}, {N, O, false}}},
    {"deleting the aside copy",
     "DELE c.jpg.vemarix.old",
     1,
     {kRefusedOnce},
     false,
     {{N, O, true}, {N, O, true}, {N, O, true}, {N, O, true}, {N, O, true}, {N, O, false}, {N, O, false}, {N, O, false}}},
    {"restoring from",
     "RNFR c.jpg.vemarix.old",
     2,
     {kRefusedOnce, kRefusedTwice},
     false,
     {{E, N, false}, {O, N, false}, {E, N, false}, {O, N, false}, {O, N, false}, {O, N, false}, {O, N, false}, {E, O, false}}},
    {"restoring to",
     "RNTO c.jpg",
     3,
     {kRefusedOnce, kRefusedTwice},
     false,
     {{E, N, false}, {E, N, false}, {E, N, false}, {O, N, false}, {O, N, false}, {O, N, false}, {E, N, false}, {E, N, false}}},
    {"dropping the temporary file",
     "DELE c.jpg.vemarix.part",
     2,
     {kNoRenames},
     false,
     {{N, O, true}, {N, O, true}, {N, N, true}, {N, N, true}, {N, N, true}, {E, N, false}, {E, O, false}, {E, O, false}}},
    // Renames refused: the file goes under its own name, where a cut leaves it cut.
    {"storing in place",
     "STOR c.jpg",
     1,
     {kNoRenames},
     false,
     {{N, O, true}, {N, O, true}, {E, O, false}, {E, O, false}, {E, O, false}, {E, O, false}, {N, O, false}, {C, O, false}}},
    {"returning",
     "CWD /",
     1,
     {},
     false,
     {{N, O, true}, {N, O, true}, {N, O, true}, {N, O, true}, {N, O, true}, {N, O, false}, {N, O, false}, {N, O, false}}},
    {"appending",
     "APPE c.jpg.vemarix.part",
     1,
     {},
     true,
     {{N, O, true}, {N, O, true}, {N, O, true}, {N, O, true}, {N, O, true}, {E, C, false}, {E, N, false}, {E, O, false}}},
    // The socket asks SIZE before the APPE; the upload asks it again once the APPE is refused.
    {"asking the size",
     "SIZE c.jpg.vemarix.part",
     2,
     {kNoAppend},
     true,
     {{N, O, true}, {E, C, false}, {E, C, false}, {E, C, false}, {E, C, false}, {E, C, false}, {E, C, false}, {E, O, false}}},
    {"restarting",
     "REST 60000",
     1,
     {kNoAppend},
     true,
     {{N, O, true}, {E, C, false}, {E, C, false}, {E, C, false}, {E, C, false}, {E, C, false}, {E, C, false}, {E, O, false}}},
    {"storing the rest",
     "STOR c.jpg.vemarix.part",
     1,
     {kNoAppend},
     true,
     {{N, O, true}, {N, O, true}, {E, C, false}, {E, C, false}, {E, C, false}, {E, C, false}, {E, N, false}, {E, O, false}}},
};
// clang-format on

class UploadStates : public testing::TestWithParam<Row> {
protected:
    TempRoot temp;
    const QByteArray earlier = "the earlier version";
    const QByteArray fresh = noise(4 << 20, 102);
    int cell = 0;

    // The upload of the row's state, answered as `kind` says, on a server of its own; then
    // what the server holds.
    void run(Kind kind) {
        const Row& row = GetParam();
        SCOPED_TRACE(std::string(row.state) + ", " + kKindNames[kind]);
        const QString base = temp.path() + QString("/cell%1").arg(++cell);
        const QString root = base + "/site", work = base + "/work", local = base + "/c.jpg";
        for (const QString& folder : {root + "/up", work})
            QDir().mkpath(folder);
        write(root + "/up/c.jpg", earlier);
        if (row.resume) write(root + "/up/" + kPart, fresh.left(60000));
        write(local, fresh);

        const QString at = QString("%1@%2").arg(row.line).arg(row.time);
        const bool transfer = QString(row.line).startsWith("STOR") || QString(row.line).startsWith("APPE");
        PyftpdlibSettings settings;
        settings.answers = row.path;
        if (kind == ForNowOnce) settings.answers << at + "=450 Requested action not taken for now.";
        if (kind == ForNow) settings.answers << at + "+=450 Requested action not taken for now.";
        if (kind == ForGood) settings.answers << at + "+=550 Requested action not taken.";
        if (kind == Closed)
            settings.answers << at + "=421 Service not available, closing control connection.";
        if (kind == Lost) settings.answers << at + "=drop";
        if (kind == Late) settings.answers << at + "=late 6";
        const QByteArray rule = QString(R"({"line": "%1", "use": %2, )").arg(row.line).arg(row.time).toUtf8();
        if (kind == Another2xx)
            settings.rules = R"({"rules": [)" + rule + (transfer ? R"("code": 250}]})" : R"("code": 200}]})");
        if (kind == NoReply) settings.rules = R"({"rules": [)" + rule + R"("reply": null}]})";
        if (kind == LostBefore) settings.rules = R"({"rules": [)" + rule + R"("drop": "before"}]})";
        if (kind == Annuler && !transfer) settings.answers << at + "=late 3";
        const auto peer = FTPPeer::Pyftpdlib(root, work, settings);
        ASSERT_TRUE(peer);

        FTPSocket socket;
        SessionRecorder record{socket};
        // Only the server's answers end anything here, never the time-out, but for the reply
        // that comes after it.
        socket.SetTimeout(600);
        socket.Login("127.0.0.1", peer->port(), "user", "secret");
        ASSERT_TRUE(waitFor([&] { return record.operationsCompleted > 0; }) && socket.LoggedIn());
        if (kind == Late || kind == NoReply) socket.SetTimeout(2);
        bool cut = false;
        // In a transfer, "Annuler" as the row's own transfer's data moves.
        if (kind == Annuler && transfer)
            socket.Events.TransferProgress = [&](double, double, double) {
                if (socket.CurrentAction()->LastCommand()->Text() == row.line && !std::exchange(cut, true))
                    socket.Abort();
            };
        const auto file = fw::FolderItem::FromPath(local);
        if (row.resume)
            socket.ResumeUpload(file, "/up/c.jpg", TransferMode::Binary);
        else
            socket.UploadFile(file, "/up/c.jpg", TransferMode::Binary);
        const auto over = [&] {
            return record.operationsCompleted > 1 || record.saw("AbortSuccess") || record.saw("TCPError") ||
                   record.saw("TimedOut");
        };
        if (kind == Annuler && !transfer) {
            // The command has reached the server, which holds its reply: "Annuler" now.
            ASSERT_TRUE(waitPolled([&] { return peer->commands().count(row.line) >= row.time || over(); }));
            ASSERT_FALSE(over());
            ASSERT_EQ(socket.CurrentAction()->LastCommand()->Text(), row.line);
            socket.Abort();
        }
        ASSERT_TRUE(waitFor(over));
        if (kind == Annuler) {
            ASSERT_TRUE(record.saw("AbortSuccess"));
            // The session is in step: the next command gets its own reply.
            socket.GetDirectory();
            EXPECT_TRUE(waitFor([&] { return record.saw("GotDirectory"); }));
        }
        EXPECT_EQ(kind == Late || kind == NoReply, record.saw("TimedOut"));
        EXPECT_EQ(kind == Lost || kind == Closed || kind == LostBefore, record.saw("TCPError"));
        socket.Close();
        peer->stop();

        const Holds final = holds(root + "/up/c.jpg"), part = holds(root + "/up/" + kPart),
                    aside = holds(root + "/up/" + UploadAction::AsideName("c.jpg"));
        const bool done = record.saw("FileComplete");
        const Outcome& wanted = row.outcomes[columnOf(kind)];
        EXPECT_EQ(final, wanted.final);
        EXPECT_EQ(part, wanted.part);
        EXPECT_EQ(done, wanted.done);
        // Whatever the table says: the earlier version or the new one whole; nothing only
        // where the earlier version waits whole aside; a cut file only where renames are
        // refused; done only with the new one in place; the aside name never holds anything
        // but the earlier version, and "Annuler" leaves it where it stands only once the new
        // version holds the final name.
        EXPECT_TRUE(final == E || final == N || (final == O && aside == E) ||
                    (final == C && row.path.contains(kNoRenames)));
        EXPECT_TRUE(!done || final == N);
        EXPECT_TRUE(aside == O || aside == E);
        if (kind == Annuler) EXPECT_TRUE(aside == O || final == N);
        if (HasFailure())
            std::fprintf(stderr, "events:\n  %s\nwire:\n  %s\n", qPrintable(record.outcomes().join("\n  ")),
                         qPrintable(peer->commands().join("\n  ")));
    }

    Holds holds(const QString& path) const {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return Holds::Nothing;
        const QByteArray held = file.readAll();
        if (held == earlier) return Holds::Earlier;
        if (held == fresh) return Holds::New;
        return Holds::Cut;
    }

    static void write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

TEST_P(UploadStates, KeepsTheEarlierVersionOrTheNewOneWholeWhateverTheReply) {
    for (int kind = Success; kind < Kinds; ++kind)
        run(Kind(kind));
}

INSTANTIATE_TEST_SUITE_P(EachState, UploadStates, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& info) {
                             std::string name;
                             bool upper = true;
                             for (const char* c = info.param.state; *c; ++c) {
                                 if (*c == ' ') {
                                     upper = true;
                                     continue;
                                 }
                                 name += upper ? char(std::toupper(*c)) : *c;
                                 upper = false;
                             }
                             return name;
                         });

} // namespace
