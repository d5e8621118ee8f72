/*
 * Checks what a session store does when a monitor takes the place of a seat, and what its
 * readiness side says about the ergs: the counts, whether anything can start, and the confirmation
 * text. The tests write a SavedState to the state file and make the store from it, so the setup
 * arrives through loading rather than through setters. Monitors are simulated in the fixture's
 * room and reach the store through the Bluetooth object, which is why connecting and reporting are
 * separate steps. Outcomes are read from the saved state, the selection and the readiness results.
 */
#include "session/sessionmonitors.h"
#include "session/sessionreadiness.h"
#include "session/sessionroster.h"
#include "sessionstates.h"

namespace {

using samples::id;

ErgIds allIds(const QList<Erg> &ergs)
{
    ErgIds ids;
    for (const Erg &erg : ergs)
        ids.insert(erg.id);
    return ids;
}

} // namespace

class DevicesTest : public SessionTest
{
protected:
    // Existence is all this tells. storeWith() writes the same file, so the answer says something
    // about a later edit once forgetStateFile() has run in between.
    [[nodiscard]] bool stateWritten() const { return QFile::exists(stateFile()); }
    void forgetStateFile() { QFile::remove(stateFile()); }

    // A local event unless the state says otherwise, so discovered monitors stay unregistered.
    std::unique_ptr<SessionStore> storeWith(SavedState state, bool selectAll = true)
    {
        if (!state.sessionKind)
            state.sessionKind = SessionKind::localEvent;
        // An unset selection becomes every erg id, while one that is set, even to an empty list,
        // is kept. The state came in by value, so the caller's copy stays unset and can be changed
        // and passed in again.
        if (selectAll && !state.raceSelection) {
            QList<QUuid> all;
            for (const Erg &erg : state.ergs)
                all.append(erg.id);
            state.raceSelection = all;
        }
        writeState(state);
        return make();
    }

    // A monitor the Bluetooth store has seen advertising.
    SimulatedPM5 &discovered(const QString &name)
    {
        SimulatedPM5 &monitor = room.addMonitor(name);
        // The scan is started before the monitor advertises, so the advertisement has a listener.
        // Nothing here asks for a connection, so one seen later comes from what the test does.
        bluetooth->scan();
        room.settle();
        room.advertiseAll();
        room.settle();
        return monitor;
    }
};

// ---------------------------------------------------------------------------------------------
// Putting a monitor in the place of a seat

TEST_F(DevicesTest, AssigningAMonitorReplacesThePlaceholderSeat)
{
    writeBroadcastState(enabledBroadcast());
    SimulatedPM5 &monitor = discovered(u"PM5 430001"_s);
    SavedState state;
    state.demoMode = false;
    state.teams = {samples::crew(1)};
    state.ergs = {samples::erg(1),
                  Erg{.id = id(2), .name = u"Alex Berg"_s, .nickname = u"Alex"_s, .longName = u"Alex of Harbor"_s,
                      .teamId = id(101), .club = u"HRC"_s, .isPlaceholder = true},
                  samples::erg(3)};
    auto store = storeWith(state);
    const auto before = lastSequence(*store);

    store->roster()->assignDevice(monitor.id, id(2));
    room.settle();
    const QList<Erg> &ergs = store->saved().ergs;
    ASSERT_EQ(ergs.size(), 3);
    EXPECT_EQ(ergs.at(0).id, id(1));
    EXPECT_EQ(ergs.at(1).id, id(3));
    // The seat leaves index 1 and the monitor's entry is added at the end. Id and name come from
    // the monitor, while nickname, long name, crew and club come from the seat; isPlaceholder is
    // back at its default, since a monitor now fills the place.
    EXPECT_EQ(ergs.at(2), (Erg{.id = monitor.id, .name = u"PM5 430001"_s, .nickname = u"Alex"_s,
                               .longName = u"Alex of Harbor"_s, .teamId = id(101), .club = u"HRC"_s}));
    EXPECT_EQ(store->selected(), (ErgIds{id(1), id(3), monitor.id}));
    EXPECT_TRUE(bluetooth->isConnected(monitor.id));
    EXPECT_EQ(readState().ergs, ergs);
    EXPECT_GT(lastSequence(*store), before);
}

