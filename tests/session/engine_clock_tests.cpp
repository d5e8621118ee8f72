/*
 * Checks how a run turns clock times into countdown, elapsed time, signals, statistics and an
 * ending. A test opens a saved state and starts the run, then either hands tick() a time offset
 * from clock.now() or moves the manual clock and lets the run's own timer tick. In demo mode
 * session time runs ten times as fast as the clock, after a countdown of three clock seconds: a
 * tick at t + 3.1 is 1 s into the piece.
 */
#include "enginetesting.h"
#include "session/sessionresults.h"
#include "session/sessionroster.h"
#include "session/sessionrun.h"

#include <QSignalSpy>

class ClockTest : public EngineTest
{
};

// The number shown is the time left rounded up to whole seconds: 2.05 s left at t + 0.95 shows 3,
// 1.95 s at t + 1.05 shows 2, and 0.01 s at t + 2.99 still shows 1.
TEST_F(ClockTest, CountdownCountsWholeSecondsDownToTheStartSignal)
{
    open(demoSetup(2, Workout{.amount = 2000}));
    const double t = clock.now();
    store->run()->start(t, false);
    store->run()->tick(t + 0.95);
    EXPECT_EQ(store->run()->countdown(), 3);
    store->run()->tick(t + 1.05);
    EXPECT_EQ(store->run()->countdown(), 2);
    store->run()->tick(t + 2.99);
    EXPECT_EQ(store->run()->countdown(), 1);
    EXPECT_EQ(store->phase(), Phase::countdown);
    store->run()->tick(t + 3.0);
    EXPECT_EQ(store->run()->countdown(), 0);
    EXPECT_TRUE(store->run()->showGo());
    EXPECT_EQ(store->phase(), Phase::rowing);
    // Elapsed time begins at the start signal, not at start(), so the tick that ends the countdown
    // adds none.
    EXPECT_EQ(store->run()->elapsed(), 0);
    EXPECT_EQ(*cues, (QList<RaceSoundCue>{RaceSoundCue::countdown, RaceSoundCue::countdown, RaceSoundCue::countdown,
                                          RaceSoundCue::go}));
    store->run()->tick(t + 3.1);
    EXPECT_NEAR(store->run()->elapsed(), 1.0, 1e-6); // demo speed 10
    EXPECT_TRUE(store->run()->showGo());
    // The sign is timed on the clock, not in session time: 0.1 s after the signal it is still up
    // although a session second has passed, and at 1.0 s it is down.
    store->run()->tick(t + 4.0);
    EXPECT_FALSE(store->run()->showGo());
}

TEST_F(ClockTest, RunSaysEachMoveOnceATickAndNothingOfOtherStoreChanges)
{
    open(demoSetup(2, Workout{.amount = 2000}));
    SessionRun &run = *store->run();
    QSignalSpy ticked(&run, &SessionRun::ticked);
    QSignalSpy elapsed(&run, &SessionRun::elapsedChanged);
    QSignalSpy countdown(&run, &SessionRun::countdownChanged);
    QSignalSpy showGo(&run, &SessionRun::showGoChanged);
    // Each signal's count since the last look, in the order above.
    const auto said = [&] {
        // The counts must be read before the spies are cleared, or each look would report zeros.
        const QList<qsizetype> counts{ticked.count(), elapsed.count(), countdown.count(), showGo.count()};
        for (QSignalSpy *spy : {&ticked, &elapsed, &countdown, &showGo})
            spy->clear();
        return counts;
    };
    using Counts = QList<qsizetype>;

    // The store's changes outside the run say nothing of it.
    store->setTeamView(true);
    store->roster()->setNickname(store->roster()->available().first().id, u"Robin"_s);
    EXPECT_EQ(said(), (Counts{0, 0, 0, 0}));

    const double t = clock.now();
    run.start(t, false);
    EXPECT_EQ(said(), (Counts{0, 0, 1, 0}));
    EXPECT_EQ(run.property("countdown").toInt(), 3);

    // The rows run in order on one piece. Going from 1.05 to 3.0 passes over the 1, yet gives a
    // single countdown signal for the change from 2 to 0. The start signal gives neither ticked
    // nor elapsed, as the elapsed time is still 0 there.
    const struct
    {
        const char *tick;
        double at;
        Counts counts; // ticked, elapsed, countdown, showGo
    } ticks[] = {
        {"within the countdown's first second", 0.5, {0, 0, 0, 0}},
        {"the countdown's next second", 1.05, {0, 0, 1, 0}},
        {"the start signal", 3.0, {0, 0, 1, 1}},
        {"a rowing tick", 3.1, {1, 1, 0, 0}},
        {"the next rowing tick", 3.2, {1, 1, 0, 0}},
        {"the tick that takes the start signal down", 4.1, {1, 1, 0, 1}},
    };
    for (const auto &tick : ticks) {
        SCOPED_TRACE(tick.tick);
        store->run()->tick(t + tick.at);
        EXPECT_EQ(said(), tick.counts);
    }
    EXPECT_DOUBLE_EQ(run.property("elapsed").toDouble(), run.elapsed());

    // A held piece stands still and says nothing.
    clock.set(t + 4.1);
    run.pauseWorkout();
    store->run()->tick(t + 6);
    EXPECT_EQ(said(), (Counts{0, 0, 0, 0}));
}

