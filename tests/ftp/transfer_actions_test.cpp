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

// Null when the last command was not a transfer. The callers below start their session in the
// file's own folder, so no CWD back follows and RETR is still the last command.
FTPTransferPtr transferOf(const FTPActionPtr& action) {
    return std::dynamic_pointer_cast<FTPTransfer>(action->LastCommand());
}

// One scripted session. The maps go from the exact command text to the reply it gets, and despite
// their names the reply can be a success or a size, such as "250 Done" or "213 60000". A key has
// to match the command with its parameter, so "SIZE " + kPart leaves "SIZE photo.jpg" alone.
struct WireCase {
    const char* title;
    QString current;
    // A factory and not an action, because an action keeps its state while it runs and the test
    // needs a fresh one.
    std::function<FTPActionPtr()> make;
    QMap<QString, QString> refusals;
    QStringList wire;
    bool failed;
    // Answers the first sending of a command, after which the session replies as usual. The
    // default lets cases without such a reply leave the field out, which is why it stands last in
    // the aggregate.
    QMap<QString, QString> refusedOnce = {};
};

// The download and upload tables below are both instantiated on this suite, so one test body runs
// them all and a case differs from its neighbours by its data alone.
class TransferWire : public testing::TestWithParam<WireCase> {};

// Runs the action to its end and compares the complete list of commands, so a command that is
// added, dropped or moved fails the case, as does a wrong final verdict.
TEST_P(TransferWire, SendsTheCommandsOfItsReplies) {
    const WireCase& c = GetParam();
    FakeSession session(c.current);
    session.refusals = c.refusals;
    session.refusedOnce = c.refusedOnce;
    session.files["/pub/photo.jpg"] = QByteArray(40000, 'x');
    // The temporary file is 40000 bytes long while upload() sends 50000, so a resumed upload finds
    // a true remainder of 10000 bytes and has to continue at 40000.
    session.files["/pub/photo.jpg.vemarix.part"] = QByteArray(40000, 'x');
    const FTPActionPtr action = c.make();
    session.Run(action);
    EXPECT_EQ(session.wire, c.wire) << c.title;
    EXPECT_EQ(action->Failed(), c.failed) << c.title;
}

// Passing no local file makes the download go into memory, which keeps these cases free of the
// disk. The offset is meant for resumed runs: a fresh download lists neither TYPE nor REST among
// its commands.
FTPActionPtr download(const QString& path, bool resume = false, qint64 offset = 0) {
    return std::make_shared<DownloadAction>(path, nullptr, TransferMode::ByExtension, resume, offset);
}
// The content comes from memory, and its 50000 bytes are the size that the reply to SIZE is held
// against: "213 50000" passes, "213 20000" fails the upload.
FTPActionPtr upload(const QString& path, bool resume = false) {
    return std::make_shared<UploadAction>(path, nullptr, QByteArray(50000, 'd'), TransferMode::ByExtension,
                                          resume);
}

// The file's folder is compared with the current one, a trailing slash aside but letter case
// included, and CWD goes out when they differ: /pub/ against /pub sends none, /PUB against /pub
// does. Once that CWD is accepted, a failure of TYPE, REST or RETR still ends in the CWD back; a
// refused CWD changed nothing, so there is nothing to undo. In a resume TYPE goes before REST,
// because REST has to stand directly before the RETR it applies to. A 250 in answer to RETR counts
// as a failure, unlike the same reply to STOR.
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