TEST_F(DevicesTest, AssigningARegisteredMonitorMovesItToTheSeatsCrew)
{
    SavedState state;
    state.demoMode = false;
    state.teams = {samples::crew(1), samples::crew(2)};
    state.ergs = {Erg{.id = id(1), .name = u"PM5 1"_s, .nickname = u"Old rower"_s, .teamId = id(101)},
                  Erg{.id = id(2), .name = u"Kim"_s, .teamId = id(102), .isPlaceholder = true}};
    auto store = storeWith(state);

    // The monitor already has an entry here, so two entries become one. Crew 102 replaces crew
    // 101, and because the seat has no nickname, its name Kim replaces Old rower as the nickname;
    // the name PM5 1 stays.
    store->roster()->assignDevice(id(1), id(2));
    ASSERT_EQ(store->saved().ergs.size(), 1);
    EXPECT_EQ(store->saved().ergs.first(), (Erg{.id = id(1), .name = u"PM5 1"_s, .nickname = u"Kim"_s, .teamId = id(102)}));
    EXPECT_EQ(store->selected(), ErgIds{id(1)});
}

TEST_F(DevicesTest, AssigningIsRefusedForAnUnknownSeatOrMonitorASeatWithAMonitorOrWhileBusy)
{
    struct Case
    {
        const char *name;
        QUuid monitor;
        QUuid seat;
        std::optional<SessionState> busy;
    };
    // Id 1 is a registered monitor and id 2 a seat, the kind of pair the test above accepts. The
    // first three rows spoil one of the two ids, the last two keep both and change the session
    // state, so each refusal has a single cause.
    const Case cases[] = {
        {"seat not in the roster", id(1), id(9), std::nullopt},
        {"monitor neither discovered nor registered", id(8), id(2), std::nullopt},
        {"seat is not a placeholder", id(1), id(3), std::nullopt},
        {"rowing", id(1), id(2), SessionState::rowing},
        {"programming", id(1), id(2), SessionState::programming},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SavedState state;
        state.demoMode = false;
        state.ergs = {Erg{.id = id(1), .name = u"PM5 1"_s}, Erg{.id = id(2), .name = u"Seat"_s, .isPlaceholder = true},
                      Erg{.id = id(3), .name = u"Erg"_s}};
        auto store = storeWith(state);
        if (c.busy)
            enterState(*store, clock, room, *c.busy);
        // Taken after entering the busy state, since getting there may alter the setup. mid(0, 3)
        // holds the first three ergs to the written ones and lets further entries follow.
        const SavedState before = store->saved();
        const ErgIds selected = store->selected();
        EXPECT_EQ(before.ergs.mid(0, 3), state.ergs);
        if (!c.busy) {
            EXPECT_EQ(selected, allIds(state.ergs));
        }
        forgetStateFile();
        store->roster()->assignDevice(c.monitor, c.seat);
        EXPECT_EQ(store->saved().ergs, before.ergs);
        EXPECT_EQ(store->selected(), selected);
        EXPECT_FALSE(stateWritten());
    }
}

// ---------------------------------------------------------------------------------------------
// Status counts

TEST_F(DevicesTest, ACrewWithoutSelectedMembersExpectsOneErgAndHasNone)
{
    SavedState state;
    state.demoMode = true;
    state.teams = {samples::crew(1)};
    state.ergs = {demoErg(1, id(101)), Erg{.id = id(2), .name = u"Seat"_s, .teamId = id(101), .isDemo = true,
                                           .isPlaceholder = true}};
    state.raceSelection = QList<QUuid>{id(2)};
    auto store = storeWith(state);
    // The demo erg is in the crew but not selected, and the selected member is a seat without a
    // monitor. The crew still expects one erg, and the counts not named here are compared at their
    // defaults.
    EXPECT_EQ(store->readiness()->ergStatusCounts(), (ErgStatusCounts{.expected = 1}));
    EXPECT_TRUE(store->readiness()->startConfirmation().contains(u"These entries will be scratched and greyed out: Crew 1."_s));
}

