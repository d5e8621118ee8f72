/*
 * Runs the warm-up of a group workout against simulated monitors and a clock that the tests
 * advance. sendWarmup() programs the connected monitors, takes the phase through programming to
 * ready and starts the count; from there pause(), play(), resume(), seek() and tick() move it, and
 * finish() or the deadline completes it. The count starts at 300 seconds unless a warm-up workout
 * gives another length. Tests also watch sessionClockRuns(), since the session's clock has to run
 * while the warm-up counts and stop when it pauses or ends.
 */
#include "enginetesting.h"
#include "programmingtesting.h"
#include "session/sessionmonitors.h"
#include "session/sessionroster.h"
#include "session/sessionrun.h"
#include "session/sessionwarmup.h"

#include <QSignalSpy>

#include <array>
#include <limits>

namespace {

// The two good outcomes for a connected monitor: just reset when no warm-up workout is set, or
// loaded with that workout.
const ErgProgramming kJustRow = loading(Loading::warmupJustRow);
const ErgProgramming kLoaded = loading(Loading::warmupLoaded);

// Builds a timed workout. As a warm-up its rest falls between repetitions and not after the last:
// seconds(60, 3, 30) lasts 3 * 60 + 2 * 30 = 240 seconds.
Workout seconds(std::int64_t amount, std::int64_t repetitions = 1, std::int64_t rest = 0,
                std::optional<std::int64_t> limit = std::nullopt)
{
    return Workout{.timeLimitSeconds = limit, .name = u"Warm-up"_s, .unit = WorkUnit::seconds, .amount = amount,
                   .repetitions = repetitions, .rest = rest};
}

} // namespace

class WarmupTest : public ProgrammingTest
{
protected:
    // Set by openGroupWorkout(); tests that call open() themselves leave them null.
    SimulatedPM5 *first = nullptr;
    SimulatedPM5 *second = nullptr;
    SimulatedPM5 *absent = nullptr; // in the roster, never connected

    void openGroupWorkout(const std::function<void(SavedState &)> &edit = {})
    {
        first = &reportingMonitor(u"PM5 1"_s);
        second = &reportingMonitor(u"PM5 2"_s);
        absent = &room.addMonitor(u"PM5 3"_s);
        open(SessionKind::groupWorkout,
             {ergFor(*first, u"A"_s), ergFor(*second, u"B"_s), ergFor(*absent, u"C"_s)}, edit);
    }

    // Brings the group workout into a piece's `phase` with the connected monitors: a ready check
    // held open by late answers, its countdown once it passed, or a piece from current metres.
    void enterPhase(Phase phase)
    {
        // Answers a second late keep the check unfinished: drain() lets it start, and the phase is
        // still programming when this returns.
        if (phase == Phase::programming) {
            first->answerDelay = 1.0;
            second->answerDelay = 1.0;
            TaskProbe<void> check(store->monitors()->sendWorkout());
            drain();
        } else if (phase == Phase::countdown) {
            // The ready check runs to its end first, without an answer delay, so that start()
            // leads into the countdown.
            TaskProbe<void> check(store->monitors()->sendWorkout());
            ASSERT_TRUE(runUntil([&] { return check.done(); }));
            store->run()->start(std::nullopt, false);
        } else {
            // Both monitors report just before the start, which takes the metres they show now; no
            // ready check is involved.
            report(*first);
            report(*second);
            store->run()->start(std::nullopt, true);
            if (phase == Phase::paused)
                store->run()->pauseWorkout();
        }
        // An ASSERT in a helper leaves just the helper, so after a failure here the test itself
        // goes on, in the wrong phase.
        ASSERT_EQ(store->phase(), phase) << store->errorText().toStdString();
    }

    // The warm-up as the room sees it after sendWarmup() has prepared the monitors.
    void startWarmup()
    {
        TaskProbe<void> probe(store->monitors()->sendWarmup());
        ASSERT_TRUE(runUntil([&] { return probe.done(); }));
        ASSERT_TRUE(store->warmup()->running());
    }
};

