/*
 * Runs sendWorkout() against simulated monitors and checks what it leaves behind: a programming
 * state for each erg, the phase, the error and the commands each monitor took. A test opens a
 * session, sets how its monitors answer, starts the run inside a TaskProbe and lets time pass with
 * runUntil until the task is done. The run begins as soon as it is called and then waits for a
 * monitor, so whatever a test does between those two steps happens in the middle of the run.
 * Connections and reports have to reach the store before the run for it to choose and treat
 * monitors accordingly.
 */
#include "programmingtesting.h"
#include "sessionstates.h"

#include "pm5/pmprotocol.h"
#include "session/sessionmonitors.h"
#include "session/sessionreadiness.h"

#include <QSignalSpy>

namespace {

const ErgProgramming kSending = loading(Loading::sending);
const ErgProgramming kPreparing = loading(Loading::preparing);
const ErgProgramming kAcknowledged = loading(Loading::acknowledged);
const ErgProgramming kUnassigned = loading(Loading::unassigned);
// Failures carry their full text, so the tests notice a changed message as well as a changed
// state.
const ErgProgramming kRejected = loadingFailed(u"PM5 rejected the command or returned an unexpected response."_s);
const ErgProgramming kTimedOut = loadingFailed(u"PM5 acknowledgement timed out. Check the monitor and resend."_s);
const ErgProgramming kDisconnected = loadingFailed(u"Monitor disconnected. Reconnect and resend the workout."_s);
const ErgProgramming kNotReady = loadingFailed(u"Monitor is not ready for programming."_s);
const ErgProgramming kOld = loadingFailed(u"Old text"_s);

// The frames a monitor took for a workout, as it unframes them.
std::vector<QByteArray> commandsOf(const Workout &workout)
{
    // One entry for each request, in sending order, so any surplus in a monitor's list is an extra
    // command such as the reset.
    std::vector<QByteArray> out;
    for (const auto &request : PMProtocol::workoutRequests(workout)) {
        const auto bytes = PMProtocol::decode(request.data);
        out.emplace_back(reinterpret_cast<const char *>(bytes->data()), qsizetype(bytes->size()));
    }
    return out;
}

} // namespace

class ReadyCheckProgramming : public ProgrammingTest
{
protected:
    // In roster order, monitors[n - 1] belonging to "Erg n". A full run takes its turns in this
    // order too.
    std::vector<SimulatedPM5 *> monitors;

    // A local event whose roster is `count` connected monitors reporting workout state 1.
    void openRoom(int count, SessionKind kind = SessionKind::localEvent)
    {
        QList<Erg> ergs;
        for (int n = 1; n <= count; ++n) {
            SimulatedPM5 &monitor = reportingMonitor(u"PM5 %1"_s.arg(n));
            monitors.push_back(&monitor);
            ergs.append(ergFor(monitor, u"Erg %1"_s.arg(n)));
        }
        // The monitors have to exist first, since each erg is built from its monitor. They report
        // state 1, so a run resets them before loading unless a test changes that.
        open(kind, ergs);
    }
};

