#include "programmingtesting.h"

#include "pm5/pmprotocol.h"
#include "session/sessionmonitors.h"
#include "session/sessionresults.h"
#include "session/sessionrun.h"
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
        startPiece();
    }

    // A fresh store whose piece starts from erg A's current metres, 42 s into it. With
    // `selection` B takes part too, and is scratched when its monitor is not connected.
    void startPiece(QList<QUuid> selection = {})
    {
        store.reset();
        if (selection.isEmpty())
            selection = {a.id};
        open(SessionKind::localEvent, {a, b}, [&](SavedState &s) {
            s.raceSelection = selection;
            s.selectedWorkout = piece;
        });
        rowing->elapsed = 42.0;
        report(*rowing);
        store->run()->start(std::nullopt, true);
        ASSERT_EQ(store->phase(), Phase::rowing) << store->errorText().toStdString();
        ASSERT_EQ(store->run()->elapsed(), 42.0);
        ASSERT_TRUE(participates(a.id));
    }

    [[nodiscard]] bool participates(const QUuid &id) const
    {
        const auto &ergs = store->run()->rowingRun().participants();
        return std::count_if(ergs.cbegin(), ergs.cend(), [&](const Erg &e) { return e.id == id; }) == 1;
    }
};

TEST_F(JoinPieceTest, LateErgIsLoadedWithTheRunningPieceAndJoinsAtTheCurrentTime)
{
    late->answerDelay = 0.3; // the piece goes on meanwhile
    // The piece's time when the erg is taken in: its status says so at that instant.
    std::optional<double> elapsedAtJoin;
    QObject::connect(store->monitors(), &SessionMonitors::changed, store.get(), [&] {
        if (!elapsedAtJoin && store->monitors()->programming().value(late->id) == kAcknowledged)
            elapsedAtJoin = store->run()->elapsed();
    });
    TaskProbe<void> probe(store->run()->joinPiece(b));
    drain();
    EXPECT_FALSE(probe.done());
    // No status text while the monitor is being loaded.
    EXPECT_FALSE(store->monitors()->programming().contains(late->id));
    ASSERT_TRUE(runUntil([&] { return probe.done(); }));

    const RowingRun &run = store->run()->rowingRun();
    EXPECT_TRUE(participates(late->id));
    EXPECT_EQ(run.raceRoster().size(), 2);
    ASSERT_TRUE(elapsedAtJoin);
    EXPECT_GT(*elapsedAtJoin, 42.0);
    EXPECT_EQ(run.joinedAt(late->id), *elapsedAtJoin);
    EXPECT_EQ(run.trace(late->id), (QList<ReplayPoint>{{0, 0}}));
    ASSERT_TRUE(run.baseline(late->id));
    EXPECT_EQ(run.baseline(late->id)->distance, 350.0); // only what is rowed from here counts
    EXPECT_EQ(store->monitors()->programming().value(late->id), kAcknowledged);
    // A reset, then the running piece.
    EXPECT_EQ(late->commands.size(), commandCount(piece) + 1);
    EXPECT_TRUE(rowing->commands.empty());
}

TEST_F(JoinPieceTest, SummaryFromBeforeTheJoinNeitherFinishesTheJoinerNorEndsThePiece)
{
    // B's monitor ends a piece of its own a second after this one started; the reset that loads
    // this piece leaves that summary on the monitor.
    run(1.0);
    late->sendSummary(777, 180, 24, 115);
    drain();
    TaskProbe<void> probe(store->run()->joinPiece(b));
    ASSERT_TRUE(runUntil([&] { return probe.done(); }));
    ASSERT_TRUE(participates(late->id));

    late->workoutState = 1;
    late->distance = 0;
    report(*late);
    run(1.0);
    EXPECT_FALSE(store->run()->finished(late->id));
    EXPECT_DOUBLE_EQ(store->run()->metres(late->id), 0);

    // A finishes; B, rowing since its join, keeps the piece going.
    rowing->sendSummary(2000, 400, 26, 100);
    report(*rowing);
    late->distance = 40;
    report(*late);
    run(3.0);
    EXPECT_TRUE(store->run()->finished(a.id));
    EXPECT_EQ(store->phase(), Phase::rowing);
    EXPECT_FALSE(store->run()->finished(late->id));
    EXPECT_DOUBLE_EQ(store->run()->metres(late->id), 40); // only what was rowed after the join

    // B's own summary of this piece is its result, and the last finish ends the piece.
    late->sendSummary(2000, 420, 25, 105);
    report(*late);
    run(1.0);
    EXPECT_EQ(store->phase(), Phase::results);
    ASSERT_TRUE(store->results()->latest());
    const SessionResult &result = *store->results()->latest();
    const auto row = std::find_if(result.rows.cbegin(), result.rows.cend(),
                                  [&](const ResultRow &r) { return r.id == late->id; });
    ASSERT_NE(row, result.rows.cend());
    EXPECT_DOUBLE_EQ(row->metres, 2000);
}