// Every upload looks for an aside copy a cut upload left, deletes a stale ".vemarix.part" of
// the final name, fills it, checks its size and renames it onto the final name.
const QString kPart = "photo.jpg.vemarix.part";
// A whole command, while kPart is a bare name that takes its verb in each case. It is the first
// step once the folder is settled; where CWD was refused, the same step carries the whole path
// instead. The cases below go on to DELE or APPE after it, having found no aside copy to put back.
const QString kAside = "RNFR photo.jpg.vemarix.old";
// The class of a refusal picks the route. A lasting one (5xx) to the RNTO sets the earlier version
// aside and tries again or, where that is refused too, deletes the temporary file and stores under
// the final name; a lasting one to the temporary file's RNFR goes there directly. A passing one
// (4xx) stops without deleting, a rename after one more try. 552 stops as well, since lack of room
// would hit the final name too. When APPE is refused, sizes decide: 40000 of 50000 bytes gives
// REST 40000, while 60000 exceeds the local file and fails before REST.
INSTANTIATE_TEST_SUITE_P(
    Upload, TransferWire,
    testing::Values(
        WireCase{"into the folder and back",
                 "/home",
                 [] { return upload("/pub/photo.jpg"); },
                 {},
                 {"CWD /pub", kAside, "DELE " + kPart, "STOR " + kPart, "SIZE " + kPart, "RNFR " + kPart,
                  "RNTO photo.jpg", "CWD /home"},
                 false},
        WireCase{
            "a bare name",
            "/home",
            [] { return upload("photo.jpg"); },
            {},
            {kAside, "DELE " + kPart, "STOR " + kPart, "SIZE " + kPart, "RNFR " + kPart, "RNTO photo.jpg"},
            false},
        WireCase{"an accepted APPE resumes the temporary file",
                 "/home",
                 [] { return upload("/pub/photo.jpg", true); },
                 {},
                 {"CWD /pub", kAside, "APPE " + kPart, "SIZE " + kPart, "RNFR " + kPart, "RNTO photo.jpg",
                  "CWD /home"},
                 false},
        WireCase{"a refused APPE resumes by SIZE, REST and STOR",
                 "/home",
                 [] { return upload("/pub/photo.jpg", true); },
                 {{"APPE " + kPart, "502 No"}},
                 {"CWD /pub", kAside, "APPE " + kPart, "SIZE " + kPart, "REST 40000", "STOR " + kPart,
                  "SIZE " + kPart, "RNFR " + kPart, "RNTO photo.jpg", "CWD /home"},
                 false},
        WireCase{"SIZE without a number fails before REST",
                 "/home",
                 [] { return upload("/pub/photo.jpg", true); },
                 {{"APPE " + kPart, "502 No"}, {"SIZE " + kPart, "213 unknown"}},
                 {"CWD /pub", kAside, "APPE " + kPart, "SIZE " + kPart, "CWD /home"},
                 true},
        WireCase{"a temporary file larger than the local file is not resumed",
                 "/home",
                 [] { return upload("/pub/photo.jpg", true); },
                 {{"APPE " + kPart, "502 No"}, {"SIZE " + kPart, "213 60000"}},
                 {"CWD /pub", kAside, "APPE " + kPart, "SIZE " + kPart, "CWD /home"},
                 true},
        WireCase{"a refused CWD names the whole path and does not return",
                 "/home",
                 [] { return upload("/pub/photo.jpg"); },
                 {{"CWD /pub", "550 No"}},
                 {"CWD /pub", "RNFR /pub/photo.jpg.vemarix.old", "DELE /pub/" + kPart, "STOR /pub/" + kPart,
                  "SIZE /pub/" + kPart, "RNFR /pub/" + kPart, "RNTO /pub/photo.jpg"},
                 false},
        WireCase{
            "250 at the end of STOR is a success",
            "/pub",
            [] { return upload("photo.jpg"); },
            {{"STOR " + kPart, "250 Done"}, {"SIZE " + kPart, "213 50000"}},
            {kAside, "DELE " + kPart, "STOR " + kPart, "SIZE " + kPart, "RNFR " + kPart, "RNTO photo.jpg"},
            false},
        WireCase{"a temporary file short of the local file goes, and the upload fails",
                 "/pub",
                 [] { return upload("photo.jpg"); },
                 {{"SIZE " + kPart, "213 20000"}},
                 {kAside, "DELE " + kPart, "STOR " + kPart, "SIZE " + kPart, "DELE " + kPart},
                 true},
        WireCase{"a resume that kept only its tail fails, its temporary file gone",
                 "/pub",
                 [] { return upload("photo.jpg", true); },
                 {{"APPE " + kPart, "250 Done"}},
                 {kAside, "APPE " + kPart, "SIZE " + kPart, "DELE " + kPart},
                 true},
        WireCase{
            "SIZE refused: nothing to check",
            "/pub",
            [] { return upload("photo.jpg"); },
            {{"SIZE " + kPart, "502 No"}},
            {kAside, "DELE " + kPart, "STOR " + kPart, "SIZE " + kPart, "RNFR " + kPart, "RNTO photo.jpg"},
            false},
        WireCase{"a rename refused onto the existing file: it goes aside, then away once replaced",
                 "/pub",
                 [] { return upload("photo.jpg"); },
                 {},
                 {kAside, "DELE " + kPart, "STOR " + kPart, "SIZE " + kPart, "RNFR " + kPart,
                  "RNTO photo.jpg", "RNFR photo.jpg", "RNTO photo.jpg.vemarix.old", "RNFR " + kPart,
                  "RNTO photo.jpg", "DELE photo.jpg.vemarix.old"},
                 false,
                 {{"RNTO photo.jpg", "553 File exists"}}},
        WireCase{
            "the aside rename refused too: the file goes to its final name",
            "/pub",
            [] { return upload("photo.jpg"); },
            {{"RNTO photo.jpg", "553 Not permitted"}, {"RNTO photo.jpg.vemarix.old", "553 Not permitted"}},
            {kAside, "DELE " + kPart, "STOR " + kPart, "SIZE " + kPart, "RNFR " + kPart, "RNTO photo.jpg",
             "RNFR photo.jpg", "RNTO photo.jpg.vemarix.old", "DELE " + kPart, "STOR photo.jpg",
             "SIZE photo.jpg"},
            false},
        WireCase{"no earlier version to set aside: the file goes to its final name",
                 "/pub",
                 [] { return upload("photo.jpg"); },
                 {{"RNTO photo.jpg", "553 Not permitted"}, {"RNFR photo.jpg", "550 No such file"}},
                 {kAside, "DELE " + kPart, "STOR " + kPart, "SIZE " + kPart, "RNFR " + kPart,
                  "RNTO photo.jpg", "RNFR photo.jpg", "DELE " + kPart, "STOR photo.jpg", "SIZE photo.jpg"},
                 false},
        WireCase{"the new version refused its name after the aside rename: the earlier one is renamed back",
                 "/pub",
                 [] { return upload("photo.jpg"); },
                 {{"RNTO photo.jpg", "553 Not permitted"}},
                 {kAside, "DELE " + kPart, "STOR " + kPart, "SIZE " + kPart, "RNFR " + kPart,
                  "RNTO photo.jpg", "RNFR photo.jpg", "RNTO photo.jpg.vemarix.old", "RNFR " + kPart,
                  "RNTO photo.jpg", "RNFR photo.jpg.vemarix.old", "RNTO photo.jpg"},
                 true},
        WireCase{"RNFR refused for this file: it goes to its final name",
                 "/pub",
                 [] { return upload("photo.jpg"); },
                 {{"RNFR " + kPart, "550 No such file"}},
                 {kAside, "DELE " + kPart, "STOR " + kPart, "SIZE " + kPart, "RNFR " + kPart, "DELE " + kPart,
                  "STOR photo.jpg", "SIZE photo.jpg"},
                 false},
        WireCase{"a rename refused for now is made once more, then the upload fails, deleting nothing",
                 "/pub",
                 [] { return upload("photo.jpg"); },
                 {{"RNTO photo.jpg", "451 Rename failed, try later"}},
                 {kAside, "DELE " + kPart, "STOR " + kPart, "SIZE " + kPart, "RNFR " + kPart,
                  "RNTO photo.jpg", "RNFR " + kPart, "RNTO photo.jpg"},
                 true},
        WireCase{
            "200 to RNTO is done",
            "/pub",
            [] { return upload("photo.jpg"); },
            {{"RNTO photo.jpg", "200 Renamed"}},
            {kAside, "DELE " + kPart, "STOR " + kPart, "SIZE " + kPart, "RNFR " + kPart, "RNTO photo.jpg"},
            false},
        // Another command's reply: nothing more is sent for the upload.
        WireCase{
            "a 350 to RNTO is out of step",
            "/pub",
            [] { return upload("photo.jpg"); },
            {{"RNTO photo.jpg", "350 Ready"}},
            {kAside, "DELE " + kPart, "STOR " + kPart, "SIZE " + kPart, "RNFR " + kPart, "RNTO photo.jpg"},
            true},
        WireCase{"a 2xx to RNFR is out of step",
                 "/pub",
                 [] { return upload("photo.jpg"); },
                 {{"RNFR " + kPart, "250 OK"}},
                 {kAside, "DELE " + kPart, "STOR " + kPart, "SIZE " + kPart, "RNFR " + kPart},
                 true},
        WireCase{"a 226 to DELE is out of step",
                 "/pub",
                 [] { return upload("photo.jpg"); },
                 {{"DELE " + kPart, "226 Transfer complete"}},
                 {kAside, "DELE " + kPart},
                 true},
        WireCase{"the temporary file refused for good before its transfer began: the final name",
                 "/pub",
                 [] { return upload("photo.jpg"); },
                 {{"STOR " + kPart, "553 Could not create file."}},
                 {kAside, "DELE " + kPart, "STOR " + kPart, "STOR photo.jpg", "SIZE photo.jpg"},
                 false},
        WireCase{"a store refused for lack of room fails, nothing sent in place",
                 "/pub",
                 [] { return upload("photo.jpg"); },
                 {{"STOR " + kPart, "552 Quota exceeded"}},
                 {kAside, "DELE " + kPart, "STOR " + kPart},
                 true},
        WireCase{"a store refused for now fails, deleting nothing",
                 "/pub",
                 [] { return upload("photo.jpg"); },
                 {{"STOR " + kPart, "450 Busy"}},
                 {kAside, "DELE " + kPart, "STOR " + kPart},
                 true},
        WireCase{"a refused store in place fails",
                 "/pub",
                 [] { return upload("photo.jpg"); },
                 {{"RNFR " + kPart, "502 No"}, {"STOR photo.jpg", "553 No"}},
                 {kAside, "DELE " + kPart, "STOR " + kPart, "SIZE " + kPart, "RNFR " + kPart, "DELE " + kPart,
                  "STOR photo.jpg"},
                 true}));