TEST_F(ReadyCheckProgramming, ProgramsEveryMonitorInTurnAndLeavesEachFailureAsItsErgsText)
{
    // Ordinary monitors sit behind the silent and the dropping one, to show that a failure ends
    // only that erg's turn and not the run.
    openRoom(8);
    SimulatedPM5 &waiting = *monitors[0];
    SimulatedPM5 &rejecting = *monitors[2];
    SimulatedPM5 &late = *monitors[3];
    SimulatedPM5 &silent = *monitors[4];
    SimulatedPM5 &dropping = *monitors[6];
    waiting.workoutState = 0;
    // The store has to hear of state 0 before the run starts, or it would treat this monitor like
    // the others and reset it first.
    report(waiting);
    rejecting.answer = SimulatedPM5::Answer::Reject;
    // Slow, but still within the time the run waits for an acknowledgement, so this one must
    // succeed where the silent one times out.
    late.answerDelay = 2.0;
    silent.answer = SimulatedPM5::Answer::Silent;
    dropping.disconnectOnCommand = 1;

    // The recorder and the spy are set up before the run because the first changes happen during
    // the call itself, before any time passes.
    const auto log = recordProgramming();
    QSignalSpy phases(store.get(), &SessionStore::phaseChanged);
    TaskProbe<void> probe(store->monitors()->sendWorkout());
    EXPECT_EQ(store->phase(), Phase::programming);
    EXPECT_EQ(store->preparationStage(), EventStage::readyCheck);
    EXPECT_TRUE(store->busy());

    ASSERT_TRUE(runUntil([&] { return probe.done(); }));
    EXPECT_EQ(store->phase(), Phase::ready);
    EXPECT_EQ(phases.count(), 2); // "Programming", then "Ready"

    struct Case
    {
        const char *name;
        SimulatedPM5 *monitor;
        QList<ErgProgramming> states;
    };
    // The full history of each erg in order. kPreparing stands for the reset, which is why the
    // monitor that is already waiting goes straight from kSending to kAcknowledged.
    const Case cases[] = {
        {"already waiting: no reset", &waiting, {kSending, kAcknowledged}},
        {"ordinary", monitors[1], {kSending, kPreparing, kAcknowledged}},
        {"rejects", &rejecting, {kSending, kPreparing, kRejected}},
        {"answers late", &late, {kSending, kPreparing, kAcknowledged}},
        {"stays silent", &silent, {kSending, kPreparing, kTimedOut}},
        {"ordinary after a silent one", monitors[5], {kSending, kPreparing, kAcknowledged}},
        {"drops the link mid-command", &dropping, {kSending, kPreparing, kDisconnected}},
        {"ordinary after a dropped one", monitors[7], {kSending, kPreparing, kAcknowledged}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(log->states.value(c.monitor->id), c.states);
        EXPECT_EQ(store->monitors()->programming().value(c.monitor->id), c.states.last());
    }

    // One monitor at a time: an erg's states all come before the next erg's first.
    std::vector<QUuid> turns;
    // Repeats in a row collapse into one turn. Had the run gone back to an earlier erg, A A B A
    // would become A B A and differ from the roster.
    for (const QUuid &id : log->order) {
        if (turns.empty() || turns.back() != id)
            turns.push_back(id);
    }
    std::vector<QUuid> roster;
    for (SimulatedPM5 *monitor : monitors)
        roster.push_back(monitor->id);
    EXPECT_EQ(turns, roster);

    // The waiting monitor took the workout alone; the others a reset first.
    const auto workout = commandsOf(store->workout());
    EXPECT_EQ(waiting.commands, workout);
    // One more than the workout itself: the reset that came first.
    EXPECT_EQ(monitors[1]->commands.size(), workout.size() + 1);
    EXPECT_EQ(rejecting.commands.size(), 1u); // the reset failed: nothing programmed

    // The check is recorded for the ready-check rules.
    EXPECT_EQ(store->monitors()->readyCheck().checkedWorkout(), store->configuredWorkout());
    // Three ergs failed, yet the check still counts for this setup: the record says which workout
    // and selection were tried, not that every monitor took it.
    EXPECT_EQ(store->monitors()->readyCheck().checkedSelection(), store->selected());
    EXPECT_TRUE(store->readiness()->readinessMatchesSetup());
}

TEST_F(ReadyCheckProgramming, DemoErgsAreReadyWithoutACommand)
{
    open(SessionKind::localEvent, {demoErg(1), demoErg(2)}, [](SavedState &s) { s.demoMode = true; });
    const auto log = recordProgramming();
    TaskProbe<void> probe(store->monitors()->sendWorkout());
    EXPECT_TRUE(probe.done()); // nothing to wait for
    // Demo ergs pass through kSending as well, but end in their own state instead of an
    // acknowledgement.
    for (const Erg &erg : store->saved().ergs)
        EXPECT_EQ(log->states.value(erg.id), (QList<ErgProgramming>{kSending, loading(Loading::demoReady)}));
    EXPECT_EQ(store->phase(), Phase::ready);
}

TEST_F(ReadyCheckProgramming, RunForSomeErgsKeepsOtherTextsAndMarksTheRestUnassigned)
{
    openRoom(4);
    // A first run loads every monitor; the fourth erg then leaves the selection, so it is no
    // readiness erg any more and its text stays.
    monitors[3]->answer = SimulatedPM5::Answer::Reject;
    TaskProbe<void> first(store->monitors()->sendWorkout());
    ASSERT_TRUE(runUntil([&] { return first.done(); }));
    const QUuid stranger = monitors[3]->id;
    // Leaving the selection does not remove the text by itself; the next line makes sure of that,
    // so what is seen later is the work of the second run.
    store->setSelected({monitors[0]->id, monitors[1]->id, monitors[2]->id});
    ASSERT_EQ(store->monitors()->programming().value(stranger), kRejected);
    ASSERT_EQ(store->monitors()->programming().value(monitors[0]->id), kAcknowledged);
    // Forgets the first run's commands, so that an empty list at the end proves the second run
    // sent nothing to that monitor.
    for (SimulatedPM5 *monitor : monitors)
        monitor->commands.clear();

    TaskProbe<void> probe(store->monitors()->sendWorkout(ErgIds{monitors[1]->id}));
    ASSERT_TRUE(runUntil([&] { return probe.done(); }));

    EXPECT_EQ(store->monitors()->programming().value(stranger), kRejected);
    // This erg was acknowledged in the first run. Being left out of the second takes that away,
    // although its monitor received nothing new.
    EXPECT_EQ(store->monitors()->programming().value(monitors[0]->id), kUnassigned);
    EXPECT_EQ(store->monitors()->programming().value(monitors[1]->id), kAcknowledged);
    EXPECT_EQ(store->monitors()->programming().value(monitors[2]->id), kUnassigned);
    EXPECT_TRUE(monitors[0]->commands.empty());
    EXPECT_TRUE(monitors[2]->commands.empty());
}

TEST_F(ReadyCheckProgramming, FullRunStartsFromEmptyTextsAndMarksUnchosenErgs)
{
    openRoom(3);
    // A first run leaves a text for the third erg, which then leaves the selection.
    monitors[2]->answer = SimulatedPM5::Answer::Reject;
    TaskProbe<void> first(store->monitors()->sendWorkout());
    ASSERT_TRUE(runUntil([&] { return first.done(); }));
    store->setSelected({monitors[0]->id, monitors[1]->id});
    ASSERT_EQ(store->monitors()->programming().value(monitors[2]->id), kRejected);
    monitors[1]->dropLink(); // selected, but not connected: not chosen
    // Lets the store notice the lost link; until then it could still choose this monitor.
    room.settle();

    TaskProbe<void> probe(store->monitors()->sendWorkout());
    ASSERT_TRUE(runUntil([&] { return probe.done(); }));
    // The whole map is compared, so the third erg's old rejection has to be gone. A run for some
    // ergs, as in the test above, would have kept it.
    EXPECT_EQ(store->monitors()->programming(),
              (ErgProgrammings{{monitors[0]->id, kAcknowledged}, {monitors[1]->id, kUnassigned}}));
}

TEST_F(ReadyCheckProgramming, WithNoChosenErgTheRunOnlyMarksUnassignedErgs)
{
    openRoom(2);
    for (SimulatedPM5 *monitor : monitors)
        monitor->dropLink();
    room.settle();
    QSignalSpy phases(store.get(), &SessionStore::phaseChanged);
    TaskProbe<void> probe(store->monitors()->sendWorkout());
    EXPECT_TRUE(probe.done());
    // The phase still goes to programming and back, even though there is nothing to send and the
    // task is done at once.
    EXPECT_EQ(phases.count(), 2);
    EXPECT_EQ(store->phase(), Phase::ready);
    EXPECT_EQ(store->monitors()->programming(),
              (ErgProgrammings{{monitors[0]->id, kUnassigned}, {monitors[1]->id, kUnassigned}}));
}

TEST_F(ReadyCheckProgramming, RefusesSilentlyWhileBusyPausedReadOnlyOrWithAnInvalidWorkout)
{
    // A row gives either a state to enter or an arrange step; arrange is called only when state is
    // empty.
    struct Case
    {
        const char *name;
        std::optional<SessionState> state;
        std::function<void()> arrange;
    };
    // The arrange steps look up the store when they are called, so they act on the one that open()
    // has just made for their row.
    const Case cases[] = {
        {"countdown", SessionState::countdown, {}},
        {"rowing", SessionState::rowing, {}},
        {"paused", SessionState::paused, {}},
        {"programming", SessionState::programming, {}},
        {"warm-up running", SessionState::warmupRunning, {}},
        {"invalid workout", std::nullopt, [&] { store->setWorkout(Workout{.amount = 0}); }},
        {"read-only", std::nullopt, [&] { editState(*store, [](SavedState &s) { s.eventReadOnly = true; }); }},
    };
    // One monitor serves all the rows and its commands add up, so each row compares counts from
    // before and after instead of expecting an empty list.
    SimulatedPM5 &monitor = reportingMonitor(u"PM5 1"_s);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open(SessionKind::localEvent, {ergFor(monitor, u"Erg 1"_s)});
        if (c.state)
            enterState(*store, clock, room, *c.state);
        else
            c.arrange();
        // Each state has its own phase and stage, so the refusal is measured against what was
        // there just before the call.
        const Phase phase = store->phase();
        const EventStage stage = store->preparationStage();
        const ErgProgrammings programming = store->monitors()->programming();
        drain();
        const std::size_t sent = monitor.commands.size(); // a held ready check may have sent some
        TaskProbe<void> probe(store->monitors()->sendWorkout());
        EXPECT_TRUE(probe.done());
        EXPECT_EQ(store->phase(), phase);
        EXPECT_EQ(store->preparationStage(), stage);
        EXPECT_EQ(store->monitors()->programming(), programming);
        EXPECT_FALSE(store->error().has_value());
        // Gives a command that was sent by mistake the chance to arrive before the count is
        // compared.
        drain();
        EXPECT_EQ(monitor.commands.size(), sent);
        // Closes this row's store before the next row opens another one for the same monitor.
        store.reset();
    }
}