TEST_F(ClockTest, OneClockRunsAndItStopsWithThePiece)
{
    open(demoSetup(2, Workout{.amount = 2000}));
    const int otherTimers = clock.activeTimerCount();
    store->run()->start(std::nullopt, false);
    store->run()->finish();
    // Starting again after a finish must not leave the first piece's timer beside the new one. The
    // count is relative because the open store may keep timers of its own.
    store->run()->start(std::nullopt, false);
    EXPECT_EQ(clock.activeTimerCount(), otherTimers + 1);
    clock.advance(3.5);
    EXPECT_EQ(store->phase(), Phase::rowing);
    store->run()->finish();
    EXPECT_EQ(clock.activeTimerCount(), otherTimers);
    // Nothing ticks on: the finished piece stands still.
    const double elapsed = store->run()->elapsed();
    clock.advance(1.0);
    EXPECT_EQ(store->run()->elapsed(), elapsed);
    EXPECT_EQ(store->phase(), Phase::results);
}

TEST_F(ClockTest, LateTickAddsItsWholeTimeButAtMostOneSecondToTheStatistics)
{
    open(demoSetup(1, Workout{.amount = 2000}));
    const double t = clock.now();
    store->run()->start(t, false);
    store->run()->tick(t + 3);
    store->run()->tick(t + 3.1);
    const QUuid id = store->saved().ergs.at(0).id;
    const double before = store->run()->liveStats().value(id).rate.duration();
    const double elapsed = store->run()->elapsed();
    store->run()->tick(t + 5.6);
    // The tick comes 2.5 s after the last one, so elapsed time grows by 25 s at demo speed. The
    // statistics take at most one clock second from a tick, here 10 s of session time.
    EXPECT_NEAR(store->run()->elapsed() - elapsed, 25, 1e-6);
    EXPECT_NEAR(store->run()->liveStats().value(id).rate.duration() - before, 10, 1e-9);
}

// The paused tick at t + 30 adds nothing, and time counts again from the resume at t + 40. The
// tick at t + 40.1 therefore adds 1 s of session time; counted from t + 30 it would add 101 s.
TEST_F(ClockTest, PausedTicksMoveOnlyTheLastTick)
{
    open(demoSetup(1, Workout{.amount = 2000}));
    const double t = clock.now();
    store->run()->start(t, false);
    store->run()->tick(t + 3);
    store->run()->tick(t + 4);
    clock.set(t + 4);
    store->run()->pauseWorkout();
    EXPECT_EQ(store->phase(), Phase::paused);
    const double elapsed = store->run()->elapsed();
    store->run()->tick(t + 30);
    EXPECT_EQ(store->run()->elapsed(), elapsed);
    clock.set(t + 40);
    store->run()->resumeWorkout();
    store->run()->tick(t + 40.1);
    EXPECT_NEAR(store->run()->elapsed() - elapsed, 1.0, 1e-6);
}