// A server that refused a rename gets the session's later uploads under their final names.
TEST(UploadAction, AfterRefusedRenamesTheSessionStoresInPlace) {
    // Refused for this file only (550): the session's next upload renames again.
    {
        FakeSession session("/pub");
        session.refusals["RNFR a.jpg.vemarix.part"] = "550 Not enough privileges";
        session.Run(upload("a.jpg"));
        EXPECT_FALSE(session.status.RenamesRefused());
    }
    FakeSession session("/pub");
    // 502 says that the server lacks the command itself, so the action marks the session's status,
    // and the next upload run with that status reads the mark. The first upload has already filled
    // its temporary file by then and falls back to the final name.
    session.refusals["RNFR a.jpg.vemarix.part"] = "502 Command not implemented";
    session.Run(upload("a.jpg"));
    EXPECT_TRUE(session.status.RenamesRefused());
    // Drops the first upload's commands, so that the comparison below sees the second one alone.
    session.wire.clear();
    const FTPActionPtr second = upload("b.jpg");
    session.Run(second);
    // With renames ruled out there is no aside copy to look for and no temporary file to delete or
    // rename. The size check stays, now on the final name.
    EXPECT_EQ(session.wire, (QStringList{"STOR b.jpg", "SIZE b.jpg"}));
    EXPECT_FALSE(second->Failed());
    // Nothing was written under a temporary name, so there is nothing to take away.
    EXPECT_TRUE(second->Leftovers().empty());
}

