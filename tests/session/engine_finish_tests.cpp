#include "enginetesting.h"

// A piece rowing (or counting down) from the test door, finished by hand.
class FinishTest : public EngineTest
{
protected:
    void rowing(const QList<Erg> &ergs, const Workout &workout, double elapsed, Phase phase = Phase::rowing)
    {
        SessionStoreTesting t(*store);
        t.participants(ergs);
        t.raceRoster(ergs);
        t.activeWorkout(workout);
        t.activeDemo(true);
        t.elapsed(elapsed);
        t.phase(phase);
    }
};

TEST_F(FinishTest, AverageRateIsTheMeanOfTheSamples)
{
    open(demoSetup(2, Workout{.amount = 2000}));
    const QList<Erg> ergs = store->saved().ergs;
    rowing(ergs, Workout{.amount = 2000}, 100);
    // Seven samples of 25 for the first erg, none for the second.
    for (int i = 0; i < 7; ++i)
        store->simulate(ergs.at(0), 0, 0.1); // each adds 25
    SessionStoreTesting t(*store);
    EXPECT_EQ(t.rateSamples(ergs.at(0).id), 7);
    store->finish();
    const SessionResult &result = store->latest().value();
    EXPECT_DOUBLE_EQ(result.rows.at(0).averageRate, 25);
    EXPECT_DOUBLE_EQ(result.rows.at(1).averageRate, 0);
    EXPECT_EQ(store->phase(), Phase::results);

    const QList<RaceSoundCue> before = *cues;
    store->finish(); // a second finish does nothing
    EXPECT_EQ(*cues, before);
    EXPECT_EQ(store->saved().history.size(), 1);
}

TEST_F(FinishTest, PaceBoatFinishesWhenItReachedTheDistance)
{
    const PaceErg fixed = paceBoat(u"Fixed"_s, 105);
    PaceErg replay = paceBoat(u"Replay"_s, 0);
    replay.recording = QList<ReplayPoint>{{0, 0}, {200, 1000}, {400, 2100}};
    const PaceErg slow = paceBoat(u"Slow"_s, 150); // 2,000 m in 600 s
    open(demoSetup(1, Workout{.amount = 2000}, {fixed, replay, slow}));
    rowing(store->saved().ergs, Workout{.amount = 2000}, 452.3);
    store->finish();
    const SessionResult &result = store->latest().value();

    const ResultRow *f = row(result, fixed.id);
    ASSERT_TRUE(f && f->finishSeconds);
    EXPECT_EQ(f->metres, 2000.0);
    EXPECT_NEAR(*f->finishSeconds, 420, 1e-9);
    EXPECT_NEAR(f->seconds, 420, 1e-9);

    const ResultRow *r = row(result, replay.id);
    ASSERT_TRUE(r && r->finishSeconds);
    EXPECT_EQ(r->metres, 2000.0);
    EXPECT_NEAR(*r->finishSeconds, 200 + 1000.0 / 1100.0 * 200, 1e-9);

    const ResultRow *s = row(result, slow.id);
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->finishSeconds);
    EXPECT_NEAR(s->seconds, 452.3, 1e-9);
    EXPECT_NEAR(s->metres, 452.3 * 500 / 150, 1e-9);
}

TEST_F(FinishTest, PaceBoatOfAnIntervalPieceFinishesAfterItsRests)
{
    const PaceErg boat = paceBoat(u"Intervals"_s, 100); // 500 m in 100 s, then 60 s rest
    const Workout workout{.amount = 500, .repetitions = 4, .rest = 60};
    open(demoSetup(1, workout, {boat}));
    rowing(store->saved().ergs, workout, 700);
    store->finish();
    const ResultRow *r = row(store->latest().value(), boat.id);
    ASSERT_TRUE(r && r->finishSeconds);
    EXPECT_NEAR(*r->finishSeconds, 400 + 3 * 60, 1e-9);
}

TEST_F(FinishTest, RowsCoverParticipantsPaceBoatsAndErgsThatDidNotRow)
{
    SavedState state = demoSetup(3, Workout{.amount = 2000}, {paceBoat(u"Pacer"_s, 100)});
    open(state);
    const QList<Erg> ergs = store->saved().ergs;
    rowing({ergs.at(0)}, Workout{.amount = 2000}, 50);
    SessionStoreTesting t(*store);
    t.raceRoster(ergs);
    t.scratched({u"erg:"_s + ergs.at(1).id.toString(QUuid::WithoutBraces).toUpper()});
    store->finish();
    const SessionResult &result = store->latest().value();
    ASSERT_EQ(result.rows.size(), 4);
    EXPECT_EQ(result.rows.at(0).id, ergs.at(0).id);
    EXPECT_EQ(result.rows.at(1).name, u"Pacer"_s);
    EXPECT_EQ(result.rows.at(2).status, u"Scratched"_s);
    EXPECT_EQ(result.rows.at(3).status, u"Not started"_s);
    EXPECT_FALSE(result.rows.at(3).finishSeconds);
}

