/*
 * Checks when a piece may start, what a refused start leaves untouched, and what an accepted one
 * fixes for the piece. The second argument of start() picks between two ways: true goes on from
 * the metres the monitors show and rows at once, false goes through a three-second countdown. A
 * test writes a state, opens a store on it and calls the run, then looks at the phase, the error
 * text, the recorded cues and the number of active timers. Monitor readings have to be reported
 * before a start from current metres, which refuses without them.
 */
#include "enginetesting.h"
#include "session/sessionrun.h"

class StartTest : public EngineTest
{
};

// Each edit spoils a demo setup in one way, and the start must then give its message and change
// nothing else. The first case breaks two rules at once, read-only and not connected, and so fixes
// which is told first: read-only.
TEST_F(StartTest, RefusalsLeaveEverythingButTheErrorAlone)
{
    struct Case
    {
        const char *name;
        std::function<void(SavedState &)> edit;
        bool usingCurrentMetres;
        QString error;
    };
    const Case cases[] = {
        {"read-only event that is also unbound",
         [](SavedState &s) {
             s.sessionKind = SessionKind::event;
             s.eventReadOnly = true;
         },
         false, u"This event is read-only. Open Results or create a new event."_s},
        {"event without a live connection", [](SavedState &s) { s.sessionKind = SessionKind::event; }, false,
         u"Connect this event to Keelwise Live first."_s},
        {"current metres without a chosen erg", [](SavedState &s) { s.ergs.clear(); }, true,
         u"Connect an assigned erg before starting from its current metres."_s},
        {"real ergs that are not loaded",
         [](SavedState &s) {
             s.demoMode = false;
             s.ergs = {samples::erg(1)};
             s.ergs[0].isPlaceholder = false;
         },
         false, u"Connect all selected ergs, send the workout, and wait for their ready state."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SavedState state = demoSetup(2, Workout{.amount = 2000});
        c.edit(state);
        open(state);
        // Taken after the store is open, so that timers it already runs are not mistaken for a
        // session clock.
        const int timers = clock.activeTimerCount();
        store->run()->start(std::nullopt, c.usingCurrentMetres);
        EXPECT_EQ(store->errorText(), c.error);
        EXPECT_EQ(store->phase(), Phase::ready);
        EXPECT_EQ(clock.activeTimerCount(), timers); // no session clock
        // The list of cues is shared by all cases and not cleared between them, so it stays empty
        // only if no case plays one.
        EXPECT_TRUE(cues->isEmpty());
        store.reset();
    }
}

// No ready check has run here, and demo ergs are not excused from it on this path, although the
// plain start() takes them without one.
TEST_F(StartTest, CheckedStartNeedsAPassedReadyCheck)
{
    open(demoSetup(2, Workout{.amount = 2000}));
    store->run()->startCheckedRace();
    EXPECT_EQ(store->errorText(), u"Race is not ready. Check each erg's workout and live metre signal."_s);
    EXPECT_EQ(store->phase(), Phase::ready);
}

TEST_F(StartTest, StaleMonitorsAreNamedInChosenOrder)
{
    SavedState state;
    state.sessionKind = SessionKind::localEvent;
    state.demoMode = false;
    for (const QString &name : {u"A"_s, u"B"_s, u"C"_s}) {
        SimulatedPM5 &monitor = connectedMonitor(u"PM5 "_s + name);
        // The error text lists the names in the order in which the ergs are appended here.
        state.ergs.append(ergFor(monitor, name));
    }
    open(state);
    clock.advance(3.0); // no metre reading at all, or one exactly 3.0 s old, is stale
    store->run()->start(std::nullopt, true);
    EXPECT_EQ(store->errorText(), u"Waiting for current metre data from: A, B, C"_s);
    EXPECT_EQ(store->phase(), Phase::ready);
}

// The piece takes the longest elapsed time among the monitors: of 80 and 95 s it is 95, so the
// start is set back to t - 95. Metres and work seconds are taken over as they stand, and the trace
// opens at that point instead of at zero. There is no countdown, hence no cue.
TEST_F(StartTest, CurrentMetresStartContinuesFromTheMonitors)
{
    SavedState state;
    state.sessionKind = SessionKind::localEvent;
    state.demoMode = false;
    SimulatedPM5 &a = connectedMonitor(u"PM5 A"_s);
    SimulatedPM5 &b = connectedMonitor(u"PM5 B"_s);
    a.distance = 350;
    a.elapsed = 80;
    b.distance = 420;
    b.elapsed = 95;
    report(a);
    report(b);
    state.ergs = {ergFor(a, u"A"_s), ergFor(b, u"B"_s)};
    open(state);
    // Counted before the start, because the check at the end expects exactly one timer more.
    const int timers = clock.activeTimerCount();
    const double t = clock.now();
    store->run()->start(t, true);
    ASSERT_EQ(store->errorText(), QString());
    EXPECT_EQ(store->phase(), Phase::rowing);
    EXPECT_EQ(store->run()->countdown(), 0);
    EXPECT_FALSE(store->run()->showGo());
    EXPECT_DOUBLE_EQ(store->run()->elapsed(), 95);
    EXPECT_DOUBLE_EQ(store->run()->rowingRun().sessionStart(), t - 95);
    const RowingRun &run = store->run()->rowingRun();
    EXPECT_DOUBLE_EQ(run.metres(a.id), 350);
    EXPECT_DOUBLE_EQ(run.workSeconds(b.id), 95);
    EXPECT_EQ(run.trace(b.id), (QList<ReplayPoint>{{95, 420}}));
    EXPECT_TRUE(cues->isEmpty());
    EXPECT_EQ(clock.activeTimerCount(), timers + 1); // the session clock
}

// A's 300 s put the start five minutes back, while B's old summary came only one minute ago. By
// its arrival time alone that summary would lie inside the piece and finish B with 2,000 m; it
// must be known as old because it was there when the piece began.
TEST_F(StartTest, CurrentMetresStartPassesOverASummaryOfAnEarlierPiece)
{
    // B finished a piece a minute ago and has rowed ten seconds of a new one; A has rowed five
    // minutes, which sets the piece's start well before B's summary arrived.
    SavedState state;
    state.sessionKind = SessionKind::localEvent;
    state.demoMode = false;
    state.selectedWorkout = Workout{.name = u"2,000 m"_s, .amount = 2000};
    SimulatedPM5 &a = connectedMonitor(u"PM5 A"_s);
    SimulatedPM5 &b = connectedMonitor(u"PM5 B"_s);
    b.sendSummary(2000, 400, 27, 100);
    room.settle();
    clock.advance(60);
    a.distance = 1200;
    a.elapsed = 300;
    b.distance = 40;
    b.elapsed = 10;
    report(a);
    report(b);
    state.ergs = {ergFor(a, u"A"_s), ergFor(b, u"B"_s)};
    open(state);
    // Without the old summary still on B's monitor the checks below would pass without proving
    // anything.
    ASSERT_TRUE(bluetooth->metrics().value(b.id).summary);

    store->run()->start(clock.now(), true);
    ASSERT_EQ(store->phase(), Phase::rowing) << store->errorText().toStdString();
    // One step of the session clock, so that the readings are sampled before the checks.
    clock.advance(0.1);
    const RowingRun &run = store->run()->rowingRun();
    EXPECT_FALSE(run.finished(b.id));
    EXPECT_DOUBLE_EQ(run.metres(b.id), 40);
    EXPECT_FALSE(run.finished(a.id));

    // A summary that arrives once the piece runs is B's finish.
    b.sendSummary(2000, 410, 27, 102);
    report(b);
    clock.advance(0.1);
    EXPECT_TRUE(run.finished(b.id));
    EXPECT_DOUBLE_EQ(run.metres(b.id), 2000);
}

// The two demo ergs take part; the seat without a monitor is scratched, and the pace boat is not
// counted among the participants. Race time begins when the countdown ends, so countdownEnd and
// sessionStart are both t + 3, and each trace can open at 0 s and 0 m.
TEST_F(StartTest, NormalStartFreezesThePieceAndScratchesErgsThatCannotRow)
{
    SavedState state = demoSetup(2, Workout{.amount = 1000}, {paceBoat(u"On"_s, 100)});
    Erg seat = demoErg(3);
    seat.isPlaceholder = true; // a rower's seat without a monitor
    state.ergs.append(seat);
    open(state);
    const double t = clock.now();
    store->run()->start(t, false);
    EXPECT_EQ(store->phase(), Phase::countdown);
    EXPECT_EQ(store->run()->countdown(), 3);
    EXPECT_EQ(*cues, QList<RaceSoundCue>{RaceSoundCue::countdown});
    const RowingRun &run = store->run()->rowingRun();
    EXPECT_EQ(run.participants().size(), 2);
    EXPECT_EQ(run.countdownEnd(), t + 3);
    EXPECT_EQ(run.sessionStart(), t + 3);
    EXPECT_EQ(run.trace(state.ergs.at(0).id), (QList<ReplayPoint>{{0, 0}}));
    // Scratched entries are text keys: "erg:" and the id in upper case without braces. An id
    // written any other way would not be found.
    EXPECT_TRUE(store->run()->scratchedEntries().contains(u"erg:"_s + seat.id.toString(QUuid::WithoutBraces).toUpper()));
}

// Pausing works only while rowing, and resuming only from a pause; in any other phase tried here
// the call leaves the phase as it was.
TEST_F(StartTest, PauseAndResumeOnlyApplyToTheirPhases)
{
    open(demoSetup(1, Workout{.amount = 2000}));
    store->run()->pauseWorkout();
    EXPECT_EQ(store->phase(), Phase::ready);
    store->run()->start(std::nullopt, false);
    store->run()->pauseWorkout(); // counting down
    EXPECT_EQ(store->phase(), Phase::countdown);
    store->run()->resumeWorkout();
    EXPECT_EQ(store->phase(), Phase::countdown);
    // Slightly more than the three-second countdown, so that the clock step that ends it has run.
    clock.advance(3.05);
    ASSERT_EQ(store->phase(), Phase::rowing);
    store->run()->pauseWorkout();
    EXPECT_EQ(store->phase(), Phase::paused);
    // A read-only event refuses to resume, but the pause is kept: once the flag is cleared the
    // same call succeeds.
    editState(*store, [](SavedState &s) { s.eventReadOnly = true; });
    store->run()->resumeWorkout();
    EXPECT_EQ(store->phase(), Phase::paused);
    editState(*store, [](SavedState &s) { s.eventReadOnly = false; });
    store->run()->resumeWorkout();
    EXPECT_EQ(store->phase(), Phase::rowing);
}