// What an upload dropped where it stands, the command it stands at not carried out, leaves to
// take away.
TEST(UploadAction, LeftoversTakeAwayTheTemporaryFileOrPutItInPlace) {
    // Steps an upload by hand, without a session, up to a chosen command and asks for its
    // leftovers while that command is still unanswered. The expected commands carry whole paths
    // although the upload itself uses bare names after its CWD, so they hold whatever folder is
    // current when they are sent.
    const auto text = [](const FTPActionPtr& action) {
        QStringList lines;
        for (const FTPCommandPtr& command : action->Leftovers())
            lines << command->Text();
        return lines;
    };
    struct Case {
        const char* pending; // the command the upload stands at
        // Needed because the way through the aside rename sends "RNFR photo.jpg.vemarix.part" and
        // "RNTO photo.jpg" twice. The first time the earlier version is still in place, the second
        // time it is aside, and the leftovers differ.
        int time;            // its first or second coming
        bool begun;          // a transfer the server has begun
        QStringList leftovers;
    };
    const QString part = "DELE /pub/photo.jpg.vemarix.part";
    // The order counts: the earlier version gets its name back first, and the temporary file is
    // deleted after that. If the connection fails in between, the user's file is already restored
    // and just the temporary one remains.
    const QStringList back = {"RNFR /pub/photo.jpg.vemarix.old", "RNTO /pub/photo.jpg", part};
    // The rows follow the order in which the upload reaches its commands. Before STOR there is
    // nothing of its own to remove. At the DELE of the aside copy the new version already has the
    // final name, so that copy is deleted and not renamed back. At the CWD home everything is
    // done.
    const Case cases[] = {
        {"CWD /pub", 1, false, {}},
        {"RNFR photo.jpg.vemarix.old", 1, false, {}},
        {"DELE photo.jpg.vemarix.part", 1, false, {}},
        // Once its store may have been sent, the temporary file counts as written.
        {"STOR photo.jpg.vemarix.part", 1, false, {part}},
        {"STOR photo.jpg.vemarix.part", 1, true, {part}},
        {"SIZE photo.jpg.vemarix.part", 1, false, {part}},
        {"RNTO photo.jpg", 1, false, {part}},
        // The earlier version is still in place.
        {"RNFR photo.jpg", 1, false, {part}},
        {"RNTO photo.jpg.vemarix.old", 1, false, {part}},
        // Aside: it comes back.
        {"RNFR photo.jpg.vemarix.part", 2, false, back},
        {"RNTO photo.jpg", 2, false, back},
        {"DELE photo.jpg.vemarix.old", 1, false, {"DELE /pub/photo.jpg.vemarix.old"}},
        {"CWD /home", 1, false, {}},
    };
    for (const Case& c : cases) {
        // Tells apart the rows that share a pending command and differ in its first or second
        // coming.
        SCOPED_TRACE(std::string(c.pending) + (c.time == 2 ? " again" : ""));
        FTPStatus status;
        status.SetCurrentDirectory("/home");
        // The upload goes to /pub while the status stands at /home, which brings both CWD commands
        // into the run and lets the table stop at either.
        const FTPActionPtr action = upload("/pub/photo.jpg");
        FTPStep step = action->GetCommand(status);
        // Counters for one run: seen counts arrivals at the pending command, the other two make a
        // reply hold for the first sending only. All three stand behind an && and so move only
        // when the text matches.
        int seen = 0, refused = 0, aside = 0;
        // RNTO onto the final name is refused once: the way through the aside rename.
        while (step.Sends() && !(step.command->Text() == c.pending && ++seen == c.time)) {
            // Take time 2 with "RNTO photo.jpg": the first arrival makes seen 1 and gets 553, the
            // upload sets the old file aside and renames again, and the second arrival makes seen
            // 2 and ends the loop before any reply.
            const QString sent = step.command->Text();
            // No session keeps the status here, so the test does it. The folder has to be right
            // before the reply is handed over, because the action reads it from the status.
            if (sent.startsWith("CWD")) status.SetCurrentDirectory(step.command->Parameter());
            // A store answered with 226 has begun on the server, so the transfer is marked before
            // its reply is processed, in the order a real one would go through.
            if (sent.startsWith("STOR")) std::dynamic_pointer_cast<FTPTransfer>(step.command)->SetBegun();
            // The test for the aside lookup has to come before the general RNFR line, which would
            // otherwise answer 350 and claim that an aside copy exists. The size of 50000 equals
            // the content from upload(), so the check passes and the run reaches the renames.
            const char* reply = sent.startsWith("CWD")                             ? "250 OK"
                                : sent.startsWith("STOR")                          ? "226 Done"
                                : sent.startsWith("SIZE")                          ? "213 50000"
                                : sent == "RNFR photo.jpg.vemarix.old" && !aside++ ? "550 No such file"
                                : sent.startsWith("RNFR")                          ? "350 Ready"
                                : sent == "RNTO photo.jpg" && !refused++           ? "553 Exists"
                                                                                   : "250 OK";
            step = action->ProcessResponse(status, std::make_shared<FTPResponse>(QString(reply)));
        }
        // The loop also ends when the action has no more to send. Then the pending command was not
        // reached, and the checks below would judge a finished upload.
        ASSERT_TRUE(step.Sends());
        // Only a row whose pending command is a transfer may set begun, as the cast gives null for
        // other commands.
        if (c.begun) std::dynamic_pointer_cast<FTPTransfer>(step.command)->SetBegun();
        EXPECT_EQ(text(action), c.leftovers);
    }
}

