// The queue as a sequence: the order in which it runs its items and raises their events,
// nested sequences, failures, and clearing while it runs.
#include "FakeSession.h"
#include "QueueEventLog.h"

#include "ftp/FTPCommand.h"
#include "ftp/FTPListing.h"
#include "ftp/FTPQueue.h"
#include "ftp/FTPResponse.h"
#include "ftp/MakeAction.h"

#include <gtest/gtest.h>

namespace {

// The queue is held by a shared pointer because Perform can also take it as an item of another
// queue.
std::shared_ptr<FTPQueue> newQueue() {
    return FTPSequence::New<FTPQueue>();
}

TEST(FTPQueue, ANewQueueIsNamedAndHasNoErrors) {
    auto queue = newQueue();
    EXPECT_EQ(queue->Name(), "QUEUE");
    EXPECT_TRUE(queue->Errors().empty());
    EXPECT_FALSE(queue->HasErrors());
    EXPECT_FALSE(queue->Failed());
}

TEST(FTPQueue, RunsEveryItemInOrderAndKeepsTheFailures) {
    // The photo batch: the creation of a folder that exists fails, the uploads still run.
    FakeSession session("/pub");
    // The fake session answers this one command with a failure; the key is the full command line.
    session.refusals["MKD thumbnail"] = "550 Exists";
    auto queue = newQueue();
    EventLog log(*queue);
    queue->UploadFile(QByteArray("web"), "/pub", "a.jpg", TransferMode::ByExtension);
    queue->CreateDirectory("thumbnail");
    queue->UploadFile(QByteArray("thumb"), "/pub/thumbnail", "TN-a.jpg", TransferMode::ByExtension);
    queue->Rename("/pub/a.jpg", "/pub/b.jpg");
    queue->ChangePermissions("/pub/b.jpg", "644");
    queue->SendCommand("NOOP", "", "");
    // A command of blanks is dropped when it is added: it leaves no trace in the wire or the
    // events below.
    queue->SendCommand("   ", "", ""); // nothing
    session.Run(queue);
    // An upload is stored under a ".vemarix.part" name, its size is asked for, and then it is
    // renamed to the real name. The first upload needs no CWD because the session starts in /pub;
    // the second enters /pub/thumbnail, and the session is back in /pub before the rename starts.
    EXPECT_EQ(
        session.wire,
        (QStringList{"RNFR a.jpg.vemarix.old", "DELE a.jpg.vemarix.part", "STOR a.jpg.vemarix.part",
                     "SIZE a.jpg.vemarix.part", "RNFR a.jpg.vemarix.part", "RNTO a.jpg", "MKD thumbnail",
                     "CWD /pub/thumbnail", "RNFR TN-a.jpg.vemarix.old", "DELE TN-a.jpg.vemarix.part",
                     "STOR TN-a.jpg.vemarix.part", "SIZE TN-a.jpg.vemarix.part", "RNFR TN-a.jpg.vemarix.part",
                     "RNTO TN-a.jpg", "CWD /pub", "RNFR /pub/a.jpg", "RNTO /pub/b.jpg",
                     "SITE CHMOD 644 /pub/b.jpg", "NOOP"}));
    // A success raises its own event and then OperationCompleted. The refused MKD raises
    // ProtocolError alone, so counting OperationCompleted counts successes, not items.
    EXPECT_EQ(log.lines, (QStringList{"Uploaded /pub/a.jpg", "OperationCompleted", "ProtocolError 550 Exists",
                                      "Uploaded /pub/thumbnail/TN-a.jpg", "OperationCompleted",
                                      "RenameSuccess /pub/a.jpg /pub/b.jpg", "OperationCompleted",
                                      "PermissionsChanged /pub/b.jpg 644", "OperationCompleted",
                                      "CustomSuccess NOOP 250", "OperationCompleted"}));
    ASSERT_EQ(queue->Errors().size(), 1u);
    EXPECT_EQ(queue->Errors()[0]->Code(), 550);
    EXPECT_TRUE(queue->HasErrors());
    // A queue that failed never looks like one that succeeded, even once cleared.
    queue->Clear();
    // HasErrors follows the error list, which Clear has emptied; Failed outlives it.
    EXPECT_FALSE(queue->HasErrors());
    EXPECT_TRUE(queue->Failed());
}

TEST(FTPQueue, TakesTheNextItemBeforeRaisingTheEventsOfTheEndedOne) {
    FakeSession session("/");
    auto queue = newQueue();
    QList<int> countsSeen;
    // Count is read inside the event, so it shows the items still waiting. When "a" is reported
    // "c" waits, which gives 1; when "b" is reported "c" is already out, which gives 0.
    queue->Events.DirectoryCreated = [&](const QString&) { countsSeen << queue->Count(); };
    queue->CreateDirectory("a");
    queue->CreateDirectory("b");
    queue->CreateDirectory("c");
    EXPECT_EQ(queue->Count(), 3);
    session.Run(queue);
    // While "a" is reported, "b" has already been taken out; "c" is last and reported with nothing left.
    EXPECT_EQ(countsSeen, (QList<int>{1, 0, 0}));
}

TEST(FTPQueue, AHandlerOfTheLastItemCanAppendMoreWork) {
    FakeSession session("/");
    auto queue = newQueue();
    bool appended = false;
    queue->Events.DirectoryCreated = [&](const QString& folder) {
        if (appended) return;
        appended = true;
        // No item is left when this runs, yet the added one is still sent: the queue may not treat
        // itself as ended until the events of its last item have been raised. The event carries
        // the full path, hence "CWD /a" for a folder made as "a".
        queue->ChangeDirectory(folder);
    };
    queue->CreateDirectory("a");
    session.Run(queue);
    EXPECT_EQ(session.wire, (QStringList{"MKD a", "CWD /a"}));
    EXPECT_EQ(queue->CurrentDirectory(), "/a");
}

TEST(FTPQueue, ChangeDirectorySendsCwdEvenToTheCurrentFolder) {
    FakeSession session("/pub");
    auto queue = newQueue();
    EventLog log(*queue);
    // The session is in /pub already. Uploads skip the CWD in that case, but a folder change asked
    // for by the caller is sent regardless.
    queue->ChangeDirectory("/pub");
    queue->GetDirectory();
    queue->ChangeToParent();
    session.Run(queue);
    EXPECT_EQ(session.wire, (QStringList{"CWD /pub", "PWD", "CDUP"}));
    // The "up" mark tells a change made by CDUP from one made by CWD.
    EXPECT_EQ(log.lines, (QStringList{"ChangedDirectory /pub", "OperationCompleted", "GotDirectory /pub",
                                      "OperationCompleted", "ChangedDirectory / up", "OperationCompleted"}));
}

TEST(FTPQueue, ANestedQueueReportsItsItemsToItselfAndItsFailuresToBoth) {
    FakeSession session("/");
    session.refusals["MKD b"] = "550 No";
    auto outer = newQueue();
    auto inner = newQueue();
    EventLog outerLog(*outer, "outer");
    EventLog innerLog(*inner, "inner");
    inner->CreateDirectory("a");
    inner->CreateDirectory("b");
    // The cast names the overload of Perform that takes a sequence, not the one for a single
    // action.
    outer->Perform(FTPSequencePtr(inner));
    outer->CreateDirectory("c");
    session.Run(outer);
    EXPECT_EQ(session.wire, (QStringList{"MKD a", "MKD b", "MKD c"}));
    EXPECT_EQ(innerLog.lines, (QStringList{"inner: DirectoryCreated /a", "inner: OperationCompleted",
                                           "inner: ProtocolError 550 No"}));
    // The outer queue does not hear of "/a", which belongs to the inner one, but it does get the
    // failure of "b". The inner queue is then reported as completed despite that failure, so a
    // handler that needs the outcome must look at the errors.
    EXPECT_EQ(outerLog.lines, (QStringList{"outer: ProtocolError 550 No", "outer: QueueCompleted",
                                           "outer: OperationCompleted queue", "outer: DirectoryCreated /c",
                                           "outer: OperationCompleted"}));
    EXPECT_EQ(inner->Errors().size(), 1u);
    EXPECT_EQ(outer->Errors().size(), 1u);
}

TEST(FTPQueue, AnEmptyNestedQueueIsReportedAndTheNextItemRuns) {
    FakeSession session("/");
    auto outer = newQueue();
    EventLog log(*outer);
    // An empty queue has no command whose reply could move the outer one on, so the outer one must
    // step past it unaided. It still raises the same two completion events as a filled queue,
    // ahead of those of "a".
    outer->Perform(FTPSequencePtr(newQueue()));
    outer->CreateDirectory("a");
    session.Run(outer);
    EXPECT_EQ(session.wire, QStringList{"MKD a"});
    EXPECT_EQ(log.lines, (QStringList{"QueueCompleted", "OperationCompleted queue", "DirectoryCreated /a",
                                      "OperationCompleted"}));
}

TEST(FTPQueue, AnActionBeforeANestedQueueStartsItBeforeItsOwnEvents) {
    FakeSession session("/");
    auto outer = newQueue();
    auto inner = newQueue();
    QStringList order;
    outer->Events.DirectoryCreated = [&](const QString&) {
        // The next item is taken before the events of the ended one are raised, and that holds for
        // a nested queue too. A handler for "a" therefore cannot count on the inner queue being
        // idle.
        order << "event; inner started: " + QString::number(inner->HasStarted());
    };
    inner->CreateDirectory("b");
    outer->CreateDirectory("a");
    outer->Perform(FTPSequencePtr(inner));
    session.Run(outer);
    EXPECT_EQ(order, QStringList{"event; inner started: 1"});
}

TEST(FTPQueue, ClearingWhileRunningLetsTheRunningActionEndAsAPlainItem) {
    FakeSession session("/");
    auto outer = newQueue();
    auto inner = newQueue();
    EventLog log(*outer);
    inner->CreateDirectory("a");
    inner->CreateDirectory("b");
    outer->Perform(FTPSequencePtr(inner));
    outer->CreateDirectory("c");
    // By the time "/a" is reported, the inner queue has already taken "b" out and started it. The
    // clearing therefore comes too late to stop "MKD b", but it does drop "c", which is why "MKD
    // c" is missing from the wire.
    inner->Events.DirectoryCreated = [&](const QString&) { outer->Clear(); };
    session.Run(outer);
    EXPECT_EQ(session.wire, (QStringList{"MKD a", "MKD b"}));
    // "b" was running when the list emptied: its events come as for a plain item, the
    // dropped nested queue is not reported.
    EXPECT_EQ(log.lines, (QStringList{"DirectoryCreated /b", "OperationCompleted"}));
}

TEST(FTPQueue, AMissingItemAppendsNothing) {
    auto queue = newQueue();
    queue->Perform(FTPActionPtr());
    queue->Perform(FTPSequencePtr());
    queue->SendCommand(FTPCommandPtr(), "", "");
    // Checked before the run, so that a null item is known to be refused on entry and not merely
    // skipped later.
    EXPECT_EQ(queue->Count(), 0);
    FakeSession session("/");
    session.Run(queue);
    EXPECT_TRUE(session.wire.isEmpty());
}

} // namespace