TEST_F(FinishTest, HistoryKeepsTheNewestHundred)
{
    SavedState state = demoSetup(1, Workout{.amount = 2000});
    for (int i = 0; i < 100; ++i)
        state.history.append(SessionResult{.date = double(100 - i)});
    open(state);
    const QUuid oldest = store->saved().history.constLast().id;
    const QUuid newestBefore = store->saved().history.constFirst().id;
    rowing(store->saved().ergs, Workout{.amount = 2000}, 10);
    store->finish();
    ASSERT_EQ(store->saved().history.size(), 100);
    EXPECT_EQ(store->saved().history.constFirst().id, store->latest()->id);
    EXPECT_EQ(store->saved().history.at(1).id, newestBefore);
    for (const SessionResult &r : store->saved().history)
        EXPECT_NE(r.id, oldest);
    EXPECT_EQ(readState().history.size(), 100);
}

TEST_F(FinishTest, GroupWorkoutCountsThePieceWhetherOrNotTheQueueAdvances)
{
    struct Case
    {
        const char *name;
        std::optional<SessionKind> kind;
        AfterFinish after;
        std::optional<std::int64_t> count;
        Phase phase;
    };
    const Case cases[] = {
        // Advancing moves on to the next workout at once; the result stays in the history.
        {"stored group workout, queue advance", SessionKind::groupWorkout, AfterFinish::nextWorkout, 1, Phase::ready},
        {"stored group workout, no advance", SessionKind::groupWorkout, AfterFinish::sameWorkout, 1, Phase::results},
        {"no stored kind counts as a group workout", std::nullopt, AfterFinish::sameWorkout, 1, Phase::results},
        {"local event", SessionKind::localEvent, AfterFinish::sameWorkout, std::nullopt, Phase::results},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SavedState state = demoSetup(1, Workout{.amount = 2000});
        state.sessionKind = c.kind;
        open(state);
        rowing(store->saved().ergs, Workout{.amount = 2000}, 10);
        store->finish(c.after);
        EXPECT_EQ(store->phase(), c.phase);
        EXPECT_EQ(store->saved().history.size(), 1);
        EXPECT_EQ(store->saved().completedWorkoutCount, c.count);
        EXPECT_EQ(readState().completedWorkoutCount, c.count);
        store.reset();
    }
}

TEST_F(FinishTest, PausedPieceFinishesIntoAResult)
{
    open(demoSetup(1, Workout{.amount = 2000}));
    rowing(store->saved().ergs, Workout{.amount = 2000}, 30, Phase::paused);
    store->finish();
    EXPECT_EQ(store->phase(), Phase::results);
    EXPECT_TRUE(store->latest());
}

TEST_F(FinishTest, ClearingResultsResetsThePieceAndKeepsTheHistory)
{
    open(demoSetup(1, Workout{.amount = 2000}));
    store->start(std::nullopt, false);
    clock.advance(4);
    store->finish();
    ASSERT_TRUE(store->latest());
    store->clearResults();
    EXPECT_FALSE(store->latest());
    EXPECT_EQ(store->phase(), Phase::ready);
    EXPECT_TRUE(store->current().isEmpty()); // demo mode
    EXPECT_EQ(store->elapsed(), 0);
    EXPECT_EQ(store->saved().history.size(), 1);
    EXPECT_TRUE(SessionStoreTesting(*store).participantList().isEmpty());
}

TEST_F(FinishTest, EnterWarmUpFromResultsClearsThemFirst)
{
    open(demoSetup(1, Workout{.amount = 2000}));
    rowing(store->saved().ergs, Workout{.amount = 2000}, 30);
    store->finish();
    store->enterWarmUp();
    EXPECT_FALSE(store->latest());
    EXPECT_EQ(store->phase(), Phase::ready);
    EXPECT_EQ(store->preparationStage(), EventStage::warmUp);
}

TEST_F(FinishTest, ReturningTheCompetitionEndsARunningPieceOnlyWhenConfirmed)
{
    open(demoSetup(1, Workout{.amount = 2000}));
    rowing(store->saved().ergs, Workout{.amount = 2000}, 30);
    store->returnCompetition(EventStage::racing, RestartConfirmation::confirmed);
    EXPECT_EQ(store->phase(), Phase::rowing);
    store->returnCompetition(EventStage::warmUp, RestartConfirmation::unconfirmed);
    EXPECT_EQ(store->phase(), Phase::rowing);
    store->returnCompetition(EventStage::warmUp, RestartConfirmation::confirmed);
    EXPECT_EQ(store->phase(), Phase::ready);
    EXPECT_EQ(store->preparationStage(), EventStage::warmUp);
    EXPECT_EQ(store->saved().history.size(), 1);
}