// After a failure the action still sends the CWD back, which is answered with success. The
// response it keeps has to be the earlier refusal, since that is what explains the failure.
TEST(TransferActions, AFailureIsReportedWithTheRefusalNotWithTheReplyToTheWayBack) {
    // The three refusals come at different depths: the end of a download, the store of an upload,
    // and its rename. The last is a 4xx, so the rename is made twice and refused twice before the
    // upload gives up.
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
        // Shows that a later reply did arrive and could have replaced the refusal; without it the
        // check on LastResponse would prove little.
        EXPECT_EQ(session.wire.last(), "CWD /home");
        EXPECT_TRUE(action->Failed());
        ASSERT_TRUE(action->LastResponse());
        EXPECT_TRUE(action->LastResponse()->Text().startsWith(reply))
            << action->LastResponse()->Text().toStdString();
    }
}

// With ByExtension .txt gives text and .jpg binary; an explicit mode overrides the extension in
// both directions.
TEST(DownloadAction, TheModeFollowsTheRemoteNameUnlessTheCallerChooses) {
    EXPECT_TRUE(DownloadAction("/pub/notes.txt", nullptr, TransferMode::ByExtension, false, 0).IsText());
    EXPECT_FALSE(DownloadAction("/pub/photo.jpg", nullptr, TransferMode::ByExtension, false, 0).IsText());
    EXPECT_TRUE(DownloadAction("/pub/photo.jpg", nullptr, TransferMode::Text, false, 0).IsText());
    EXPECT_FALSE(DownloadAction("/pub/notes.txt", nullptr, TransferMode::Binary, false, 0).IsText());
}