// ---------------------------------------------------------------------------------------------
// Length

// ---------------------------------------------------------------------------------------------
// Preparing the monitors

TEST_F(WarmupTest, LoadsTheWarmupWorkoutIntoEveryConnectedMonitorAndStartsTheClock)
{
    openGroupWorkout([](SavedState &s) {
        s.warmupWorkout = seconds(60, 3, 30);
        s.selectedWorkout = Workout{.amount = 2000};
    });
    // An earlier ready check loaded the first monitor.
    TaskProbe<void> check(store->monitors()->sendWorkout(ErgIds{first->id}));
    ASSERT_TRUE(runUntil([&] { return check.done(); }));
    ASSERT_EQ(store->monitors()->programming().value(first->id), loading(Loading::acknowledged));
    // Recording starts after the ready check, so the log holds just what the warm-up changes.
    const auto log = recordProgramming();
    QSignalSpy phases(store.get(), &SessionStore::phaseChanged);

    TaskProbe<void> probe(store->monitors()->sendWarmup());
    // The stage and the phase change inside the call itself, before the monitors have answered.
    EXPECT_EQ(store->preparationStage(), EventStage::warmUp);
    EXPECT_EQ(store->phase(), Phase::programming);
    ASSERT_TRUE(runUntil([&] { return probe.done(); }));

    EXPECT_EQ(phases.count(), 2);
    EXPECT_EQ(store->phase(), Phase::ready);
    EXPECT_EQ(store->monitors()->programming(),
              (ErgProgrammings{{first->id, kLoaded}, {second->id, kLoaded}, {absent->id, loading(Loading::warmupDisconnected)}}));
    EXPECT_EQ(log->states.value(first->id), QList<ErgProgramming>{kLoaded}); // the old state went with the stage
    EXPECT_TRUE(absent->commands.empty());
    EXPECT_GT(first->commands.size(), 1u); // a reset, then the warm-up workout

    EXPECT_TRUE(store->warmup()->running());
    EXPECT_EQ(store->warmup()->remaining(), 240.0);
    EXPECT_TRUE(sessionClockRuns());
}

TEST_F(WarmupTest, WithoutAWarmupWorkoutTheMonitorsAreOnlyResetForJustRow)
{
    openGroupWorkout();
    first->workoutState = 0; // already waiting: reset all the same
    report(*first);
    startWarmup();
    EXPECT_EQ(store->monitors()->programming().value(first->id), kJustRow);
    EXPECT_EQ(store->monitors()->programming().value(second->id), kJustRow);
    // The reset is the single command; with a workout to load there are more.
    EXPECT_EQ(first->commands.size(), 1u);
    EXPECT_EQ(second->commands.size(), 1u);
    EXPECT_EQ(store->warmup()->remaining(), 300.0);
}

TEST_F(WarmupTest, DemoErgsAreReadyWithoutACommand)
{
    open(SessionKind::groupWorkout, {demoErg(1)}, [](SavedState &s) { s.demoMode = true; });
    startWarmup();
    EXPECT_EQ(store->monitors()->programming().value(store->saved().ergs.first().id), loading(Loading::warmupDemoReady));
}

// A monitor that fails does not hold up the room: the failure is kept as that monitor's state,
// with silence and refusal told apart, and the warm-up starts anyway, as startWarmup() already
// demands.
TEST_F(WarmupTest, FailingMonitorsStillEndInAReadyPhaseWithTheClockRunning)
{
    openGroupWorkout([](SavedState &s) { s.warmupWorkout = seconds(300); });
    first->answer = SimulatedPM5::Answer::Silent;
    second->answer = SimulatedPM5::Answer::Reject;
    startWarmup();
    EXPECT_EQ(store->monitors()->programming().value(first->id),
              loadingFailed(u"PM5 acknowledgement timed out. Check the monitor and resend."_s));
    EXPECT_EQ(store->monitors()->programming().value(second->id),
              loadingFailed(u"PM5 rejected the command or returned an unexpected response."_s));
    EXPECT_EQ(store->phase(), Phase::ready);
    EXPECT_TRUE(store->warmup()->running());
}

