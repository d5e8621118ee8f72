#include "enginetesting.h"

class ClockTest : public EngineTest
{
};

TEST_F(ClockTest, CountdownCountsWholeSecondsDownToTheStartSignal)
{
    open(demoSetup(2, Workout{.amount = 2000}));
    const double t = clock.now();
    store->start(t, false);
    store->tick(t + 0.95);
    EXPECT_EQ(store->countdown(), 3);
    store->tick(t + 1.05);
    EXPECT_EQ(store->countdown(), 2);
    store->tick(t + 2.99);
    EXPECT_EQ(store->countdown(), 1);
    EXPECT_EQ(store->phase(), Phase::countdown);
    store->tick(t + 3.0);
    EXPECT_EQ(store->countdown(), 0);
    EXPECT_TRUE(store->showGo());
    EXPECT_EQ(store->phase(), Phase::rowing);
    EXPECT_EQ(store->elapsed(), 0);
    EXPECT_EQ(*cues, (QList<RaceSoundCue>{RaceSoundCue::countdown, RaceSoundCue::countdown, RaceSoundCue::countdown,
                                          RaceSoundCue::go}));
    store->tick(t + 3.1);
    EXPECT_NEAR(store->elapsed(), 1.0, 1e-6); // demo speed 10
    EXPECT_TRUE(store->showGo());
    store->tick(t + 4.0);
    EXPECT_FALSE(store->showGo());
}

TEST_F(ClockTest, OneClockRunsAndItStopsWithThePiece)
{
    open(demoSetup(2, Workout{.amount = 2000}));
    const int otherTimers = clock.activeTimerCount();
    store->start(std::nullopt, false);
    store->finish();
    store->start(std::nullopt, false);
    EXPECT_EQ(clock.activeTimerCount(), otherTimers + 1);
    clock.advance(3.5);
    EXPECT_EQ(store->phase(), Phase::rowing);
    store->finish();
    EXPECT_EQ(clock.activeTimerCount(), otherTimers);
    EXPECT_FALSE(SessionStoreTesting(*store).clockRunning());
}

TEST_F(ClockTest, LateTickAddsItsWholeTimeButAtMostOneSecondToTheStatistics)
{
    open(demoSetup(1, Workout{.amount = 2000}));
    const double t = clock.now();
    store->start(t, false);
    store->tick(t + 3);
    store->tick(t + 3.1);
    const QUuid id = store->saved().ergs.at(0).id;
    const double before = store->liveStats().value(id).rate.duration();
    const double elapsed = store->elapsed();
    store->tick(t + 5.6);
    EXPECT_NEAR(store->elapsed() - elapsed, 25, 1e-6);
    EXPECT_NEAR(store->liveStats().value(id).rate.duration() - before, 10, 1e-9);
}

TEST_F(ClockTest, PausedTicksMoveOnlyTheLastTick)
{
    open(demoSetup(1, Workout{.amount = 2000}));
    const double t = clock.now();
    store->start(t, false);
    store->tick(t + 3);
    store->tick(t + 4);
    clock.set(t + 4);
    store->pauseWorkout();
    EXPECT_EQ(store->phase(), Phase::paused);
    const double elapsed = store->elapsed();
    store->tick(t + 30);
    EXPECT_EQ(store->elapsed(), elapsed);
    EXPECT_EQ(SessionStoreTesting(*store).lastTick(), t + 30);
    clock.set(t + 40);
    store->resumeWorkout();
    store->tick(t + 40.1);
    EXPECT_NEAR(store->elapsed() - elapsed, 1.0, 1e-6);
}

TEST_F(ClockTest, DistanceCapFinishesAtTheTickThatReachedItWithAFinalTracePoint)
{
    open(demoSetup(1, Workout{.amount = 500, .repetitions = 2, .rest = 0}));
    const double t = clock.now();
    store->start(t, false);
    store->tick(t + 3);
    const QUuid id = store->saved().ergs.at(0).id;
    double now = t + 3;
    while (!store->finished(id) && now < t + 100) {
        now += 0.05; // half-second steps of session time: trace points are due every other tick
        store->tick(now);
    }
    ASSERT_TRUE(store->finished(id));
    const QList<ReplayPoint> trace = store->latest()->rows.at(0).trace.value();
    EXPECT_EQ(trace.constLast().metres, 1000.0);
    EXPECT_EQ(trace.constLast().seconds, *store->latest()->rows.at(0).finishSeconds);
    EXPECT_LT(trace.constLast().seconds - trace.at(trace.size() - 2).seconds, 1.0 + 1e-9);
}

TEST_F(ClockTest, GroupWorkoutEndsOnItsTimeLimitButARaceDoesNot)
{
    struct Case
    {
        const char *name;
        SessionKind kind;
        bool ends;
    };
    const Case cases[] = {{"group workout", SessionKind::groupWorkout, true},
                          {"local event", SessionKind::localEvent, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SavedState state = demoSetup(2, Workout{.timeLimitSeconds = 600, .amount = 5000});
        state.sessionKind = c.kind;
        open(state);
        store->start(std::nullopt, false);
        runUntil([&] { return store->phase() != Phase::rowing && store->phase() != Phase::countdown; }, 70);
        if (c.ends) {
            // The group workout moves on to its next workout; the result is in the history.
            ASSERT_EQ(store->saved().history.size(), 1);
            for (const ResultRow &r : store->saved().history.first().rows)
                EXPECT_EQ(r.finishSeconds, 600.0);
        } else {
            EXPECT_EQ(store->phase(), Phase::rowing);
            EXPECT_GT(store->elapsed(), 600.0);
            EXPECT_FALSE(store->workoutTimeRemaining());
        }
        store.reset();
    }
}

TEST_F(ClockTest, PieceWithoutParticipantsEndsOnlyWithAnEnabledPaceBoat)
{
    struct Case
    {
        const char *name;
        QList<PaceErg> boats;
        bool ends;
    };
    PaceErg off = paceBoat(u"Off"_s, 100);
    off.enabled = false;
    const Case cases[] = {{"no pace boat", {}, false}, {"disabled pace boat", {off}, false},
                          {"enabled pace boat", {paceBoat(u"On"_s, 100)}, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SavedState state = demoSetup(0, Workout{.amount = 500}, c.boats);
        open(state);
        SessionStoreTesting t(*store);
        const double now = clock.now();
        t.activeWorkout(Workout{.amount = 500});
        t.activeDemo(true);
        t.participants({});
        t.phase(Phase::rowing);
        store->tick(now + 9.9); // 99 s of demo time: not there yet
        EXPECT_EQ(store->phase(), Phase::rowing);
        store->tick(now + 10.1);
        EXPECT_EQ(store->phase() == Phase::results, c.ends);
        store.reset();
    }
}