// Remote and local names disagree on purpose: "/pub/x" with index.html is text, "/pub/x.html" with
// photo.jpg is binary. Without a local file there is no name to go by, and the remote .html is not
// consulted; an explicit Text still wins.
TEST(UploadAction, TheModeFollowsTheLocalNameAndMemoryIsBinary) {
    // The files under /tmp are not created here: the mode is decided from the name, before the
    // action runs and opens anything.
    auto file = [](const char* name) { return fw::FolderItem::FromPath(QString("/tmp/") + name); };
    EXPECT_TRUE(UploadAction("/pub/x", file("index.html"), {}, TransferMode::ByExtension, false).IsText());
    EXPECT_FALSE(
        UploadAction("/pub/x.html", file("photo.jpg"), {}, TransferMode::ByExtension, false).IsText());
    EXPECT_FALSE(UploadAction("/pub/x.html", nullptr, "data", TransferMode::ByExtension, false).IsText());
    EXPECT_TRUE(UploadAction("/pub/x", nullptr, "data", TransferMode::Text, false).IsText());
}

// Local and remote names differ, IMG_1.jpg and a.jpg, so the status text shows which of the two it
// was built from.
TEST(UploadAction, TheStatusTextNamesTheLocalFile) {
    TempRoot root;
    const auto local = fw::FolderItem::FromPath(root.write("IMG_1.jpg", "jpeg"));
    auto action =
        std::make_shared<UploadAction>("/pub/a.jpg", local, QByteArray(), TransferMode::ByExtension, false);
    FTPStatus status;
    // Already being in the target folder leaves out the CWD, so the aside lookup is the first
    // command.
    status.SetCurrentDirectory("/pub");
    const FTPStep first = action->GetCommand(status);
    EXPECT_EQ(first.command->Text(), "RNFR a.jpg.vemarix.old");
    // 550 means that no aside copy exists. The step returned here, the DELE of a stale temporary
    // file, is passed over; the 250 that follows answers it and brings the STOR.
    action->ProcessResponse(status, std::make_shared<FTPResponse>(QString("550 No such file")));
    const FTPStep store = action->ProcessResponse(status, std::make_shared<FTPResponse>(QString("250 OK")));
    EXPECT_EQ(store.command->Text(), "STOR a.jpg.vemarix.part");
    EXPECT_EQ(store.statusText, "Transferring \"IMG_1.jpg\"");
    EXPECT_EQ(action->Task(), "Uploading File...");
}