// A refusal has to be quiet and complete: the task is done at once, no error is set, and phase,
// stage and clock stay as they were.
TEST_F(WarmupTest, RefusedOutsideAGroupWorkoutAndWhileBusyPausedOrReadOnly)
{
    struct Case
    {
        const char *name;
        SessionKind kind;
        std::optional<SessionState> state;
        bool readOnly = false;
    };
    // Cases without a state are refused for their kind or for being read-only; the others are
    // group workouts already doing something.
    const Case cases[] = {
        {"event", SessionKind::event, std::nullopt},
        {"local event", SessionKind::localEvent, std::nullopt},
        {"paused piece", SessionKind::groupWorkout, SessionState::paused},
        {"rowing", SessionKind::groupWorkout, SessionState::rowing},
        {"warm-up running", SessionKind::groupWorkout, SessionState::warmupRunning},
        {"read-only", SessionKind::groupWorkout, std::nullopt, true},
    };
    SimulatedPM5 &monitor = reportingMonitor(u"PM5 1"_s);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open(c.kind, {ergFor(monitor, u"A"_s)}, [](SavedState &s) { s.selectedWorkout = Workout{.amount = 2000}; });
        if (c.state == SessionState::rowing || c.state == SessionState::paused) {
            // A piece started from the monitor's current metres.
            report(monitor);
            store->run()->start(std::nullopt, true);
            ASSERT_EQ(store->phase(), Phase::rowing) << store->errorText().toStdString();
            if (c.state == SessionState::paused)
                store->run()->pauseWorkout();
        } else if (c.state) {
            enterState(*store, clock, room, *c.state);
        }
        if (c.readOnly)
            editState(*store, [](SavedState &s) { s.eventReadOnly = true; });
        // Taken before the call, as they differ by case: in a running warm-up, for one, the stage
        // is already the warm-up.
        const Phase phase = store->phase();
        const EventStage stage = store->preparationStage();
        const bool clockRuns = sessionClockRuns();
        TaskProbe<void> probe(store->monitors()->sendWarmup());
        EXPECT_TRUE(probe.done());
        EXPECT_EQ(store->phase(), phase);
        EXPECT_EQ(store->preparationStage(), stage);
        EXPECT_TRUE(store->monitors()->programming().isEmpty());
        EXPECT_FALSE(store->error().has_value());
        EXPECT_EQ(sessionClockRuns(), clockRuns);
    }
    // Commands still under way get their chance to arrive before the list is checked. Starting a
    // piece from current metres sends none, so the list stays empty over all the cases.
    drain();
    EXPECT_TRUE(monitor.commands.empty());
}

// ---------------------------------------------------------------------------------------------
// Counting, pausing, moving and ending

TEST_F(WarmupTest, CountsDownPausesResumesAndEndsByItself)
{
    openGroupWorkout();
    startWarmup();
    const double remaining = store->warmup()->remaining();
    EXPECT_EQ(remaining, 300.0);

    run(10.0);
    // remaining() holds what the last tick worked out, so it may lag the clock a little.
    EXPECT_NEAR(store->warmup()->remaining(), 290.0, 0.11);

    store->warmup()->pause();
    EXPECT_FALSE(store->warmup()->running());
    EXPECT_TRUE(store->warmup()->paused());
    EXPECT_FALSE(sessionClockRuns());
    const double held = store->warmup()->remaining();
    // These five seconds must not count. With about 290 left after 10, the deadline moves from 300
    // to about 305 seconds after the start.
    run(5.0);
    EXPECT_EQ(store->warmup()->remaining(), held);

    // Partly rowed: playing resumes, nothing is sent to the monitors.
    const auto commands = first->commands.size();
    // play() has two ways: partway through it resumes at once, while at the full length it
    // prepares the monitors again.
    TaskProbe<void> play(store->warmup()->play());
    EXPECT_TRUE(play.done());
    EXPECT_TRUE(store->warmup()->running());
    EXPECT_FALSE(store->warmup()->paused());
    run(1.0);
    EXPECT_NEAR(store->warmup()->remaining(), held - 1.0, 0.11);
    EXPECT_EQ(first->commands.size(), commands);

    // The deadline moved by the pause: it ends `held` seconds after the resume.
    ASSERT_TRUE(runUntil([&] { return store->warmup()->completed(); }, held));
    EXPECT_EQ(store->warmup()->remaining(), 0.0);
    EXPECT_FALSE(store->warmup()->running());
    EXPECT_FALSE(store->warmup()->paused());
    EXPECT_FALSE(sessionClockRuns());
}

