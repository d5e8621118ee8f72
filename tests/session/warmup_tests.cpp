#include "enginetesting.h"
#include "programmingtesting.h"

#include <QSignalSpy>

#include <limits>

namespace {

const ErgProgramming kJustRow = loading(Loading::warmupJustRow);
const ErgProgramming kLoaded = loading(Loading::warmupLoaded);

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
        if (phase == Phase::programming) {
            first->answerDelay = 1.0;
            second->answerDelay = 1.0;
            TaskProbe<void> check(store->sendWorkout());
            drain();
        } else if (phase == Phase::countdown) {
            TaskProbe<void> check(store->sendWorkout());
            ASSERT_TRUE(runUntil([&] { return check.done(); }));
            store->run()->start(std::nullopt, false);
        } else {
            report(*first);
            report(*second);
            store->run()->start(std::nullopt, true);
            if (phase == Phase::paused)
                store->run()->pauseWorkout();
        }
        ASSERT_EQ(store->phase(), phase) << store->errorText().toStdString();
    }

    // The warm-up as the room sees it after sendWarmup() has prepared the monitors.
    void startWarmup()
    {
        TaskProbe<void> probe(store->sendWarmup());
        ASSERT_TRUE(runUntil([&] { return probe.done(); }));
        ASSERT_TRUE(store->warmupRunning());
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
    TaskProbe<void> check(store->sendWorkout(ErgIds{first->id}));
    ASSERT_TRUE(runUntil([&] { return check.done(); }));
    ASSERT_EQ(store->programming().value(first->id), loading(Loading::acknowledged));
    const auto log = recordProgramming();
    QSignalSpy phases(store.get(), &SessionStore::phaseChanged);

    TaskProbe<void> probe(store->sendWarmup());
    EXPECT_EQ(store->preparationStage(), EventStage::warmUp);
    EXPECT_EQ(store->phase(), Phase::programming);
    ASSERT_TRUE(runUntil([&] { return probe.done(); }));

    EXPECT_EQ(phases.count(), 2);
    EXPECT_EQ(store->phase(), Phase::ready);
    EXPECT_EQ(store->programming(),
              (ErgProgrammings{{first->id, kLoaded}, {second->id, kLoaded}, {absent->id, loading(Loading::warmupDisconnected)}}));
    EXPECT_EQ(log->states.value(first->id), QList<ErgProgramming>{kLoaded}); // the old state went with the stage
    EXPECT_TRUE(absent->commands.empty());
    EXPECT_GT(first->commands.size(), 1u); // a reset, then the warm-up workout

    EXPECT_TRUE(store->warmupRunning());
    EXPECT_EQ(store->warmupRemaining(), 240.0);
    EXPECT_TRUE(sessionClockRuns());
}

TEST_F(WarmupTest, WithoutAWarmupWorkoutTheMonitorsAreOnlyResetForJustRow)
{
    openGroupWorkout();
    first->workoutState = 0; // already waiting: reset all the same
    report(*first);
    startWarmup();
    EXPECT_EQ(store->programming().value(first->id), kJustRow);
    EXPECT_EQ(store->programming().value(second->id), kJustRow);
    EXPECT_EQ(first->commands.size(), 1u);
    EXPECT_EQ(second->commands.size(), 1u);
    EXPECT_EQ(store->warmupRemaining(), 300.0);
}

TEST_F(WarmupTest, DemoErgsAreReadyWithoutACommand)
{
    open(SessionKind::groupWorkout, {demoErg(1)}, [](SavedState &s) { s.demoMode = true; });
    startWarmup();
    EXPECT_EQ(store->programming().value(store->saved().ergs.first().id), loading(Loading::warmupDemoReady));
}

TEST_F(WarmupTest, FailingMonitorsStillEndInAReadyPhaseWithTheClockRunning)
{
    openGroupWorkout([](SavedState &s) { s.warmupWorkout = seconds(300); });
    first->answer = SimulatedPM5::Answer::Silent;
    second->answer = SimulatedPM5::Answer::Reject;
    startWarmup();
    EXPECT_EQ(store->programming().value(first->id),
              loadingFailed(u"PM5 acknowledgement timed out. Check the monitor and resend."_s));
    EXPECT_EQ(store->programming().value(second->id),
              loadingFailed(u"PM5 rejected the command or returned an unexpected response."_s));
    EXPECT_EQ(store->phase(), Phase::ready);
    EXPECT_TRUE(store->warmupRunning());
}