TEST_F(ClockTest, DistanceCapFinishesAtTheTickThatReachedItWithAFinalTracePoint)
{
    open(demoSetup(1, Workout{.amount = 500, .repetitions = 2, .rest = 0}));
    const double t = clock.now();
    store->run()->start(t, false);
    store->run()->tick(t + 3);
    const QUuid id = store->saved().ergs.at(0).id;
    double now = t + 3;
    while (!store->run()->finished(id) && now < t + 100) {
        now += 0.05; // half-second steps of session time: trace points are due every other tick
        store->run()->tick(now);
    }
    ASSERT_TRUE(store->run()->finished(id));
    const QList<ReplayPoint> trace = store->results()->latest()->rows.at(0).trace.value().points();
    // Two repetitions of 500 m make 1,000 m, and the step that reaches it is cut to end there
    // exactly.
    EXPECT_EQ(trace.constLast().metres, 1000.0);
    // The result keeps its trace at hundredths of a second.
    EXPECT_NEAR(trace.constLast().seconds, *store->results()->latest()->rows.at(0).finishSeconds, 0.005);
    // The last point is recorded whether or not one was due, so the gap before it is at most the
    // usual second; the tiny margin absorbs rounding.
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
        store->run()->start(std::nullopt, false);
        // The condition names the countdown too, or the wait would end at once after start(). Its
        // 70 s less the 3 s countdown make 670 s of session time, past the 600 s limit but too
        // short for the demo ergs to row 5,000 m.
        runUntil([&] { return store->phase() != Phase::rowing && store->phase() != Phase::countdown; }, 70);
        if (c.ends) {
            // The group workout moves on to its next workout; the result is in the history.
            ASSERT_EQ(store->saved().history.size(), 1);
            // The limit itself is the finish time, not the time of the tick that noticed it.
            for (const ResultRow &r : store->saved().history.first().rows)
                EXPECT_EQ(r.finishSeconds, 600.0);
        } else {
            EXPECT_EQ(store->phase(), Phase::rowing);
            EXPECT_GT(store->run()->elapsed(), 600.0);
            EXPECT_FALSE(store->run()->workoutTimeRemaining());
        }
        store.reset();
    }
}

TEST_F(ClockTest, PieceWithoutParticipantsEndsOnlyWithAnEnabledPaceBoat)
{
    // Such a piece starts only with an enabled pace boat; whether it ends is decided by the
    // session's pace boats as they are at each tick, so the cases edit them once it rows.
    struct Case
    {
        const char *name;
        std::function<void(QList<PaceErg> &)> edit;
        bool ends;
    };
    const Case cases[] = {
        {"no pace boat", [](QList<PaceErg> &boats) { boats.clear(); }, false},
        {"disabled pace boat", [](QList<PaceErg> &boats) { boats[0].enabled = false; }, false},
        {"enabled pace boat", [](QList<PaceErg> &) {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open(demoSetup(0, Workout{.amount = 500}, {paceBoat(u"On"_s, 100)}));
        enterState(*store, clock, room, SessionState::rowing);
        ASSERT_TRUE(store->run()->rowingRun().participants().isEmpty());
        editState(*store, [&](SavedState &s) { c.edit(s.paceErgs); });
        // The boat rows 500 m in 100 s, ten seconds of demo time a second.
        ASSERT_TRUE(runUntil([&] { return store->run()->elapsed() >= 99 - 1e-6; }, 15));
        EXPECT_EQ(store->phase(), Phase::rowing);
        // From about 99 s, 0.3 s of clock adds 3 s of session time and so passes the boat's finish
        // at 100 s. Without an enabled boat the wait runs out and the phase stays rowing.
        runUntil([&] { return store->phase() != Phase::rowing; }, 0.3);
        EXPECT_EQ(store->phase() == Phase::results, c.ends);
        store.reset();
    }
}