TEST_F(JoinPieceTest, MonitorAlreadyWaitingIsProgrammedWithoutAReset)
{
    late->workoutState = 0;
    report(*late);
    TaskProbe<void> probe(store->run()->joinPiece(b));
    ASSERT_TRUE(runUntil([&] { return probe.done(); }));
    EXPECT_EQ(late->commands.size(), commandCount(piece));
    EXPECT_TRUE(participates(late->id));
}

TEST_F(JoinPieceTest, SecondJoinWhileTheFirstWaitsDoesNothing)
{
    late->answerDelay = 0.5;
    TaskProbe<void> first(store->run()->joinPiece(b));
    drain();
    TaskProbe<void> second(store->run()->joinPiece(b));
    EXPECT_TRUE(second.done());
    ASSERT_TRUE(runUntil([&] { return first.done(); }));
    EXPECT_TRUE(participates(late->id));
    EXPECT_EQ(late->commands.size(), commandCount(piece) + 1);
    EXPECT_EQ(store->monitors()->programming().value(late->id), kAcknowledged);
}

TEST_F(JoinPieceTest, RefusedWhenNotRowingOrAlreadyRowing)
{
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        Erg erg;
    };
    const Case cases[] = {
        {"countdown",
         [&] {
             // The next piece, from a ready check that loaded erg A.
             store->run()->finish();
             TaskProbe<void> check(store->monitors()->sendWorkout(ErgIds{a.id}));
             ASSERT_TRUE(runUntil([&] { return check.done(); }));
             ASSERT_EQ(store->monitors()->programming().value(a.id), kAcknowledged);
             store->run()->start(std::nullopt, false);
             ASSERT_EQ(store->phase(), Phase::countdown) << store->errorText().toStdString();
         },
         b},
        {"paused", [&] { store->run()->pauseWorkout(); }, b},
        {"results", [&] { store->run()->finish(); }, b},
        {"already rows", [] {}, a},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        startPiece();
        c.arrange();
        rowing->commands.clear(); // what the arrangement loaded
        TaskProbe<void> probe(store->run()->joinPiece(c.erg));
        EXPECT_TRUE(probe.done());
        drain();
        EXPECT_EQ(store->run()->rowingRun().participants().size(), 1);
        EXPECT_TRUE(late->commands.empty());
        EXPECT_TRUE(rowing->commands.empty());
        EXPECT_FALSE(store->monitors()->programming().contains(late->id));
        EXPECT_FALSE(store->error().has_value());
    }
}

TEST_F(JoinPieceTest, ScratchedEntryIsToldToWaitForTheNextRace)
{
    // B was selected but its monitor was away when the piece started.
    bluetooth->disconnectMonitor(late->id);
    room.settle();
    startPiece({a.id, b.id});
    ASSERT_TRUE(store->run()->scratchedEntries().contains(u"erg:"_s + uuidText(late->id)));
    bluetooth->connectMonitor(late->id);
    room.settle();
    report(*late);
    ASSERT_TRUE(bluetooth->isConnected(late->id));
    TaskProbe<void> probe(store->run()->joinPiece(b));
    EXPECT_TRUE(probe.done());
    EXPECT_EQ(store->error(), u"This entry was scratched at the start. It can race in the next race."_s);
    drain();
    EXPECT_TRUE(late->commands.empty());
    EXPECT_FALSE(participates(late->id));
}

TEST_F(JoinPieceTest, DemoErgJoinsAtOnceWithoutACommand)
{
    const Erg demo = demoErg(7);
    TaskProbe<void> probe(store->run()->joinPiece(demo));
    EXPECT_TRUE(probe.done());
    EXPECT_TRUE(participates(demo.id));
    EXPECT_EQ(store->monitors()->programming().value(demo.id), kAcknowledged);
    EXPECT_FALSE(store->run()->rowingRun().baseline(demo.id).has_value());
}