// Follows the way round a refused APPE down to the transfer object, which has to carry the offset
// that REST announced. Were the two to differ, the file on the server would have a gap or a
// repeated stretch at the joint.
TEST(UploadAction, ResumingByRestSendsFromTheServersSize) {
    TempRoot root;
    const auto local = fw::FolderItem::FromPath(root.write("photo.jpg", QByteArray(50000, 'p')));
    FakeSession session("/pub");
    session.files["/pub/photo.jpg.vemarix.part"] = QByteArray(40000, 'p');
    session.refusals["APPE photo.jpg.vemarix.part"] = "502 No";
    auto action = std::make_shared<UploadAction>("/pub/photo.jpg", local, QByteArray(),
                                                 TransferMode::ByExtension, true);
    session.Run(action);
    // From 0 the commands are RNFR, APPE, SIZE, REST and STOR. Being an assertion, it also guards
    // the index below: value(4) gives an empty string when fewer were sent, and the test stops
    // there.
    ASSERT_EQ(session.wire.value(4), "STOR photo.jpg.vemarix.part");
    const auto stor = std::dynamic_pointer_cast<FTPTransfer>(session.sent[4]);
    ASSERT_TRUE(stor);
    EXPECT_EQ(stor->Command(), "STOR");
    // 40000 of the 50000 bytes are on the server, so the transfer skips that many in the local
    // file and sends the last 10000.
    EXPECT_EQ(stor->Offset(), 40000);
    EXPECT_TRUE(stor->Upload());
    EXPECT_EQ(stor->File(), local);
}

