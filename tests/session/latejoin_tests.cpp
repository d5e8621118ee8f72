#include "programmingtesting.h"

#include "pm5/pmprotocol.h"
#include "session/uuidtext.h"

namespace {

const ErgProgramming kAcknowledged = loading(Loading::acknowledged);

std::size_t commandCount(const Workout &workout)
{
    return PMProtocol::workoutRequests(workout).size();
}

} // namespace

// A local event rowing a 2,000 m piece with erg A; erg B arrives late.
class JoinPieceTest : public ProgrammingTest
{
protected:
    SimulatedPM5 *rowing = nullptr;
    SimulatedPM5 *late = nullptr;
    Erg a;
    Erg b;
    const Workout piece = Workout{.name = u"Heat"_s, .amount = 2000};

    void SetUp() override
    {
        rowing = &reportingMonitor(u"PM5 1"_s);
        late = &reportingMonitor(u"PM5 2"_s);
        late->distance = 350; // what the monitor shows before it joins
        report(*late);
        a = ergFor(*rowing, u"A"_s);
        b = ergFor(*late, u"B"_s);
        open(SessionKind::localEvent, {a, b});
        SessionStoreTesting t(*store);
        t.participants({a});
        t.raceRoster({a});
        t.activeWorkout(piece);
        t.activeDemo(false);
        t.elapsed(42.0);
        ProgrammingTesting(*store).sessionStart(clock.now() - 42.0);
        t.phase(Phase::rowing);
    }

    [[nodiscard]] bool participates(const QUuid &id) const
    {
        const auto &ergs = store->pieceRun().participants();
        return std::count_if(ergs.cbegin(), ergs.cend(), [&](const Erg &e) { return e.id == id; }) == 1;
    }
};

TEST_F(JoinPieceTest, LateErgIsLoadedWithTheRunningPieceAndJoinsAtTheCurrentTime)
{
    TaskProbe<void> probe(store->joinPiece(b));
    drain();
    EXPECT_FALSE(probe.done());
    // No status text while the monitor is being loaded.
    EXPECT_FALSE(store->programming().contains(late->id));
    // The piece goes on meanwhile.
    SessionStoreTesting(*store).elapsed(44.5);
    ASSERT_TRUE(runUntil([&] { return probe.done(); }));

    const PieceRun &run = store->pieceRun();
    EXPECT_TRUE(participates(late->id));
    EXPECT_EQ(run.raceRoster().size(), 2);
    EXPECT_EQ(run.joinedAt(late->id), 44.5);
    EXPECT_EQ(run.trace(late->id), (QList<ReplayPoint>{{0, 0}}));
    ASSERT_TRUE(run.baseline(late->id));
    EXPECT_EQ(run.baseline(late->id)->distance, 350.0); // only what is rowed from here counts
    EXPECT_EQ(store->programming().value(late->id), kAcknowledged);
    // A reset, then the running piece.
    EXPECT_EQ(late->commands.size(), commandCount(piece) + 1);
    EXPECT_TRUE(rowing->commands.empty());
}

TEST_F(JoinPieceTest, MonitorAlreadyWaitingIsProgrammedWithoutAReset)
{
    late->workoutState = 0;
    report(*late);
    TaskProbe<void> probe(store->joinPiece(b));
    ASSERT_TRUE(runUntil([&] { return probe.done(); }));
    EXPECT_EQ(late->commands.size(), commandCount(piece));
    EXPECT_TRUE(participates(late->id));
}

TEST_F(JoinPieceTest, SecondJoinWhileTheFirstWaitsDoesNothing)
{
    late->answerDelay = 0.5;
    TaskProbe<void> first(store->joinPiece(b));
    drain();
    TaskProbe<void> second(store->joinPiece(b));
    EXPECT_TRUE(second.done());
    ASSERT_TRUE(runUntil([&] { return first.done(); }));
    EXPECT_TRUE(participates(late->id));
    EXPECT_EQ(late->commands.size(), commandCount(piece) + 1);
    EXPECT_EQ(store->programming().value(late->id), kAcknowledged);
}

TEST_F(JoinPieceTest, RefusedWhenNotRowingOrAlreadyRowing)
{
    struct Case
    {
        const char *name;
        Phase phase;
        Erg erg;
    };
    const Case cases[] = {
        {"countdown", Phase::countdown, b},
        {"paused", Phase::paused, b},
        {"results", Phase::results, b},
        {"already rows", Phase::rowing, a},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SessionStoreTesting(*store).phase(c.phase);
        TaskProbe<void> probe(store->joinPiece(c.erg));
        EXPECT_TRUE(probe.done());
    }
    drain();
    EXPECT_EQ(store->pieceRun().participants().size(), 1);
    EXPECT_TRUE(late->commands.empty());
    EXPECT_TRUE(rowing->commands.empty());
    EXPECT_TRUE(store->programming().isEmpty());
    EXPECT_FALSE(store->error().has_value());
}