TEST_F(ReadyCheckProgramming, UnconnectedEventSessionIsToldToConnectFirst)
{
    openRoom(1, SessionKind::event);
    TaskProbe<void> probe(store->monitors()->sendWorkout());
    EXPECT_TRUE(probe.done());
    // Unlike the silent refusals above, this one sets an error. Stage, phase and programming stay
    // as they were because the run never began.
    EXPECT_EQ(store->error(), u"Connect this event to Keelwise Live first."_s);
    EXPECT_EQ(store->preparationStage(), EventStage::preEvent);
    EXPECT_EQ(store->phase(), Phase::ready);
    EXPECT_TRUE(store->monitors()->programming().isEmpty());
}

TEST_F(ReadyCheckProgramming, RunClearsTheErrorAndTheHandOverrides)
{
    openRoom(1);
    TaskProbe<void> earlier(store->monitors()->sendWorkout());
    ASSERT_TRUE(runUntil([&] { return earlier.done(); }));
    report(*monitors[0]);
    // Comes after the first run, which would have dropped an override set earlier.
    store->monitors()->overrideWorkout(monitors[0]->id, Toggle::on);
    ASSERT_EQ(store->monitors()->readinessOverrides(), ErgIds{monitors[0]->id});
    store->setError(u"Earlier trouble."_s);
    TaskProbe<void> probe(store->monitors()->sendWorkout());
    // Checked before any time passes: the error and the overrides go at the start of the run, not
    // once a monitor has answered.
    EXPECT_FALSE(store->error().has_value());
    EXPECT_TRUE(store->monitors()->readinessOverrides().isEmpty());
    ASSERT_TRUE(runUntil([&] { return probe.done(); }));
}

