/*
 * Drives actions and sequences by hand, with no connection: each gets a status and ready-made
 * replies, and the tests check the step or action it gives back. An action yields its first
 * command from GetCommand and then one step for each ProcessResponse; a sequence yields its first
 * action from GetAction and later ones from ProcessAction. Small subclasses supply the handlers,
 * and some leave them out so that the defaults show. Initialize can be raised by a constructor, by
 * New or by first use, and must run once whichever comes first.
 */
#include "ftp/FTPAction.h"
#include "ftp/FTPCommand.h"
#include "ftp/FTPResponse.h"
#include "ftp/FTPSequence.h"
#include "ftp/FTPStatus.h"

#include <gtest/gtest.h>

namespace {

// An action that handles nothing, counting its Initialize.
class BareAction : public FTPAction {
public:
    // Raising Initialize here reaches the override below because the object is already a
    // BareAction while this body runs. The same virtual call made from the FTPAction constructor
    // would not reach it.
    explicit BareAction(bool raiseAtOnce) {
        if (raiseAtOnce) RaiseInitialize();
    }
    // The zero is stored before the constructor body runs, so an Initialize raised there leaves 1
    // and is not wiped out afterwards.
    int initialized = 0;

protected:
    void Event_Initialize() override { ++initialized; }
};

// A two-step action: CWD, then on 250 a listing; anything else fails it.
class StepAction : public FTPAction {
public:
    explicit StepAction(QString path) : myPath(std::move(path)) { RaiseInitialize(); }
    QString nameSeenAtInitialize;

protected:
    void Event_Initialize() override {
        SetName("LIST");
        SetTask("Listing...");
        nameSeenAtInitialize = myPath; // the arguments are stored before Initialize
    }
    // The state is set before the command is handed out, so the next reply is judged as the answer
    // to CWD.
    FTPStep Event_SendCommand(FTPStatus&) override {
        myState = State::ChangingFolder;
        return FTPStep::Send(std::make_shared<FTPCommand>("CWD", myPath), "Changing Directories");
    }
    // A reply counts only when both the state and the code fit: 226 while changing folders fails
    // the action just as 550 does. An interim 150 during the listing would fail it too, so the
    // test passes the final 226 directly.
    FTPStep Event_GotResponse(FTPStatus& status, const FTPResponsePtr& reply) override {
        if (myState == State::ChangingFolder && reply->Code() == 250) {
            myState = State::Listing;
            return FTPStep::Send(std::make_shared<FTPCommand>("LIST", false), "Transferring List");
        }
        if (myState == State::Listing && reply->Code() == 226) {
            SetResult(status.CurrentDirectory());
            return FTPStep::Done();
        }
        return FTPStep::Failed();
    }

private:
    enum class State { ChangingFolder, Listing };
    QString myPath;
    State myState = State::ChangingFolder;
};

// Gives a shared pointer so that a test can keep it and compare it with LastResponse, which checks
// for the same object and not merely equal text.
FTPResponsePtr reply(const char* line) {
    return std::make_shared<FTPResponse>(line);
}

} // namespace

TEST(FTPAction, AnActionWithoutHandlersSendsNothingAndEndsUnfailedAtItsFirstReply) {
    FTPStatus status;
    BareAction action(false);
    EXPECT_EQ(action.GetCommand(status).kind, FTPStep::Kind::Done);
    EXPECT_EQ(action.LastCommand(), nullptr);

    auto greeting = reply("220 Ready");
    // The default handler ends the action whatever it is given here; the greeting is still kept as
    // the last response.
    EXPECT_EQ(action.ProcessResponse(status, greeting).kind, FTPStep::Kind::Done);
    EXPECT_FALSE(action.Failed());
    EXPECT_EQ(action.LastResponse(), greeting);
    EXPECT_EQ(action.Name(), "");
    EXPECT_EQ(action.Task(), "");
    EXPECT_FALSE(action.HasResult());
}