// The local file is tried before the first command. The session starts in /home and the target is
// in /pub, so even a CWD sent too early would show up in the wire.
TEST(UploadAction, AnUnreadableLocalFileFailsBeforeAnythingIsSent) {
    TempRoot root;
    // A file that does not exist, and a folder, which exists but has no content to send.
    for (const QString& path : {root.path() + "/missing.jpg", root.path()}) {
        auto action = std::make_shared<UploadAction>("/pub/a.jpg", fw::FolderItem::FromPath(path),
                                                     QByteArray(), TransferMode::ByExtension, false);
        FakeSession session("/home");
        session.Run(action);
        EXPECT_TRUE(session.wire.isEmpty()) << path.toStdString();
        EXPECT_TRUE(action->Failed());
        ASSERT_TRUE(action->LastResponse());
        // Server replies have three-digit codes, so 0 marks a response that the action made
        // itself.
        EXPECT_EQ(action->LastResponse()->Code(), 0);
        EXPECT_TRUE(action->LastResponse()->Message().contains(path))
            << action->LastResponse()->Message().toStdString();
    }
}

// The local side of downloads: the user's file is replaced only by complete data.
class DownloadFile : public testing::Test {
protected:
    // Google Test builds a new fixture for each test, so a test starts with a folder of its own,
    // and its listing shows what that test alone left there.
    TempRoot root;
    // Hidden is needed because QDir leaves such files out by default, and a forgotten temporary
    // file with a leading dot would go unnoticed. Subfolders are not listed.
    QStringList folderContents() const { return QDir(root.path()).entryList(QDir::Files | QDir::Hidden); }
};

// The action hands the transfer another file than the target and puts it in the target's place
// after success. The listing at the end shows that the other file did not stay behind.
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
    // The mask is chosen so that the result is telling: 0666 without the bits of 027 is 0640. The
    // kept file gets 0604, which this mask could not produce, so the two cannot be mistaken for
    // each other.
    const mode_t mask = umask(027);
    // Looks the file up again by name after the download, since the file at that path may be a
    // different one from the one the target described before. The mask strips all but the
    // permission bits.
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
    // The mask belongs to the whole process and would reach later tests. The loop above uses only
    // non-fatal checks, so a failed download does not skip this line.
    umask(mask);
    EXPECT_EQ(mode("new.jpg"), std::filesystem::perms(0640));
    EXPECT_EQ(mode("kept.jpg"), std::filesystem::perms(0604));
    EXPECT_EQ(root.read("kept.jpg"), "new content");
}

// 426 arrives after the transfer has started, so data may already be on disk. It lies in the
// separate file, which goes with the failure, and the old content is not touched.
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
        // The block bounds the life of the action. Leaving it destroys the action without any
        // reply having been processed, and that alone has to remove the file.
        auto action = std::make_shared<DownloadAction>("a.jpg", target, TransferMode::ByExtension, false, 0);
        FTPStatus status;
        // A bare name needs no CWD, so RETR is the very first command even with an empty status.
        const auto retr = std::dynamic_pointer_cast<FTPTransfer>(action->GetCommand(status).command);
        ASSERT_TRUE(retr && retr->UsingFile());
        // The file is there as soon as the command is made, before any data, so an action dropped
        // this early already has something to clean up.
        EXPECT_TRUE(retr->File()->Exists());
    } // an abort or a lost connection lets go of the action
    EXPECT_TRUE(folderContents().isEmpty());
}

// A resume writes into the target itself, as its existing bytes are part of the result. The four
// bytes "0123" give REST 4. The session's file holds just the missing part, and "4567" is appended
// to it.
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

// A missing parent folder, and a folder in place of the file. Both are tried fresh and resumed,
// because the two open different files: a fresh download makes a separate one and so has to notice
// by other means that its target is a folder.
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