TEST_F(JoinPieceTest, MonitorFailureLeavesItsTextAndTheErgOutOfThePiece)
{
    late->answer = SimulatedPM5::Answer::Reject;
    TaskProbe<void> probe(store->run()->joinPiece(b));
    ASSERT_TRUE(runUntil([&] { return probe.done(); }));
    EXPECT_FALSE(participates(late->id));
    EXPECT_EQ(store->monitors()->programming().value(late->id),
              loadingFailed(u"PM5 rejected the command or returned an unexpected response."_s));

    // It can be offered the join again.
    late->answer = SimulatedPM5::Answer::Acknowledge;
    TaskProbe<void> again(store->run()->joinPiece(b));
    ASSERT_TRUE(runUntil([&] { return again.done(); }));
    EXPECT_TRUE(participates(late->id));
}

TEST_F(JoinPieceTest, PieceThatEndedOrWasPausedWhileTheMonitorWasLoadedTakesNobodyIn)
{
    for (const Phase phase : {Phase::results, Phase::paused}) {
        SCOPED_TRACE(phase);
        startPiece();
        late->answerDelay = 0.3;
        TaskProbe<void> probe(store->run()->joinPiece(b));
        drain();
        if (phase == Phase::results)
            store->run()->finish();
        else
            store->run()->pauseWorkout();
        ASSERT_EQ(store->phase(), phase);
        ASSERT_TRUE(runUntil([&] { return probe.done(); }));
        EXPECT_FALSE(participates(late->id));
        EXPECT_TRUE(store->run()->rowingRun().trace(late->id).isEmpty()); // never joined
        EXPECT_FALSE(store->monitors()->programming().contains(late->id));
    }
}

TEST_F(JoinPieceTest, JoinThatOutlivesItsPieceDoesNotEnterTheNextOne)
{
    late->answerDelay = 0.3;
    TaskProbe<void> probe(store->run()->joinPiece(b));
    drain();
    // The piece finishes and another starts while the monitor is being loaded.
    store->run()->finish();
    rowing->elapsed = 10.0;
    report(*rowing);
    store->run()->start(std::nullopt, true);
    ASSERT_EQ(store->phase(), Phase::rowing) << store->errorText().toStdString();
    ASSERT_TRUE(runUntil([&] { return probe.done(); }));
    EXPECT_FALSE(participates(late->id));
}

TEST_F(JoinPieceTest, StoreClosedWhileTheMonitorIsLoadedIsLeftAlone)
{
    late->answerDelay = 0.3;
    TaskProbe<void> probe(store->run()->joinPiece(b));
    drain();
    store.reset();
    ASSERT_TRUE(runUntil([&] { return probe.done(); }, 10));
}

// ---------------------------------------------------------------------------------------------
// Taking part

TEST_F(ProgrammingTest, ToggleParticipationFlipsTheSelectionAndSavesExceptWhileProgramming)
{
    SimulatedPM5 &first = reportingMonitor(u"PM5 1"_s, 0);
    SimulatedPM5 &second = reportingMonitor(u"PM5 2"_s, 0);
    const Erg a = ergFor(first, u"A"_s);
    const Erg b = ergFor(second, u"B"_s);
    open(SessionKind::localEvent, {a, b}, [](SavedState &s) { s.selectedWorkout = Workout{.amount = 500}; });
    ASSERT_EQ(store->selected(), (ErgIds{a.id, b.id}));

    store->run()->toggleParticipation(b.id);
    EXPECT_EQ(store->selected(), ErgIds{a.id});
    EXPECT_EQ(readState().raceSelection, QList<QUuid>{a.id});

    store->run()->toggleParticipation(b.id);
    EXPECT_EQ(store->selected(), (ErgIds{a.id, b.id}));

    // A ready check whose monitors answer late holds the store in programming.
    first.answerDelay = 0.5;
    second.answerDelay = 0.5;
    TaskProbe<void> check(store->monitors()->sendWorkout());
    drain();
    ASSERT_EQ(store->phase(), Phase::programming);
    store->run()->toggleParticipation(b.id);
    EXPECT_EQ(store->selected(), (ErgIds{a.id, b.id}));
    ASSERT_TRUE(runUntil([&] { return check.done(); }));

    // A running piece keeps its participants.
    store->run()->start(std::nullopt, false);
    ASSERT_TRUE(runUntil([&] { return store->phase() == Phase::rowing; }, 4)) << store->errorText().toStdString();
    ASSERT_EQ(store->run()->rowingRun().participants().size(), 2);
    store->run()->toggleParticipation(a.id);
    EXPECT_EQ(store->selected(), ErgIds{b.id});
    EXPECT_EQ(store->run()->rowingRun().participants().size(), 2);
}