TEST_F(JoinPieceTest, ScratchedEntryIsToldToWaitForTheNextRace)
{
    SessionStoreTesting(*store).scratched({u"erg:"_s + uuidText(late->id)});
    TaskProbe<void> probe(store->joinPiece(b));
    EXPECT_TRUE(probe.done());
    EXPECT_EQ(store->error(), u"This entry was scratched at the start. It can race in the next race."_s);
    drain();
    EXPECT_TRUE(late->commands.empty());
    EXPECT_FALSE(participates(late->id));
}

TEST_F(JoinPieceTest, DemoErgJoinsAtOnceWithoutACommand)
{
    const Erg demo = demoErg(7);
    TaskProbe<void> probe(store->joinPiece(demo));
    EXPECT_TRUE(probe.done());
    EXPECT_TRUE(participates(demo.id));
    EXPECT_EQ(store->programming().value(demo.id), kAcknowledged);
    EXPECT_FALSE(store->pieceRun().baseline(demo.id).has_value());
}

TEST_F(JoinPieceTest, MonitorFailureLeavesItsTextAndTheErgOutOfThePiece)
{
    late->answer = SimulatedPM5::Answer::Reject;
    TaskProbe<void> probe(store->joinPiece(b));
    ASSERT_TRUE(runUntil([&] { return probe.done(); }));
    EXPECT_FALSE(participates(late->id));
    EXPECT_EQ(store->programming().value(late->id),
              loadingFailed(u"PM5 rejected the command or returned an unexpected response."_s));

    // It can be offered the join again.
    late->answer = SimulatedPM5::Answer::Acknowledge;
    TaskProbe<void> again(store->joinPiece(b));
    ASSERT_TRUE(runUntil([&] { return again.done(); }));
    EXPECT_TRUE(participates(late->id));
}

TEST_F(JoinPieceTest, PieceThatEndedOrWasPausedWhileTheMonitorWasLoadedTakesNobodyIn)
{
    for (const Phase phase : {Phase::results, Phase::paused}) {
        SCOPED_TRACE(phase);
        SessionStoreTesting(*store).phase(Phase::rowing);
        late->answerDelay = 0.3;
        TaskProbe<void> probe(store->joinPiece(b));
        drain();
        SessionStoreTesting(*store).phase(phase);
        ASSERT_TRUE(runUntil([&] { return probe.done(); }));
        EXPECT_FALSE(participates(late->id));
        EXPECT_TRUE(store->pieceRun().trace(late->id).isEmpty()); // never joined
        EXPECT_FALSE(store->programming().contains(late->id));
    }
}

TEST_F(JoinPieceTest, JoinThatOutlivesItsPieceDoesNotEnterTheNextOne)
{
    late->answerDelay = 0.3;
    TaskProbe<void> probe(store->joinPiece(b));
    drain();
    // The piece finishes and another starts while the monitor is being loaded.
    ProgrammingTesting(*store).sessionStart(clock.now() + 3.0);
    ASSERT_TRUE(runUntil([&] { return probe.done(); }));
    EXPECT_FALSE(participates(late->id));
}

TEST_F(JoinPieceTest, StoreClosedWhileTheMonitorIsLoadedIsLeftAlone)
{
    late->answerDelay = 0.3;
    TaskProbe<void> probe(store->joinPiece(b));
    drain();
    store.reset();
    ASSERT_TRUE(runUntil([&] { return probe.done(); }, 10));
}

// ---------------------------------------------------------------------------------------------
// Taking part

TEST_F(ProgrammingTest, ToggleParticipationFlipsTheSelectionAndSavesExceptWhileProgramming)
{
    const Erg a = demoErg(1);
    const Erg b = demoErg(2);
    open(SessionKind::localEvent, {a, b}, [](SavedState &s) { s.demoMode = true; });
    ASSERT_EQ(store->selected(), (ErgIds{a.id, b.id}));

    store->toggleParticipation(b.id);
    EXPECT_EQ(store->selected(), ErgIds{a.id});
    EXPECT_EQ(readState().raceSelection, QList<QUuid>{a.id});

    store->toggleParticipation(b.id);
    EXPECT_EQ(store->selected(), (ErgIds{a.id, b.id}));

    SessionStoreTesting(*store).phase(Phase::programming);
    store->toggleParticipation(b.id);
    EXPECT_EQ(store->selected(), (ErgIds{a.id, b.id}));

    // A running piece keeps its participants.
    SessionStoreTesting t(*store);
    t.phase(Phase::rowing);
    t.participants({a, b});
    store->toggleParticipation(a.id);
    EXPECT_EQ(store->selected(), ErgIds{b.id});
    EXPECT_EQ(store->pieceRun().participants().size(), 2);
}
