#include "freshnesscases.h"
#include "session/savedsetups.h"
#include "session/sessionmonitors.h"
#include "session/sessionreadiness.h"
#include "session/sessionroster.h"
#include "session/sessionrun.h"
#include "session/sessionwarmup.h"
#include "sessionstates.h"
#include "sessiontesting.h"

#include <QSignalSpy>

#include <algorithm>
#include <functional>

namespace {

using samples::id;

} // namespace

// A real room: two monitors connected, reporting, each an erg of the session.
class ReadinessTest : public SessionTest
{
protected:
    SimulatedPM5 *first = nullptr;
    SimulatedPM5 *second = nullptr;
    std::unique_ptr<SessionStore> store;

    void SetUp() override
    {
        first = &connectedMonitor(u"PM5 1"_s);
        second = &connectedMonitor(u"PM5 2"_s);
        SavedState state;
        state.sessionKind = SessionKind::localEvent;
        state.ergs = {ergFor(*first, u"A"_s), ergFor(*second, u"B"_s)};
        writeState(state);
        store = make();
    }

    void TearDown() override { store.reset(); }

    [[nodiscard]] Erg erg(const SimulatedPM5 &monitor) const
    {
        for (const Erg &e : store->saved().ergs) {
            if (e.id == monitor.id)
                return e;
        }
        return {};
    }

    // A ready check of the current setup, run to its end on the monitors as they answer.
    void runCheck()
    {
        TaskProbe<void> check(store->monitors()->sendWorkout());
        ASSERT_TRUE(runClockUntil(clock, [&] { return check.done(); }, 0.05, 60, [&] {
            room.settle();
            QCoreApplication::sendPostedEvents();
        }));
        ASSERT_EQ(store->preparationStage(), EventStage::readyCheck);
    }

    // The ready check has loaded the current setup into every selected monitor, which now
    // waits for the start.
    void loadEveryErg()
    {
        runCheck();
        for (SimulatedPM5 *monitor : {first, second}) {
            ASSERT_EQ(store->monitors()->programming().value(monitor->id), loading(Loading::acknowledged));
            monitor->workoutState = 0;
            report(*monitor);
        }
    }

    // A ready check the monitor refused: nothing loaded, so only a hand override makes its
    // erg ready.
    void refuseCheck(SimulatedPM5 &monitor)
    {
        monitor.answer = SimulatedPM5::Answer::Reject;
        runCheck();
        monitor.answer = SimulatedPM5::Answer::Acknowledge;
        report(monitor);
    }
};

// ---------------------------------------------------------------------------------------------
// Live metre readings

TEST_F(ReadinessTest, MetreReadingIsLiveForLessThanThreeSeconds)
{
    report(*first);
    const double at = clock.now();
    for (const FreshnessCase &c : kFreshnessCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(store->monitors()->receivesMetres(erg(*first), at + c.age), c.live);
    }
}

TEST_F(ReadinessTest, NoReadingOrNoConnectionMeansNoMetres)
{
    EXPECT_FALSE(store->monitors()->receivesMetres(erg(*second), clock.now())); // connected, never reported
    report(*first);
    first->dropLink();
    room.settle();
    EXPECT_FALSE(store->monitors()->receivesMetres(erg(*first), clock.now()));
    EXPECT_FALSE(store->monitors()->receivesMetres(samples::erg(9), clock.now())); // no monitor at all
    EXPECT_TRUE(store->monitors()->receivesMetres(demoErg(9), clock.now()));
}

// ---------------------------------------------------------------------------------------------
// Each erg

TEST_F(ReadinessTest, DemoErgIsReadyUnlessItIsAPlaceholder)
{
    Erg seat = demoErg(9);
    EXPECT_TRUE(store->monitors()->ergIsReady(seat));
    seat.isPlaceholder = true;
    EXPECT_FALSE(store->monitors()->ergIsReady(seat));
}

TEST_F(ReadinessTest, ErgIsReadyWhenLoadedAndWaitingOrOverriddenWithFreshMetres)
{
    refuseCheck(*first);
    EXPECT_FALSE(store->monitors()->ergIsReady(erg(*first))); // connected and fresh, but nothing loaded

    store->monitors()->overrideWorkout(first->id, Toggle::on);
    EXPECT_TRUE(store->monitors()->ergIsReady(erg(*first)));
    clock.advance(3.0);
    EXPECT_FALSE(store->monitors()->ergIsReady(erg(*first))); // an override needs live metres too

    runCheck(); // a new check loads the workout and drops the override
    ASSERT_TRUE(store->monitors()->readinessOverrides().isEmpty());
    first->workoutState = 0;
    report(*first);
    EXPECT_TRUE(store->monitors()->ergIsReady(erg(*first)));

    // A rower who already began: loaded, but not waiting.
    first->workoutState = 1;
    report(*first);
    EXPECT_FALSE(store->monitors()->ergIsReady(erg(*first)));
    EXPECT_EQ(store->readiness()->preparationStatus(erg(*first)), u"Workout loaded"_s);
}