TEST_F(DevicesTest, ErgsOfACrewOutOfTheRaceCountAsConnectedButNotExpectedAndReadyIsCapped)
{
    SavedState state;
    state.demoMode = true;
    Crew benched = samples::crew(1);
    benched.inRace = false;
    state.teams = {benched};
    state.ergs = {demoErg(1, benched.id), demoErg(2, benched.id), demoErg(3, benched.id), demoErg(4)};
    auto store = storeWith(state);
    // The crew's three ergs and the free one are all connected and receiving, which makes 4. Just
    // the free erg is expected, so ready is cut from 4 to that 1.
    EXPECT_EQ(store->readiness()->ergStatusCounts(),
              (ErgStatusCounts{.expected = 1, .connected = 4, .receiving = 4, .ready = 1}));
}

TEST_F(DevicesTest, AReadingExactlyThreeSecondsOldIsNoLongerReceiving)
{
    SimulatedPM5 &monitor = connectedMonitor(u"PM5 1"_s);
    SavedState state;
    state.demoMode = false;
    state.ergs = {ergFor(monitor, u"PM5 1"_s), samples::erg(2)};
    auto store = storeWith(state);
    report(monitor);
    // Ages are measured from the reading's own time stamp, not from the clock at setup, so the 3.0
    // row lands on the limit itself.
    const double at = bluetooth->metreReadings().value(monitor.id).receivedAt;

    struct Case
    {
        const char *name;
        double age;
        int receiving;
    };
    const Case cases[] = {{"fresh", 0.0, 1}, {"2.9 s", 2.9, 1}, {"3.0 s", 3.0, 0}, {"10 s", 10.0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clock.set(at + c.age);
        const auto counts = store->readiness()->ergStatusCounts();
        EXPECT_EQ(counts.expected, 2);
        EXPECT_EQ(counts.connected, 1); // the second erg has no monitor
        EXPECT_EQ(counts.receiving, c.receiving);
        EXPECT_EQ(counts.ready, c.receiving);
    }
}

TEST_F(DevicesTest, DuringTheReadyCheckReadyCountsReadyErgsOfAMatchingCheck)
{
    SavedState state;
    state.demoMode = true;
    state.ergs = {demoErg(1), demoErg(2)};
    state.selectedWorkout = Workout{.name = u"Heat"_s, .amount = 2000};
    auto store = storeWith(state);
    runTask(store->monitors()->sendWorkout());
    ASSERT_EQ(store->preparationStage(), EventStage::readyCheck);
    EXPECT_EQ(store->readiness()->ergStatusCounts().ready, 2);

    // The check was made for Heat at 2000 and the workout is now Other at 1000. Its result is not
    // used and nothing else fills in for it, so ready drops from 2 to 0.
    store->setWorkout(Workout{.name = u"Other"_s, .amount = 1000}); // the check no longer matches
    ASSERT_FALSE(store->readiness()->readinessMatchesSetup());
    EXPECT_EQ(store->readiness()->ergStatusCounts().ready, 0);

    enterState(*store, clock, room, SessionState::paused); // a paused piece counts receiving ergs again
    // The stage is asserted again to show that the count of 2 comes from the paused state, not
    // from having left the ready check.
    ASSERT_EQ(store->preparationStage(), EventStage::readyCheck);
    EXPECT_EQ(store->readiness()->ergStatusCounts().ready, 2);
}

// ---------------------------------------------------------------------------------------------
// Whether something can start, and the start confirmation

TEST_F(DevicesTest, AStartableBoatIsAChosenErgOrAnEnabledPaceBoat)
{
    SavedState state;
    state.demoMode = false;
    state.ergs = {samples::erg(1)}; // not connected
    state.paceErgs = {samples::paceBoat(1, false)};
    auto store = storeWith(state);
    EXPECT_FALSE(store->readiness()->hasStartableBoat());

    state.paceErgs = {samples::paceBoat(1, false), samples::paceBoat(2, true)};
    EXPECT_TRUE(storeWith(state)->readiness()->hasStartableBoat());

    state.paceErgs.clear();
    state.demoMode = true;
    state.ergs = {demoErg(1)};
    EXPECT_TRUE(storeWith(state)->readiness()->hasStartableBoat());
}

TEST_F(DevicesTest, StartConfirmationTexts)
{
    struct Case
    {
        const char *name;
        SavedState state;
        QString text;
    };
    SavedState empty;
    empty.demoMode = true;

    SavedState paceOnly = empty;
    paceOnly.paceErgs = {samples::paceBoat(1)};

    // Crew 1 has no members but expects one erg, and the demo erg, the seat and Robin are entries
    // of their own, so there are 4 entries and 4 ergs. The demo erg and Robin count as connected,
    // giving 2 of 4; the crew and the seat are the ones scratched.
    SavedState scratched;
    scratched.demoMode = true;
    scratched.teams = {samples::crew(1)};
    scratched.ergs = {demoErg(1), Erg{.id = id(2), .name = u"Seat"_s, .isDemo = true, .isPlaceholder = true},
                      Erg{.id = id(3), .name = u"Erg 3"_s, .nickname = u"Robin"_s, .isDemo = true}};

    const Case cases[] = {
        {"no entries", empty,
         u"0 of 0 ergs connected across 0 entries. 0 of 0 entries ready.\n\n"
         "Connect an erg or enable a pace boat before starting."_s},
        {"pace boat only", paceOnly, u"0 of 0 ergs connected across 0 entries. 0 of 0 entries ready."_s},
        {"scratched entries", scratched,
         u"2 of 4 ergs connected across 4 entries. 2 of 4 entries ready.\n\n"
         "These entries will be scratched and greyed out: Crew 1, Seat."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SavedState state = c.state;
        auto store = storeWith(state);
        EXPECT_EQ(store->readiness()->startConfirmation(), c.text);
    }
}

TEST_F(DevicesTest, StartConfirmationOfPartlyConnectedCrewsAndWorkoutsOnTheMonitors)
{
    SimulatedPM5 &a = connectedMonitor(u"PM5 A"_s);
    SimulatedPM5 &b = connectedMonitor(u"PM5 B"_s);
    SimulatedPM5 &c = connectedMonitor(u"PM5 C"_s);
    SavedState state;
    state.demoMode = false;
    state.teams = {samples::crew(1), samples::crew(2)};
    state.ergs = {ergFor(a, u"A"_s, id(101)), ergFor(b, u"B"_s, id(101)), ergFor(c, u"C"_s, id(102)),
                  samples::erg(4, id(102))};
    auto store = storeWith(state);

    // Crew 1 has both ergs connected and crew 2 has one of two, so 3 of 4. One connected erg makes
    // a crew ready, hence 2 of 2 entries, and crew 2's gap brings in the sentence about connected
    // ergs.
    const QString first = u"3 of 4 ergs connected across 2 entries. 2 of 2 entries ready.\n\n"
                          "Teams will race using only their connected ergs."_s;
    EXPECT_EQ(store->readiness()->startConfirmation(), first); // no monitor has reported its state yet
    EXPECT_FALSE(store->readiness()->needsReplacement());

    c.workoutState = 0;
    report(c);
    EXPECT_EQ(store->readiness()->startConfirmation(), first);
    EXPECT_FALSE(store->readiness()->needsReplacement());

    a.workoutState = 1;
    report(a);
    EXPECT_EQ(store->readiness()->startConfirmation(), first + u"\n\nCurrent workouts on the connected ergs will end."_s);
    EXPECT_TRUE(store->readiness()->needsReplacement());
}

TEST_F(DevicesTest, DemoModeNeverAsksToReplaceWorkouts)
{
    SimulatedPM5 &monitor = connectedMonitor(u"PM5 A"_s);
    report(monitor); // workout state 1
    SavedState state;
    state.demoMode = true;
    // The demo erg carries the simulated monitor's id, and that monitor has reported the state
    // that calls for replacement in live mode. The mode decides here, not the reading.
    state.ergs = {Erg{.id = monitor.id, .name = u"Alex"_s, .isDemo = true}};
    auto store = storeWith(state);
    EXPECT_FALSE(store->readiness()->needsReplacement());
    EXPECT_EQ(store->readiness()->startConfirmation(), u"1 of 1 ergs connected across 1 entries. 1 of 1 entries ready."_s);
}
