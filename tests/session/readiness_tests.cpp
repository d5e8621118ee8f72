#include "sessiontesting.h"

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

    // The ready check has loaded the current setup into every selected monitor, which now
    // waits for the start.
    void loadEveryErg()
    {
        SessionStoreTesting t(*store);
        t.preparationStage(EventStage::readyCheck);
        t.checked(store->configuredWorkout(), store->selected());
        ErgProgrammings loaded;
        for (SimulatedPM5 *monitor : {first, second}) {
            loaded.insert(monitor->id, loading(Loading::acknowledged));
            monitor->workoutState = 0;
            report(*monitor);
        }
        t.programming(loaded);
    }
};

// ---------------------------------------------------------------------------------------------
// Live metre readings

TEST_F(ReadinessTest, MetreReadingIsLiveForLessThanThreeSeconds)
{
    report(*first);
    const double at = clock.now();
    struct Case
    {
        const char *name;
        double age;
        bool live;
    };
    const Case cases[] = {
        {"just arrived", 0, true},
        {"2.999 s old", 2.999, true},
        {"3.0 s old", 3.0, false},
        {"10 s old", 10, false},
        {"stamped after now", -1, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(store->receivesMetres(erg(*first), at + c.age), c.live);
    }
}

TEST_F(ReadinessTest, NoReadingOrNoConnectionMeansNoMetres)
{
    EXPECT_FALSE(store->receivesMetres(erg(*second), clock.now())); // connected, never reported
    report(*first);
    first->dropLink();
    room.settle();
    EXPECT_FALSE(store->receivesMetres(erg(*first), clock.now()));
    EXPECT_FALSE(store->receivesMetres(samples::erg(9), clock.now())); // no monitor at all
    EXPECT_TRUE(store->receivesMetres(demoErg(9), clock.now()));
}

// ---------------------------------------------------------------------------------------------
// Each erg

TEST_F(ReadinessTest, DemoErgIsReadyUnlessItIsAPlaceholder)
{
    Erg seat = demoErg(9);
    EXPECT_TRUE(store->ergIsReady(seat));
    seat.isPlaceholder = true;
    EXPECT_FALSE(store->ergIsReady(seat));
}

TEST_F(ReadinessTest, ErgIsReadyWhenLoadedAndWaitingOrOverriddenWithFreshMetres)
{
    SessionStoreTesting t(*store);
    report(*first);
    EXPECT_FALSE(store->ergIsReady(erg(*first))); // connected and fresh, but nothing loaded

    t.overrides({first->id});
    EXPECT_TRUE(store->ergIsReady(erg(*first)));
    clock.advance(3.0);
    EXPECT_FALSE(store->ergIsReady(erg(*first))); // an override needs live metres too

    t.overrides({});
    t.programming({{first->id, loading(Loading::acknowledged)}});
    first->workoutState = 0;
    report(*first);
    EXPECT_TRUE(store->ergIsReady(erg(*first)));

    // A rower who already began: loaded, but not waiting.
    first->workoutState = 1;
    report(*first);
    EXPECT_FALSE(store->ergIsReady(erg(*first)));
    EXPECT_EQ(store->preparationStatus(erg(*first)), u"Workout loaded"_s);
}

TEST_F(ReadinessTest, PlaceholderWithAConnectedMonitorIsNotReady)
{
    report(*first);
    SessionStoreTesting(*store).overrides({first->id});
    Erg seat = erg(*first);
    seat.isPlaceholder = true;
    EXPECT_FALSE(store->ergIsReady(seat));
}

// ---------------------------------------------------------------------------------------------
// The whole race

TEST_F(ReadinessTest, RaceIsReadyOnceEveryErgOfTheCheckIsReady)
{
    loadEveryErg();
    EXPECT_TRUE(store->readinessMatchesSetup());
    EXPECT_TRUE(store->raceReady());

    SessionStoreTesting t(*store);
    t.phase(Phase::programming);
    EXPECT_FALSE(store->raceReady());
    t.phase(Phase::ready);
    t.preparationStage(EventStage::warmUp);
    EXPECT_FALSE(store->raceReady());
    t.preparationStage(EventStage::readyCheck);

    // Metres go stale.
    clock.advance(3.0);
    EXPECT_FALSE(store->raceReady());
    report(*first);
    report(*second);
    EXPECT_TRUE(store->raceReady());
}

TEST_F(ReadinessTest, ChangingTheSelectionOrWorkoutMakesTheCheckStale)
{
    loadEveryErg();
    ASSERT_TRUE(store->raceReady());

    store->setSelected({first->id});
    EXPECT_FALSE(store->readinessMatchesSetup());
    EXPECT_FALSE(store->raceReady());
    store->setSelected({first->id, second->id});
    EXPECT_TRUE(store->raceReady());

    store->setWorkout(Workout{.name = u"Other"_s, .amount = 1000});
    EXPECT_FALSE(store->readinessMatchesSetup());
    EXPECT_FALSE(store->raceReady());

    // Stroke seats the setup leaves open are filled in before comparing, so a check of the
    // filled-in workout still matches.
    store->setWorkout(Workout{.name = u"Follow"_s, .specialMode = SpecialMode::strokeSeat});
    SessionStoreTesting(*store).checked(store->configuredWorkout(), store->selected());
    EXPECT_TRUE(store->readinessMatchesSetup());
}

TEST_F(ReadinessTest, NoCheckNoReadyRace)
{
    SessionStoreTesting(*store).preparationStage(EventStage::readyCheck);
    EXPECT_FALSE(store->readinessMatchesSetup());
    EXPECT_FALSE(store->raceReady());
}

TEST_F(ReadinessTest, MissingStartErgKeepsTheRaceFromBeingReady)
{
    loadEveryErg();
    ASSERT_FALSE(store->hasMissingStartErgs());
    second->dropLink();
    room.settle();
    EXPECT_TRUE(store->hasMissingStartErgs());
    EXPECT_FALSE(store->raceReady());
}

TEST_F(SessionTest, RaceOfPaceBoatsAloneNeedsAnEnabledPaceBoat)
{
    SavedState state;
    state.ergs = {samples::erg(1)};
    state.raceSelection = QList<QUuid>{};
    state.paceErgs = {samples::paceBoat(1, false)};
    writeState(state);
    auto store = make();
    SessionStoreTesting t(*store);
    t.preparationStage(EventStage::readyCheck);
    t.checked(store->configuredWorkout(), store->selected());
    EXPECT_FALSE(store->raceReady());

    t.editSaved([](SavedState &s) { s.paceErgs.append(samples::paceBoat(2, true)); });
    t.checked(store->configuredWorkout(), store->selected());
    EXPECT_TRUE(store->raceReady());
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

    SessionStoreTesting t(*store);
    t.editSaved([&](SavedState &s) {
        s.ergs.append(ergFor(stuck, u"C"_s));
        s.ergs.append(samples::erg(9));
    });
    store->setSelected({first->id, second->id, stuck.id, id(9)});
    t.programming({{first->id, loading(Loading::sending)}});

    struct Case
    {
        const char *name;
        Erg erg;
        QString status;
    };
    const Case cases[] = {
        {"programming text", erg(*first), u"Sending…"_s},
        {"connected, nothing loaded", erg(*second), u"Connected · workout not loaded"_s},
        {"connection text", ergFor(stuck, u"C"_s), u"Connecting…"_s},
        {"no connection text", samples::erg(9), u"Not connected"_s},
        {"not selected", samples::erg(10), u"Not taking part"_s},
        {"demo erg", demoErg(11), u"Not taking part"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(store->preparationStatus(c.erg), c.status);
    }

    store->setSelected({first->id, id(11)});
    EXPECT_EQ(store->preparationStatus(demoErg(11)), u"Ready for demo"_s);
    t.programming({{first->id, loading(Loading::acknowledged)}});
    EXPECT_EQ(store->preparationStatus(erg(*first)), u"Workout loaded"_s);
    t.programming({{first->id, loadingFailed(u"PM5 did not become ready. Retry the ready check."_s)}});
    EXPECT_EQ(store->preparationStatus(erg(*first)), u"PM5 did not become ready. Retry the ready check."_s);
}

// ---------------------------------------------------------------------------------------------
// Start gate

TEST_F(ReadinessTest, LoadedErgsMayStartWithoutFreshMetres)
{
    loadEveryErg();
    EXPECT_TRUE(store->canStart());
    clock.advance(60); // stale readings do not matter on this path
    EXPECT_TRUE(store->canStart());
    // Nor does a setup changed since the check.
    store->setWorkout(Workout{.name = u"Other"_s, .amount = 1000});
    EXPECT_TRUE(store->canStart());
}

TEST_F(ReadinessTest, OverriddenErgMayStartOnlyWithAMatchingCheckAndFreshMetres)
{
    SessionStoreTesting t(*store);
    store->setSelected({first->id});
    report(*first);
    t.overrides({first->id});
    EXPECT_FALSE(store->canStart()); // no check

    t.checked(store->configuredWorkout(), store->selected());
    EXPECT_TRUE(store->canStart());

    clock.advance(3.0);
    EXPECT_FALSE(store->canStart());
}

TEST_F(ReadinessTest, StartRefusedWhileBusyWithAnInvalidWorkoutOrWithNothingToRace)
{
    loadEveryErg();
    ASSERT_TRUE(store->canStart());
    SessionStoreTesting t(*store);

    t.warmup(true, false);
    EXPECT_FALSE(store->canStart());
    t.warmup(false, false);

    store->setWorkout(Workout{.name = u"Broken"_s, .amount = 0});
    EXPECT_FALSE(store->canStart());
    store->setWorkout(Workout());

    store->setSelected({});
    EXPECT_FALSE(store->canStart()); // no chosen erg, no pace boat
    t.editSaved([](SavedState &s) { s.paceErgs = {samples::paceBoat(1, true)}; });
    EXPECT_TRUE(store->canStart());
}

TEST_F(ReadinessTest, DisconnectedChosenErgCannotStart)
{
    loadEveryErg();
    SessionStoreTesting t(*store);
    t.overrides({second->id});
    second->dropLink();
    room.settle();
    // Not connected: no longer chosen, so the rest may start.
    EXPECT_TRUE(store->canStart());
    EXPECT_EQ(store->chosenErgs().size(), 1);
    // The remaining erg without a loaded workout cannot.
    t.programming({});
    EXPECT_FALSE(store->canStart());
}

TEST_F(SessionTest, DemoSessionMayStartWithAValidWorkoutAndSomethingToRace)
{
    SavedState state;
    state.demoMode = true;
    state.ergs = {demoErg(1)};
    writeState(state);
    auto store = make();
    EXPECT_TRUE(store->canStart());
    store->setSelected({});
    EXPECT_FALSE(store->canStart());
    SessionStoreTesting(*store).editSaved([](SavedState &s) { s.paceErgs = {samples::paceBoat(1, true)}; });
    EXPECT_TRUE(store->canStart());
    SessionStoreTesting(*store).phase(Phase::rowing);
    EXPECT_FALSE(store->canStart());
}