TEST_F(ReadinessTest, PlaceholderWithAConnectedMonitorIsNotReady)
{
    refuseCheck(*first);
    store->monitors()->overrideWorkout(first->id, Toggle::on);
    ASSERT_EQ(store->monitors()->readinessOverrides(), ErgIds{first->id});
    Erg seat = erg(*first);
    seat.isPlaceholder = true;
    EXPECT_FALSE(store->monitors()->ergIsReady(seat));
}

// ---------------------------------------------------------------------------------------------
// The whole race

TEST_F(ReadinessTest, RaceIsReadyOnceEveryErgOfTheCheckIsReady)
{
    loadEveryErg();
    EXPECT_TRUE(store->readiness()->readinessMatchesSetup());
    EXPECT_TRUE(store->readiness()->raceReady());

    {
        // A new check under way.
        TaskProbe<void> check(store->monitors()->sendWorkout());
        ASSERT_EQ(store->phase(), Phase::programming);
        EXPECT_FALSE(store->readiness()->raceReady());
        ASSERT_TRUE(runClockUntil(clock, [&] { return check.done(); }, 0.05, 60, [&] { room.settle(); }));
    }
    store->warmup()->enterWarmUp();
    ASSERT_EQ(store->preparationStage(), EventStage::warmUp);
    EXPECT_FALSE(store->readiness()->raceReady());
    loadEveryErg();
    ASSERT_TRUE(store->readiness()->raceReady());

    // Metres go stale.
    clock.advance(3.0);
    EXPECT_FALSE(store->readiness()->raceReady());
    report(*first);
    report(*second);
    EXPECT_TRUE(store->readiness()->raceReady());
}

TEST_F(ReadinessTest, ChangingTheSelectionOrWorkoutMakesTheCheckStale)
{
    loadEveryErg();
    ASSERT_TRUE(store->readiness()->raceReady());

    store->setSelected({first->id});
    EXPECT_FALSE(store->readiness()->readinessMatchesSetup());
    EXPECT_FALSE(store->readiness()->raceReady());
    store->setSelected({first->id, second->id});
    EXPECT_TRUE(store->readiness()->raceReady());

    store->setWorkout(Workout{.name = u"Other"_s, .amount = 1000});
    EXPECT_FALSE(store->readiness()->readinessMatchesSetup());
    EXPECT_FALSE(store->readiness()->raceReady());

    // Stroke seats the setup leaves open are filled in before comparing, so a check of the
    // filled-in workout still matches.
    store->setWorkout(Workout{.name = u"Follow"_s, .specialMode = SpecialMode::strokeSeat});
    runCheck();
    EXPECT_TRUE(store->readiness()->readinessMatchesSetup());
}

TEST_F(ReadinessTest, NoCheckNoReadyRace)
{
    EXPECT_FALSE(store->readiness()->readinessMatchesSetup());
    EXPECT_FALSE(store->readiness()->raceReady());
}

TEST_F(ReadinessTest, MissingStartErgKeepsTheRaceFromBeingReady)
{
    loadEveryErg();
    ASSERT_FALSE(store->readiness()->hasMissingStartErgs());
    second->dropLink();
    room.settle();
    EXPECT_TRUE(store->readiness()->hasMissingStartErgs());
    EXPECT_FALSE(store->readiness()->raceReady());
}

TEST_F(SessionTest, RaceOfPaceBoatsAloneNeedsAnEnabledPaceBoat)
{
    SavedState state;
    state.ergs = {samples::erg(1)};
    state.raceSelection = QList<QUuid>{};
    state.paceErgs = {samples::paceBoat(1, false)};
    writeState(state);
    auto store = make();
    // With nobody to program, a ready check ends at once.
    const auto check = [&] {
        TaskProbe<void> run(store->monitors()->sendWorkout());
        ASSERT_TRUE(run.done());
        ASSERT_TRUE(store->readiness()->readinessMatchesSetup());
    };
    check();
    EXPECT_FALSE(store->readiness()->raceReady());

    editState(*store, [](SavedState &s) { s.paceErgs.append(samples::paceBoat(2, true)); });
    check();
    EXPECT_TRUE(store->readiness()->raceReady());
}

// ---------------------------------------------------------------------------------------------
// Status texts