TEST_F(WarmupTest, SeekingLeavesTheWarmupPausedAtThePositionOrCompletedAtItsEnd)
{
    openGroupWorkout();
    startWarmup();
    struct Case
    {
        const char *name;
        double position;
        double remaining;
        bool paused;
        bool completed;
    };
    // The cases run in turn on the same warm-up, so they also show seek() stopping a running count
    // and bringing a completed one back. Positions are held between 0 and 300: 90 leaves 210, 400
    // counts as the end and -5 as the start.
    const Case cases[] = {
        {"90 s in", 90, 210, true, false},
        {"past the end", 400, 0, false, true},
        {"before the start", -5, 300, true, false},
        {"at the end", 300, 0, false, true},
        {"at the start", 0, 300, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        store->warmup()->seek(c.position);
        EXPECT_EQ(store->warmup()->remaining(), c.remaining);
        EXPECT_EQ(store->warmup()->paused(), c.paused);
        EXPECT_EQ(store->warmup()->completed(), c.completed);
        EXPECT_FALSE(store->warmup()->running());
        EXPECT_EQ(store->preparationStage(), EventStage::warmUp);
        EXPECT_FALSE(sessionClockRuns());
    }
    // NaN is neither below nor above a limit, so a plain clamp would let it through. The case
    // before left 300, and that has to stand.
    store->warmup()->seek(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(store->warmup()->remaining(), 300.0);
}

// A seek makes the warm-up the current stage, so the check and the override made for the piece
// must go; keeping them would leave the piece looking checked.
TEST_F(WarmupTest, SeekingDropsAnEarlierReadyCheck)
{
    openGroupWorkout();
    TaskProbe<void> check(store->monitors()->sendWorkout());
    ASSERT_TRUE(runUntil([&] { return check.done(); }));
    ASSERT_TRUE(store->monitors()->readyCheck().checkedWorkout().has_value());
    report(*first);
    store->monitors()->overrideWorkout(first->id, Toggle::on);
    ASSERT_EQ(store->monitors()->readinessOverrides(), ErgIds{first->id});
    store->warmup()->seek(30);
    EXPECT_FALSE(store->monitors()->readyCheck().checkedWorkout().has_value());
    EXPECT_TRUE(store->monitors()->readinessOverrides().isEmpty());
    EXPECT_EQ(store->warmup()->remaining(), 270.0);
}

// A seek that went through would leave 210 seconds, a paused warm-up and the warm-up stage; the
// checks rule out each of these.
TEST_F(WarmupTest, SeekingWhileARowingRunsOrMonitorsAreProgrammedChangesNothing)
{
    for (const Phase phase : {Phase::countdown, Phase::rowing, Phase::paused, Phase::programming}) {
        SCOPED_TRACE(phase);
        store.reset();
        openGroupWorkout([](SavedState &s) { s.selectedWorkout = Workout{.amount = 2000}; });
        enterPhase(phase);
        const EventStage stage = store->preparationStage();
        store->warmup()->seek(90);
        EXPECT_EQ(store->warmup()->remaining(), 300.0);
        EXPECT_FALSE(store->warmup()->paused());
        EXPECT_EQ(store->preparationStage(), stage);
        EXPECT_NE(store->preparationStage(), EventStage::warmUp);
    }
}

// Back at 0 the warm-up counts as not begun, although 20 seconds have passed, so play() goes
// through programming and a fresh count instead of resuming.
TEST_F(WarmupTest, PlayingAWarmupAtItsStartPreparesTheMonitorsAgain)
{
    openGroupWorkout();
    startWarmup();
    run(20.0);
    store->warmup()->seek(0);
    ASSERT_TRUE(store->warmup()->paused());
    const auto commands = first->commands.size();
    TaskProbe<void> play(store->warmup()->play());
    EXPECT_EQ(store->phase(), Phase::programming);
    ASSERT_TRUE(runUntil([&] { return play.done(); }));
    EXPECT_GT(first->commands.size(), commands);
    EXPECT_TRUE(store->warmup()->running());
    EXPECT_EQ(store->warmup()->remaining(), 300.0);
}

TEST_F(WarmupTest, ResumeNeedsAPausedWarmupWithTimeLeft)
{
    openGroupWorkout();
    // The full time is left but nothing is paused: an idle warm-up has to be started, not resumed.
    store->warmup()->resume(clock.now()); // idle
    EXPECT_FALSE(store->warmup()->running());

    store->warmup()->seek(400); // completed, nothing left
    store->warmup()->resume(clock.now());
    EXPECT_FALSE(store->warmup()->running());
    EXPECT_FALSE(sessionClockRuns());

    store->warmup()->seek(100);
    store->warmup()->resume(clock.now());
    EXPECT_TRUE(store->warmup()->running());
    EXPECT_TRUE(sessionClockRuns());
}

TEST_F(WarmupTest, PauseOnlyActsOnARunningWarmup)
{
    openGroupWorkout();
    // The spy shows that an ignored pause is silent too, not just without effect.
    QSignalSpy paused(store->warmup(), &SessionWarmup::pausedChanged);
    store->warmup()->pause();
    EXPECT_EQ(paused.count(), 0);
    EXPECT_FALSE(store->warmup()->paused());
}

TEST_F(WarmupTest, FinishingEndsARunningWarmupAtOnce)
{
    openGroupWorkout();
    startWarmup();
    run(3.0);
    // finish() belongs to the run, yet it ends a warm-up too: the time left goes to 0 in the call,
    // without waiting for a tick.
    store->run()->finish();
    EXPECT_TRUE(store->warmup()->completed());
    EXPECT_FALSE(store->warmup()->running());
    EXPECT_EQ(store->warmup()->remaining(), 0.0);
    EXPECT_FALSE(sessionClockRuns());
    run(1.0);
    EXPECT_EQ(store->warmup()->remaining(), 0.0);
}

TEST_F(WarmupTest, TickCountsOnlyARunningWarmup)
{
    openGroupWorkout();
    // tick() tells whether the warm-up was counting when called. It takes the time as an argument,
    // so the test can jump ahead without moving the clock.
    EXPECT_FALSE(store->warmup()->tick(clock.now()));
    store->warmup()->begin(clock.now());
    ASSERT_TRUE(store->warmup()->running());
    // begin() set the deadline 300 seconds ahead, so 100 seconds on there are 200 left.
    EXPECT_TRUE(store->warmup()->tick(clock.now() + 100));
    EXPECT_EQ(store->warmup()->remaining(), 200.0);
    // Reaching the deadline ends the warm-up in the same tick.
    EXPECT_TRUE(store->warmup()->tick(clock.now() + 300));
    EXPECT_EQ(store->warmup()->remaining(), 0.0);
    EXPECT_TRUE(store->warmup()->completed());
    EXPECT_FALSE(store->warmup()->tick(clock.now() + 301));
}

// Calls begin() directly and not through sendWarmup(), so it needs its own checks: the first half
// is refused for the kind of session, the second for the piece being rowed.
TEST_F(WarmupTest, BeginRefusesOutsideAGroupWorkoutOrWhileBusy)
{
    SimulatedPM5 &monitor = reportingMonitor(u"PM5 1"_s);
    open(SessionKind::localEvent, {ergFor(monitor, u"A"_s)});
    store->warmup()->begin(clock.now());
    EXPECT_FALSE(store->warmup()->running());

    open(SessionKind::groupWorkout, {ergFor(monitor, u"A"_s)}, [](SavedState &s) { s.selectedWorkout = Workout{.amount = 2000}; });
    report(monitor);
    store->run()->start(std::nullopt, true); // a piece from the monitor's current metres
    ASSERT_EQ(store->phase(), Phase::rowing) << store->errorText().toStdString();
    store->warmup()->begin(clock.now());
    EXPECT_FALSE(store->warmup()->running());
}

TEST_F(WarmupTest, WarmupSaysEachValueChangedWhenItMovesAndOnlyThen)
{
    openGroupWorkout();
    SessionWarmup &warmup = *store->warmup();
    QSignalSpy remaining(&warmup, &SessionWarmup::remainingChanged);
    QSignalSpy running(&warmup, &SessionWarmup::runningChanged);
    QSignalSpy paused(&warmup, &SessionWarmup::pausedChanged);
    QSignalSpy completed(&warmup, &SessionWarmup::completedChanged);
    using Said = std::array<qsizetype, 4>; // remaining, running, paused, completed
    // Reads the four counts and clears them, so each step sees just the signals it caused.
    const auto said = [&] {
        const Said counts{remaining.count(), running.count(), paused.count(), completed.count()};
        for (QSignalSpy *spy : {&remaining, &running, &paused, &completed})
            spy->clear();
        return counts;
    };

    // A store change outside the warm-up says nothing of it.
    QSignalSpy setup(store.get(), &SessionStore::setupChanged);
    store->roster()->setNickname(store->roster()->available().first().id, u"Robin"_s);
    // Shows that the nickname did reach the store, so the zeros that follow mean something.
    EXPECT_GE(setup.count(), 1);
    EXPECT_EQ(said(), (Said{0, 0, 0, 0}));

    const double t0 = clock.now();
    // The steps build on each other and have to stay in order. begin() leaves the 300 seconds
    // unmoved, so just running speaks. The tick sets 290 and the pause keeps it; resuming at t0 +
    // 20 puts the deadline at t0 + 310, which t0 + 400 passes, so one tick moves remaining,
    // running and completed. The seek to 0 then undoes completed and sets paused.
    const struct
    {
        const char *step;
        std::function<void()> run;
        Said said;
    } steps[] = {
        {"begin at full length", [&] { warmup.begin(t0); }, {0, 1, 0, 0}},
        {"tick", [&] { (void)warmup.tick(t0 + 10); }, {1, 0, 0, 0}},
        {"tick at the same moment", [&] { (void)warmup.tick(t0 + 10); }, {0, 0, 0, 0}},
        {"pause", [&] { warmup.pause(); }, {0, 1, 1, 0}},
        {"pause again", [&] { warmup.pause(); }, {0, 0, 0, 0}},
        {"resume", [&] { warmup.resume(t0 + 20); }, {0, 1, 1, 0}},
        {"tick past the end", [&] { (void)warmup.tick(t0 + 400); }, {1, 1, 0, 1}},
        {"seek to the start", [&] { warmup.seek(0); }, {1, 0, 1, 1}},
        {"seek to the start again", [&] { warmup.seek(0); }, {0, 0, 0, 0}},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.step);
        s.run();
        EXPECT_EQ(said(), s.said);
    }
    // Read by name through Qt's property system; an unknown name would give 0 and false, which
    // these values tell apart.
    EXPECT_EQ(warmup.property("remaining").toDouble(), 300.0);
    EXPECT_TRUE(warmup.property("paused").toBool());
}