TEST(FTPAction, InitializeIsRaisedExactlyOnce) {
    FTPStatus status;

    BareAction lazy(false);
    EXPECT_EQ(lazy.initialized, 0);
    lazy.GetCommand(status);
    lazy.ProcessResponse(status, reply("200 x"));
    EXPECT_EQ(lazy.initialized, 1);

    // A reply can arrive before any command was asked for, so ProcessResponse has to raise
    // Initialize as well, and GetCommand must then not repeat it.
    BareAction lazyByReply(false);
    lazyByReply.ProcessResponse(status, reply("200 x"));
    lazyByReply.GetCommand(status);
    EXPECT_EQ(lazyByReply.initialized, 1);

    BareAction eager(true);
    EXPECT_EQ(eager.initialized, 1);
    eager.GetCommand(status);
    eager.ProcessResponse(status, reply("200 x"));
    EXPECT_EQ(eager.initialized, 1);
}

TEST(FTPAction, ReplyByReplyTheActionGivesItsNextCommandAndKeepsTheLastOnes) {
    FTPStatus status;
    // StepAction takes its result from the status at the 226. Nothing in this exchange updates the
    // status, so the result stays /pub/photos even though "CWD photos" was accepted.
    status.SetCurrentDirectory("/pub/photos");
    StepAction action("photos");
    EXPECT_EQ(action.Name(), "LIST");
    EXPECT_EQ(action.Task(), "Listing...");
    EXPECT_EQ(action.nameSeenAtInitialize, "photos");

    const FTPStep first = action.GetCommand(status);
    ASSERT_TRUE(first.Sends());
    EXPECT_EQ(first.command->Text(), "CWD photos");
    EXPECT_EQ(first.statusText, "Changing Directories");
    EXPECT_EQ(action.LastCommand(), first.command);

    const FTPStep next = action.ProcessResponse(status, reply("250 OK"));
    ASSERT_TRUE(next.Sends());
    EXPECT_EQ(next.command->Text(), "LIST");
    EXPECT_EQ(next.statusText, "Transferring List");
    EXPECT_EQ(action.LastCommand(), next.command);

    auto done = reply("226 Transfer complete");
    EXPECT_EQ(action.ProcessResponse(status, done).kind, FTPStep::Kind::Done);
    EXPECT_FALSE(action.Failed());
    EXPECT_EQ(action.LastCommand()->Text(), "LIST"); // unchanged by the final reply
    EXPECT_EQ(action.LastResponse(), done);
    // Stops the test here if the result has another type, since std::get would throw on the next
    // line.
    ASSERT_TRUE(std::holds_alternative<QString>(action.Result()));
    EXPECT_EQ(std::get<QString>(action.Result()), "/pub/photos");
}

TEST(FTPAction, ARefusalFailsTheActionWithTheRefusingReplyAsLastResponse) {
    FTPStatus status;
    StepAction action("missing");
    action.GetCommand(status);
    auto refusal = reply("550 No such directory");
    const FTPStep step = action.ProcessResponse(status, refusal);
    EXPECT_EQ(step.kind, FTPStep::Kind::Failed);
    EXPECT_TRUE(action.Failed());
    EXPECT_EQ(action.LastResponse(), refusal);
    EXPECT_EQ(step.command, nullptr);
}

// The parameter would put a second command, DELE x, on the wire. WireLine therefore gives nothing,
// no server reply can follow, and the driver ends the action with a reply of its own. Had a line
// been produced, FailWith would be skipped and the checks below would fail.
TEST(FTPAction, TheDriverCanFailAnActionWithItsOwnReply) {
    FTPStatus status;
    StepAction action("a\r\nDELE x");
    const FTPCommandPtr command = action.GetCommand(status).command;
    if (!command->WireLine(fw::Encoding::ISOLatin1)) action.FailWith(FTPCommand::RefusedReply());
    EXPECT_TRUE(action.Failed());
    EXPECT_EQ(action.LastResponse()->Text(), "501 Invalid character in command");
}