TEST_F(ReadyCheckProgramming, GroupWorkoutReopensTheSequenceAndSavesEvenWhenEveryMonitorFails)
{
    openRoom(2, SessionKind::groupWorkout);
    editState(*store, [](SavedState &s) { s.workoutSequenceComplete = true; });
    for (SimulatedPM5 *monitor : monitors)
        monitor->answer = SimulatedPM5::Answer::Reject;

    TaskProbe<void> probe(store->monitors()->sendWorkout());
    // Read while the run is still going, so the reopened sequence is saved at the start and does
    // not depend on how the monitors answer.
    EXPECT_EQ(readState().workoutSequenceComplete, false);
    ASSERT_TRUE(runUntil([&] { return probe.done(); }));
    EXPECT_EQ(store->phase(), Phase::ready);
    for (SimulatedPM5 *monitor : monitors)
        EXPECT_EQ(store->monitors()->programming().value(monitor->id), kRejected);
}

TEST_F(ReadyCheckProgramming, MonitorThatLeavesBeforeItsTurnIsNotReadyForProgramming)
{
    openRoom(2);
    // Holds the run at the first monitor long enough for the second to leave before its turn.
    monitors[0]->answerDelay = 1.0;
    monitors[1]->workoutState = 0; // waiting: it would be programmed without a reset
    report(*monitors[1]);
    TaskProbe<void> probe(store->monitors()->sendWorkout());
    drain();
    // While the first monitor is being reset, the second one goes away.
    monitors[1]->dropLink();
    ASSERT_TRUE(runUntil([&] { return probe.done(); }));
    EXPECT_EQ(store->monitors()->programming().value(monitors[0]->id), kAcknowledged);
    // The monitor was connected when the run chose it, so it is not kUnassigned, and no command
    // was under way when the link went, so it is not kDisconnected either.
    EXPECT_EQ(store->monitors()->programming().value(monitors[1]->id), kNotReady);
    EXPECT_TRUE(monitors[1]->commands.empty());
}