TEST_F(WarmupTest, RefusedOutsideAGroupWorkoutAndWhileBusyPausedOrReadOnly)
{
    struct Case
    {
        const char *name;
        SessionKind kind;
        std::optional<SessionState> state;
        bool readOnly = false;
    };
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
        const Phase phase = store->phase();
        const EventStage stage = store->preparationStage();
        const bool clockRuns = sessionClockRuns();
        TaskProbe<void> probe(store->sendWarmup());
        EXPECT_TRUE(probe.done());
        EXPECT_EQ(store->phase(), phase);
        EXPECT_EQ(store->preparationStage(), stage);
        EXPECT_TRUE(store->programming().isEmpty());
        EXPECT_FALSE(store->error().has_value());
        EXPECT_EQ(sessionClockRuns(), clockRuns);
    }
    drain();
    EXPECT_TRUE(monitor.commands.empty());
}

// ---------------------------------------------------------------------------------------------
// Counting, pausing, moving and ending

TEST_F(WarmupTest, CountsDownPausesResumesAndEndsByItself)
{
    openGroupWorkout();
    startWarmup();
    const double remaining = store->warmupRemaining();
    EXPECT_EQ(remaining, 300.0);

    run(10.0);
    EXPECT_NEAR(store->warmupRemaining(), 290.0, 0.11);

    store->pauseWarmup();
    EXPECT_FALSE(store->warmupRunning());
    EXPECT_TRUE(store->warmupPaused());
    EXPECT_FALSE(sessionClockRuns());
    const double held = store->warmupRemaining();
    run(5.0);
    EXPECT_EQ(store->warmupRemaining(), held);

    // Partly rowed: playing resumes, nothing is sent to the monitors.
    const auto commands = first->commands.size();
    TaskProbe<void> play(store->playWarmup());
    EXPECT_TRUE(play.done());
    EXPECT_TRUE(store->warmupRunning());
    EXPECT_FALSE(store->warmupPaused());
    run(1.0);
    EXPECT_NEAR(store->warmupRemaining(), held - 1.0, 0.11);
    EXPECT_EQ(first->commands.size(), commands);

    // The deadline moved by the pause: it ends `held` seconds after the resume.
    ASSERT_TRUE(runUntil([&] { return store->warmupCompleted(); }, held));
    EXPECT_EQ(store->warmupRemaining(), 0.0);
    EXPECT_FALSE(store->warmupRunning());
    EXPECT_FALSE(store->warmupPaused());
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
    const Case cases[] = {
        {"90 s in", 90, 210, true, false},
        {"past the end", 400, 0, false, true},
        {"before the start", -5, 300, true, false},
        {"at the end", 300, 0, false, true},
        {"at the start", 0, 300, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        store->seekWarmup(c.position);
        EXPECT_EQ(store->warmupRemaining(), c.remaining);
        EXPECT_EQ(store->warmupPaused(), c.paused);
        EXPECT_EQ(store->warmupCompleted(), c.completed);
        EXPECT_FALSE(store->warmupRunning());
        EXPECT_EQ(store->preparationStage(), EventStage::warmUp);
        EXPECT_FALSE(sessionClockRuns());
    }
    store->seekWarmup(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(store->warmupRemaining(), 300.0);
}

TEST_F(WarmupTest, SeekingDropsAnEarlierReadyCheck)
{
    openGroupWorkout();
    TaskProbe<void> check(store->sendWorkout());
    ASSERT_TRUE(runUntil([&] { return check.done(); }));
    ASSERT_TRUE(store->readyCheck().checkedWorkout().has_value());
    report(*first);
    store->overrideWorkout(first->id, Toggle::on);
    ASSERT_EQ(store->readinessOverrides(), ErgIds{first->id});
    store->seekWarmup(30);
    EXPECT_FALSE(store->readyCheck().checkedWorkout().has_value());
    EXPECT_TRUE(store->readinessOverrides().isEmpty());
    EXPECT_EQ(store->warmupRemaining(), 270.0);
}

TEST_F(WarmupTest, SeekingWhileARowingRunsOrMonitorsAreProgrammedChangesNothing)
{
    for (const Phase phase : {Phase::countdown, Phase::rowing, Phase::paused, Phase::programming}) {
        SCOPED_TRACE(phase);
        store.reset();
        openGroupWorkout([](SavedState &s) { s.selectedWorkout = Workout{.amount = 2000}; });
        enterPhase(phase);
        const EventStage stage = store->preparationStage();
        store->seekWarmup(90);
        EXPECT_EQ(store->warmupRemaining(), 300.0);
        EXPECT_FALSE(store->warmupPaused());
        EXPECT_EQ(store->preparationStage(), stage);
        EXPECT_NE(store->preparationStage(), EventStage::warmUp);
    }
}

TEST_F(WarmupTest, PlayingAWarmupAtItsStartPreparesTheMonitorsAgain)
{
    openGroupWorkout();
    startWarmup();
    run(20.0);
    store->seekWarmup(0);
    ASSERT_TRUE(store->warmupPaused());
    const auto commands = first->commands.size();
    TaskProbe<void> play(store->playWarmup());
    EXPECT_EQ(store->phase(), Phase::programming);
    ASSERT_TRUE(runUntil([&] { return play.done(); }));
    EXPECT_GT(first->commands.size(), commands);
    EXPECT_TRUE(store->warmupRunning());
    EXPECT_EQ(store->warmupRemaining(), 300.0);
}

TEST_F(WarmupTest, ResumeNeedsAPausedWarmupWithTimeLeft)
{
    openGroupWorkout();
    store->resumeWarmup(clock.now()); // idle
    EXPECT_FALSE(store->warmupRunning());

    store->seekWarmup(400); // completed, nothing left
    store->resumeWarmup(clock.now());
    EXPECT_FALSE(store->warmupRunning());
    EXPECT_FALSE(sessionClockRuns());

    store->seekWarmup(100);
    store->resumeWarmup(clock.now());
    EXPECT_TRUE(store->warmupRunning());
    EXPECT_TRUE(sessionClockRuns());
}

TEST_F(WarmupTest, PauseOnlyActsOnARunningWarmup)
{
    openGroupWorkout();
    QSignalSpy paused(store.get(), &SessionStore::warmupPausedChanged);
    store->pauseWarmup();
    EXPECT_EQ(paused.count(), 0);
    EXPECT_FALSE(store->warmupPaused());
}

TEST_F(WarmupTest, FinishingEndsARunningWarmupAtOnce)
{
    openGroupWorkout();
    startWarmup();
    run(3.0);
    store->run()->finish();
    EXPECT_TRUE(store->warmupCompleted());
    EXPECT_FALSE(store->warmupRunning());
    EXPECT_EQ(store->warmupRemaining(), 0.0);
    EXPECT_FALSE(sessionClockRuns());
    run(1.0);
    EXPECT_EQ(store->warmupRemaining(), 0.0);
}

TEST_F(WarmupTest, TickCountsOnlyARunningWarmup)
{
    openGroupWorkout();
    EXPECT_FALSE(store->tickWarmup(clock.now()));
    store->beginWarmupTimer(clock.now());
    ASSERT_TRUE(store->warmupRunning());
    EXPECT_TRUE(store->tickWarmup(clock.now() + 100));
    EXPECT_EQ(store->warmupRemaining(), 200.0);
    // Reaching the deadline ends the warm-up in the same tick.
    EXPECT_TRUE(store->tickWarmup(clock.now() + 300));
    EXPECT_EQ(store->warmupRemaining(), 0.0);
    EXPECT_TRUE(store->warmupCompleted());
    EXPECT_FALSE(store->tickWarmup(clock.now() + 301));
}

TEST_F(WarmupTest, BeginRefusesOutsideAGroupWorkoutOrWhileBusy)
{
    SimulatedPM5 &monitor = reportingMonitor(u"PM5 1"_s);
    open(SessionKind::localEvent, {ergFor(monitor, u"A"_s)});
    store->beginWarmupTimer(clock.now());
    EXPECT_FALSE(store->warmupRunning());

    open(SessionKind::groupWorkout, {ergFor(monitor, u"A"_s)}, [](SavedState &s) { s.selectedWorkout = Workout{.amount = 2000}; });
    report(monitor);
    store->run()->start(std::nullopt, true); // a piece from the monitor's current metres
    ASSERT_EQ(store->phase(), Phase::rowing) << store->errorText().toStdString();
    store->beginWarmupTimer(clock.now());
    EXPECT_FALSE(store->warmupRunning());
}