namespace {

// A sequence that runs the given actions one after the other.
class ListSequence : public FTPSequence {
public:
    explicit ListSequence(std::vector<FTPActionPtr> actions) : myActions(std::move(actions)) {
        RaiseInitialize();
    }
    int initialized = 0;

protected:
    void Event_Initialize() override {
        ++initialized;
        SetName("QUEUE");
    }
    FTPActionPtr Event_StartSequence(FTPStatus&) override { return take(); }
    // A failed action marks the sequence failed and leaves its reply as the result, but does not
    // stop it: the following action is still taken. The sequence ends when the list is empty.
    bool Event_ActionCompleted(FTPStatus&, const FTPActionPtr& ended, FTPActionPtr& next) override {
        if (ended->Failed()) {
            SetFailed(true);
            SetResult(ended->LastResponse());
        }
        // At the end this stores null, yet the test finds the caller's pointer unchanged. Callers
        // must go by the returned bool and not by a null next.
        next = take();
        return next != nullptr;
    }

private:
    // The front pointer is copied before the erase, which keeps the action alive once the list has
    // dropped it.
    FTPActionPtr take() {
        if (myActions.empty()) return nullptr;
        auto action = myActions.front();
        myActions.erase(myActions.begin());
        return action;
    }
    std::vector<FTPActionPtr> myActions;
};

class BareSequence : public FTPSequence {};

} // namespace

TEST(FTPSequence, ASequenceHandsOutItsActionsInTurn) {
    FTPStatus status;
    auto a = std::make_shared<BareAction>(true), b = std::make_shared<BareAction>(true);
    ListSequence sequence({a, b});
    EXPECT_EQ(sequence.Name(), "QUEUE");
    EXPECT_FALSE(sequence.HasStarted());
    EXPECT_EQ(sequence.GetAction(status), a);
    EXPECT_TRUE(sequence.HasStarted());

    FTPActionPtr next;
    EXPECT_TRUE(sequence.ProcessAction(status, a, next));
    EXPECT_EQ(next, b);
    EXPECT_EQ(sequence.LastAction(), b);

    // Fails b without a session, so that the handler sees ended->Failed() and copies the 550 into
    // the sequence's result.
    b->FailWith(reply("550 Refused"));
    EXPECT_FALSE(sequence.ProcessAction(status, b, next));
    EXPECT_EQ(next, b); // left as it was
    EXPECT_EQ(sequence.LastAction(), b);
    EXPECT_TRUE(sequence.Failed());
    ASSERT_TRUE(sequence.HasResult());
    EXPECT_EQ(std::get<FTPResponsePtr>(sequence.Result())->Code(), 550);
    EXPECT_EQ(sequence.initialized, 1);
}

TEST(FTPSequence, ASequenceWithoutHandlersStartsWithNothingAndEnds) {
    FTPStatus status;
    BareSequence sequence;
    EXPECT_EQ(sequence.GetAction(status), nullptr);
    EXPECT_TRUE(sequence.HasStarted());
    EXPECT_TRUE(sequence.Initialized());
    FTPActionPtr next;
    EXPECT_FALSE(sequence.ProcessAction(status, std::make_shared<BareAction>(true), next));
    EXPECT_EQ(next, nullptr);
    EXPECT_FALSE(sequence.Failed());
    EXPECT_FALSE(sequence.HasResult());
}

namespace {

// A queue-like base that others derive from, and a folder sequence on top of it.
class BaseQueue : public FTPSequence {
public:
    // Raising Initialize here could not reach FolderQueue's override, because that part of the
    // object does not exist yet. The name set here is replaced later by "DELETE".
    BaseQueue() { SetName("QUEUE"); }
};

class FolderQueue : public BaseQueue {
public:
    explicit FolderQueue(QString path) : myPath(std::move(path)) {}
    QString pathSeen;
    int initialized = 0;

protected:
    void Event_Initialize() override {
        ++initialized;
        SetName("DELETE");
        pathSeen = myPath;
    }

private:
    QString myPath;
};

} // namespace

TEST(FTPSequence, NewRaisesTheMostDerivedInitializeOnceWithTheArgumentsStored) {
    auto queue = FTPSequence::New<FolderQueue>("/site/old");
    EXPECT_EQ(queue->initialized, 1);
    EXPECT_EQ(queue->Name(), "DELETE");
    EXPECT_EQ(queue->pathSeen, "/site/old");
    FTPStatus status;
    queue->GetAction(status);
    EXPECT_EQ(queue->initialized, 1);

    // With false the constructor raises nothing, so the count of 1 comes from New alone.
    auto action = FTPAction::New<BareAction>(false);
    EXPECT_EQ(action->initialized, 1);
    action->GetCommand(status);
    EXPECT_EQ(action->initialized, 1);
}