TEST_F(ReadinessTest, PreparationStatusNamesWhereEachErgStands)
{
    SimulatedPM5 &stuck = room.addMonitor(u"PM5 3"_s);
    stuck.retrievable = true;
    stuck.answersConnect = false;
    bluetooth->connectMonitor(stuck.id);
    room.settle();

    editState(*store, [&](SavedState &s) {
        s.ergs.append(ergFor(stuck, u"C"_s));
        s.ergs.append(samples::erg(9));
    });
    store->setSelected({first->id, second->id, stuck.id, id(9)});

    struct Case
    {
        const char *name;
        Erg erg;
        QString status;
    };
    const Case cases[] = {
        {"connected, nothing loaded", erg(*second), u"Connected · workout not loaded"_s},
        {"connection text", ergFor(stuck, u"C"_s), u"Connecting…"_s},
        {"no connection text", samples::erg(9), u"Not connected"_s},
        {"not selected", samples::erg(10), u"Not taking part"_s},
        {"demo erg", demoErg(11), u"Not taking part"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(store->readiness()->preparationStatus(c.erg), c.status);
    }

    // The programming text: a ready check for the first erg, whose monitor answers late.
    first->answerDelay = 1.0;
    TaskProbe<void> check(store->monitors()->sendWorkout(ErgIds{first->id}));
    runClockFor(clock, 0.5, 0.05, [&] { room.settle(); });
    ASSERT_EQ(store->monitors()->programming().value(first->id), loading(Loading::preparing)); // being reset
    EXPECT_EQ(store->readiness()->preparationStatus(erg(*first)), u"Preparing monitor…"_s);
    ASSERT_TRUE(runClockUntil(clock, [&] { return check.done(); }, 0.05, 60, [&] { room.settle(); }));
    ASSERT_EQ(store->monitors()->programming().value(first->id), loading(Loading::acknowledged));
    EXPECT_EQ(store->readiness()->preparationStatus(erg(*first)), u"Workout loaded"_s);

    // A failure shows the link's sentence.
    first->answer = SimulatedPM5::Answer::Reject;
    TaskProbe<void> refused(store->monitors()->sendWorkout(ErgIds{first->id}));
    ASSERT_TRUE(runClockUntil(clock, [&] { return refused.done(); }, 0.05, 60, [&] { room.settle(); }));
    EXPECT_EQ(store->readiness()->preparationStatus(erg(*first)),
              u"PM5 rejected the command or returned an unexpected response."_s);

    store->setSelected({first->id, id(11)});
    EXPECT_EQ(store->readiness()->preparationStatus(demoErg(11)), u"Ready for demo"_s);
}

// ---------------------------------------------------------------------------------------------
// Start gate

TEST_F(ReadinessTest, LoadedErgsMayStartWithoutFreshMetres)
{
    loadEveryErg();
    EXPECT_TRUE(store->readiness()->canStart());
    clock.advance(60); // stale readings do not matter on this path
    EXPECT_TRUE(store->readiness()->canStart());
    // Nor does a setup changed since the check.
    store->setWorkout(Workout{.name = u"Other"_s, .amount = 1000});
    EXPECT_TRUE(store->readiness()->canStart());
}

TEST_F(ReadinessTest, OverriddenErgMayStartOnlyWithAMatchingCheckAndFreshMetres)
{
    store->setSelected({first->id});
    refuseCheck(*first);
    EXPECT_FALSE(store->readiness()->canStart()); // nothing loaded, no override
    store->monitors()->overrideWorkout(first->id, Toggle::on);
    EXPECT_TRUE(store->readiness()->canStart());

    clock.advance(3.0);
    EXPECT_FALSE(store->readiness()->canStart());
    report(*first);
    EXPECT_TRUE(store->readiness()->canStart());

    // The check no longer matches the setup.
    store->setWorkout(Workout{.name = u"Other"_s, .amount = 1000});
    EXPECT_FALSE(store->readiness()->canStart());
}

TEST_F(ReadinessTest, StartRefusedWhileBusyWithAnInvalidWorkoutOrWithNothingToRace)
{
    editState(*store, [](SavedState &s) { s.sessionKind = SessionKind::groupWorkout; }); // a warm-up's
    loadEveryErg();
    ASSERT_TRUE(store->readiness()->canStart());

    store->warmup()->begin(clock.now());
    ASSERT_TRUE(store->warmup()->running());
    EXPECT_FALSE(store->readiness()->canStart());
    store->warmup()->finishWarmup();
    ASSERT_FALSE(store->busy());

    store->setWorkout(Workout{.name = u"Broken"_s, .amount = 0});
    EXPECT_FALSE(store->readiness()->canStart());
    store->setWorkout(Workout());

    store->setSelected({});
    EXPECT_FALSE(store->readiness()->canStart()); // no chosen erg, no pace boat
    editState(*store, [](SavedState &s) { s.paceErgs = {samples::paceBoat(1, true)}; });
    EXPECT_TRUE(store->readiness()->canStart());
}

TEST_F(ReadinessTest, DisconnectedChosenErgCannotStart)
{
    loadEveryErg();
    store->monitors()->overrideWorkout(second->id, Toggle::on);
    second->dropLink();
    room.settle();
    // Not connected: no longer chosen, so the rest may start.
    EXPECT_TRUE(store->readiness()->canStart());
    EXPECT_EQ(store->chosenErgs().size(), 1);
    // The remaining erg without a loaded workout cannot: a new check it refuses.
    first->answer = SimulatedPM5::Answer::Reject;
    runCheck();
    EXPECT_FALSE(store->readiness()->canStart());
}

// ---------------------------------------------------------------------------------------------
// What the monitors say

TEST_F(ReadinessTest, MonitorsSayChangedForProgrammingAndOverridesAndReportedForEachMovedReadingOnly)
{
    loadEveryErg();
    SessionMonitors &monitors = *store->monitors();
    QSignalSpy changed(&monitors, &SessionMonitors::changed);
    QSignalSpy reported(&monitors, &SessionMonitors::reported);
    struct Said
    {
        qsizetype changed = 0;
        QList<QUuid> reported; // sorted: a whole new set of readings comes in the hash's order
    };
    const auto said = [&] {
        Said now{changed.count(), {}};
        for (const QList<QVariant> &arguments : std::as_const(reported))
            now.reported.append(arguments.first().value<QUuid>());
        std::sort(now.reported.begin(), now.reported.end());
        changed.clear();
        reported.clear();
        return now;
    };
    const QUuid a = first->id;
    const QUuid b = second->id;
    const QList<QUuid> both = a < b ? QList<QUuid>{a, b} : QList<QUuid>{b, a};
    // Half a second on, the first monitor reports having rowed this far.
    const auto newReading = [&](double distance) {
        return [&, distance] {
            clock.advance(0.5);
            first->distance = distance;
            report(*first);
        };
    };

    const struct
    {
        const char *step;
        std::function<void()> run;
        Said said;
    } steps[] = {
        {"a setup change", [&] { store->roster()->setNickname(a, u"Robin"_s); }, {0, {}}},
        {"a new reading of one monitor", newReading(150), {0, {a}}},
        {"the same reading again", [&] { report(*first); }, {0, {}}},
        {"a hand override", [&] { monitors.overrideWorkout(a, Toggle::on); }, {1, {}}},
        {"the same override again", [&] { monitors.overrideWorkout(a, Toggle::on); }, {0, {}}},
        {"a session clock tick at rest",
         [&] {
             clock.advance(SessionRun::kClockPeriod);
             store->run()->tick(clock.now());
         },
         {0, {}}},
        {"the override taken back", [&] { monitors.overrideWorkout(a, Toggle::off); }, {1, {}}},
        {"an error shown", [&] { store->setError(u"Something went wrong."_s); }, {0, {}}},
        {"an override of the other erg", [&] { monitors.overrideWorkout(b, Toggle::on); }, {1, {}}},
        // The override and the loaded workout of the monitor that went are withdrawn, each said
        // once; its last reading stays.
        {"a lost link",
         [&] {
             second->dropLink();
             room.settle();
         },
         {2, {}}},
        {"entering the warm-up", [&] { store->warmup()->enterWarmUp(); }, {1, {}}},
        {"entering it again", [&] { store->warmup()->enterWarmUp(); }, {0, {}}},
        {"a fresh setup", [&] { store->setups()->newConfiguration(); }, {0, both}},
        // The readings were reset: the next report brings back every monitor's, each once, and
        // one monitor's report is that monitor's alone again after it.
        {"the next report", newReading(200), {0, both}},
        {"a later report", newReading(250), {0, {a}}},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.step);
        s.run();
        const Said now = said();
        EXPECT_EQ(now.changed, s.said.changed);
        EXPECT_EQ(now.reported, s.said.reported);
    }
    EXPECT_TRUE(monitors.programming().isEmpty());
    EXPECT_EQ(monitors.current(), bluetooth->metrics());
}

TEST_F(SessionTest, DemoSessionMayStartWithAValidWorkoutAndSomethingToRace)
{
    SavedState state;
    state.demoMode = true;
    state.ergs = {demoErg(1)};
    writeState(state);
    auto store = make();
    EXPECT_TRUE(store->readiness()->canStart());
    store->setSelected({});
    EXPECT_FALSE(store->readiness()->canStart());
    editState(*store, [](SavedState &s) { s.paceErgs = {samples::paceBoat(1, true)}; });
    EXPECT_TRUE(store->readiness()->canStart());
    enterState(*store, clock, room, SessionState::rowing);
    EXPECT_FALSE(store->readiness()->canStart());
}