TEST_F(ReadyCheckProgramming, ProgramsTheWorkoutAsItIsWhenTheMonitorsTurnComes)
{
    openRoom(1);
    monitors[0]->answerDelay = 0.5;
    TaskProbe<void> probe(store->monitors()->sendWorkout());
    drain();
    // The run reads the workout after the reset, not at its start.
    store->setWorkout(Workout{.name = u"Sprint"_s, .amount = 500});
    ASSERT_TRUE(runUntil([&] { return probe.done(); }));
    const auto expected = commandsOf(Workout{.name = u"Sprint"_s, .amount = 500});
    // The size has to be asserted first: std::equal below reads that many commands after skipping
    // the reset, and a shorter list would be read past its end.
    ASSERT_EQ(monitors[0]->commands.size(), expected.size() + 1);
    EXPECT_TRUE(std::equal(expected.cbegin(), expected.cend(), monitors[0]->commands.cbegin() + 1));
}

TEST_F(ReadyCheckProgramming, RunThatWasSupersededStopsTouchingTheStore)
{
    openRoom(2);
    monitors[0]->answerDelay = 1.0;
    TaskProbe<void> probe(store->monitors()->sendWorkout());
    drain();
    // An event's setup is adopted while the first monitor is being reset: it resets the run
    // state and takes the roster away.
    store->adoptCloudEvent(ConnectedEvent{.title = u"Spring Regatta"_s, .mode = u"live"_s, .goal = 2000});
    // Adopting the event has already ended the run as far as the store is concerned. With the map
    // empty at this point, any entry found later would have been written by the old task.
    ASSERT_EQ(store->phase(), Phase::ready);
    ASSERT_TRUE(store->monitors()->programming().isEmpty());
    // The old task still has to finish once the first monitor answers, but without writing a
    // state, changing the phase or going on to the second monitor.
    ASSERT_TRUE(runUntil([&] { return probe.done(); }));
    EXPECT_TRUE(store->monitors()->programming().isEmpty());
    EXPECT_TRUE(monitors[1]->commands.empty());
    EXPECT_EQ(store->phase(), Phase::ready);
}

TEST_F(ReadyCheckProgramming, StoreClosedDuringARunIsLeftAlone)
{
    openRoom(2);
    monitors[0]->answerDelay = 1.0;
    TaskProbe<void> probe(store->monitors()->sendWorkout());
    drain();
    // Destroys the store while the task is waiting for the first monitor. The probe still holds
    // the task, which has to wake up, see that the store is gone and return.
    store.reset();
    ASSERT_TRUE(runUntil([&] { return probe.done(); }, 10));
    EXPECT_TRUE(monitors[1]->commands.empty());
}

TEST_F(ReadyCheckProgramming, PrepareAndStartRunsTheWholeCheckAndStartsNothing)
{
    openRoom(1);
    TaskProbe<void> probe(store->monitors()->prepareAndStart());
    ASSERT_TRUE(runUntil([&] { return probe.done(); }));
    EXPECT_EQ(store->monitors()->programming().value(monitors[0]->id), kAcknowledged);
    // Ends just where sendWorkout() does, with the monitor loaded and the phase back at ready; the
    // start remains a separate step.
    EXPECT_EQ(store->phase(), Phase::ready);
}
