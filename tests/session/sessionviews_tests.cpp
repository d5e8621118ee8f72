/*
 * Checks what a session store derives from its saved state: ergs in play, the workout in effect,
 * crews, start entries, the live destination and setup snapshots. A typical test fills a
 * SavedState, writes it and then calls make(), so the state must be written before the store is
 * built; later changes go through the store's own calls or editState. Tests of frozen participants
 * and workouts move the store on with enterState and the shared clock. Destinations also depend on
 * a separate broadcast state, written the same way. The last tests connect to a fake live service,
 * because that connection comes about asynchronously.
 */
#include "session/savedsetups.h"
#include "session/sessionbinding.h"
#include "session/sessionqueue.h"
#include "session/sessionreadiness.h"
#include "session/sessionresults.h"
#include "session/sessionroster.h"
#include "session/sessionrun.h"
#include "session/setupsandbox.h"
#include "sessionstates.h"

#include <sstream>

namespace {

using samples::id;

// Keeps the order of the list, so a comparison of the result checks the order of the crews as well
// as which ones are there.
QList<QUuid> idsOf(const QList<Crew> &crews)
{
    QList<QUuid> ids;
    for (const Crew &crew : crews)
        ids.append(crew.id);
    return ids;
}

// Builds the row key of a start entry. QUuid::toString gives lower-case digits, so the id is put
// in upper case to match the keys the store produces; the prefix stays as given, "team:" for a
// crew and "erg:" for a single.
QString key(const char *prefix, const QUuid &id)
{
    return QString::fromUtf8(prefix) + id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Ergs in play

TEST_F(SessionTest, DemoModeSelectsTheDemoHalfOfTheRoster)
{
    SavedState state;
    state.ergs = {samples::erg(1), demoErg(2), samples::erg(3), demoErg(4)};
    // One saved selection covers both halves: erg 1 is live, ergs 2 and 4 are demo. Live erg 3 is
    // left out, so it shows up among the available ergs but not among the readiness ergs.
    state.raceSelection = QList<QUuid>{id(1), id(2), id(4)};
    writeState(state);
    auto store = make();
    EXPECT_EQ(idsOf(store->roster()->available()), (QList<QUuid>{id(1), id(3)}));
    EXPECT_EQ(idsOf(store->readinessErgs()), (QList<QUuid>{id(1)}));

    store->roster()->setMode(RosterMode::demo);
    EXPECT_EQ(idsOf(store->roster()->available()), (QList<QUuid>{id(2), id(4)}));
    EXPECT_EQ(idsOf(store->readinessErgs()), (QList<QUuid>{id(2), id(4)}));
    // Switching the mode filters the roster without removing anything: the four saved ergs stay as
    // they were written.
    EXPECT_EQ(store->saved().ergs, state.ergs);
}

TEST_F(SessionTest, EntriesAreTheFrozenParticipantsWhileThereAreAny)
{
    SavedState state;
    state.demoMode = true;
    state.ergs = {demoErg(1), demoErg(2), demoErg(3)};
    state.raceSelection = QList<QUuid>{id(1), id(2)};
    writeState(state);
    auto store = make();
    EXPECT_EQ(idsOf(store->entries()), (QList<QUuid>{id(1), id(2)}));

    // The selection moves from 1 and 2 to 2 and 3 before the freeze, so the final check can tell
    // the frozen entries from those first loaded.
    store->setSelected({id(2), id(3)});
    enterState(*store, clock, room, SessionState::countdown); // freezes the participants
    // Were the entries still following the selection, this would reduce them to erg 1.
    store->setSelected({id(1)});
    EXPECT_EQ(idsOf(store->entries()), (QList<QUuid>{id(2), id(3)}));
}

// ---------------------------------------------------------------------------------------------
// Workout in effect

TEST_F(SessionTest, TotalGoalFollowsTheWorkoutInEffect)
{
    // The goal is amount times repetitions: 500 × 4 gives 2000 here, and the frozen workout below
    // gives 60 × 3 = 180. The two totals differ, so a goal taken from the wrong workout shows at
    // once.
    const Workout next{.name = u"4 × 500 m"_s, .amount = 500, .repetitions = 4};
    // An empty state stands for the ready phase, which has no SessionState value here. Countdown,
    // rowing and paused must report the frozen workout; the other states passed in must report the
    // configured one.
    const auto check = [](SessionStore &store, std::optional<SessionState> state) {
        SCOPED_TRACE(state ? (std::ostringstream() << *state).str() : "ready");
        if (state == SessionState::countdown || state == SessionState::rowing || state == SessionState::paused) {
            EXPECT_EQ(store.totalGoal(), 180.0);
            EXPECT_EQ(store.sessionWorkout().name, u"Frozen"_s);
        } else {
            EXPECT_EQ(store.totalGoal(), 2000.0);
            EXPECT_EQ(store.sessionWorkout(), store.configuredWorkout());
        }
    };
    auto store = make();
    store->setWorkout(next);
    EXPECT_EQ(store->totalGoal(), 2000.0);

    // A piece of the frozen workout; the next piece's workout is set while it runs.
    store->setWorkout(Workout{.name = u"Frozen"_s, .unit = WorkUnit::seconds, .amount = 60, .repetitions = 3});
    enterState(*store, clock, room, SessionState::countdown);
    // The countdown has already frozen its workout, so this changes the configured workout alone
    // and the two now differ.
    store->setWorkout(next);
    check(*store, SessionState::countdown);
    // The countdown has to run out on the test clock before the rowing check means anything, so a
    // failure here ends the test.
    ASSERT_TRUE(runClockUntil(clock, [&] { return store->phase() == Phase::rowing; }, 0.1, 4));
    check(*store, SessionState::rowing);
    store->run()->pauseWorkout();
    check(*store, SessionState::paused);
    // Finishing releases the frozen workout: the goal goes from 180 back to 2000 as soon as the
    // results are shown, before they are cleared.
    store->run()->finish(AfterFinish::sameWorkout);
    ASSERT_EQ(store->phase(), Phase::results);
    check(*store, SessionState::results);
    store->results()->clearResults();
    ASSERT_EQ(store->phase(), Phase::ready);
    check(*store, std::nullopt);

    // Programming comes before the freeze, so here too the goal is that of the configured workout.
    auto checking = make();
    checking->setWorkout(next);
    enterState(*checking, clock, room, SessionState::programming);
    check(*checking, SessionState::programming);
}

TEST_F(SessionTest, ConfiguredWorkoutFillsTheStrokeSeatsFromTheSelectedErgs)
{
    SavedState state;
    state.ergs = {samples::erg(1), samples::erg(2), samples::erg(3)};
    state.raceSelection = QList<QUuid>{id(2), id(3)};
    // The workout needs a stroke seat but names none, which is the case the configured workout has
    // to fill in.
    state.selectedWorkout = Workout{.name = u"Follow"_s, .specialMode = SpecialMode::strokeSeat};
    writeState(state);
    auto store = make();
    const Workout configured = store->configuredWorkout();
    EXPECT_EQ(configured, store->workout().assigningDefaultStrokeSeats(store->readinessErgs(), {}));
    // Erg 1 leads the roster but is not selected, so the default falls to erg 2, the first of the
    // selected ergs.
    EXPECT_EQ(configured.strokeSeatId, id(2));
    EXPECT_FALSE(store->workout().strokeSeatId); // the setup itself is left as it is
}

TEST_F(SessionTest, OrderedWorkoutsAreTheCurrentOneThenTheQueue)
{
    const Workout a{.name = u"A"_s};
    const Workout b{.name = u"B"_s};
    SavedState state;
    state.sessionKind = SessionKind::localEvent;
    state.selectedWorkout = a;
    writeState(state);
    // A new store is built for each check, because the written state is taken in when make() runs.
    // With no queue saved, the list still holds the current workout.
    EXPECT_EQ(make()->queue()->ordered(), QList<Workout>{a});
    state.workoutQueue = QList<Workout>{b};
    writeState(state);
    EXPECT_EQ(make()->queue()->ordered(), (QList<Workout>{a, b}));
}

// ---------------------------------------------------------------------------------------------
// Crews

TEST_F(SessionTest, TeamNameIsTheCrewsDisplayName)
{
    SavedState state;
    // Sample crew n has the id 100 + n, so crew 1 is id(101). The second crew exists but has no
    // name, unlike id(103) below, which belongs to no crew.
    state.teams = {samples::crew(1), Crew{.id = id(102), .name = QString()}};
    writeState(state);
    auto store = make();
    EXPECT_EQ(store->roster()->teamName(id(101)), u"Crew 1"_s);
    EXPECT_EQ(store->roster()->teamName(id(102)), u"Unnamed team"_s);
    // An unknown crew and a missing id both give an empty result instead of the "Unnamed team"
    // text, so callers can tell "no crew" from "crew without a name".
    EXPECT_FALSE(store->roster()->teamName(id(103)));
    EXPECT_FALSE(store->roster()->teamName(std::nullopt));
}

TEST_F(SessionTest, RaceTeamsLeaveOutCrewsNotInTheRaceAndDemoCrewsOutsideDemoMode)
{
    Crew live = samples::crew(1);
    Crew markedDemo = samples::crew(2);
    markedDemo.isDemo = true;
    Crew demoMembers = samples::crew(3);          // unmarked, every member a demo erg
    Crew mixedMembers = samples::crew(4);         // unmarked, one real member
    Crew empty = samples::crew(5);                // unmarked, no members: a live crew
    Crew markedLive = samples::crew(6);           // marked live although its members are demo ergs
    markedLive.isDemo = false;
    Crew benched = samples::crew(7);
    benched.inRace = false;

    SavedState state;
    state.teams = {live, markedDemo, demoMembers, mixedMembers, empty, markedLive, benched};
    // Membership settles the unmarked crews. Crew 3 has demo erg 1 alone; crew 4 has demo erg 2
    // and live erg 3; crew 6 has demo erg 4 but carries an explicit live mark.
    state.ergs = {demoErg(1, id(103)), demoErg(2, id(104)), samples::erg(3, id(104)), demoErg(4, id(106))};
    writeState(state);
    auto store = make();
    // Crew 2 drops out by its mark, crew 3 by its members and crew 7 because it is benched. An
    // explicit mark wins over the members, which keeps crew 6 in.
    EXPECT_EQ(idsOf(store->roster()->raceTeams()), (QList<QUuid>{id(101), id(104), id(105), id(106)}));

    store->roster()->setMode(RosterMode::demo);
    // Demo mode does not mirror the live filter: the demo crews join the live ones, and crew 7
    // alone stays out because it is not in the race.
    EXPECT_EQ(idsOf(store->roster()->raceTeams()), (QList<QUuid>{id(101), id(102), id(103), id(104), id(105), id(106)}));
}

// ---------------------------------------------------------------------------------------------
// Chosen ergs and start entries

TEST_F(SessionTest, ChosenErgsAreTheSelectedConnectedErgsWithAMonitor)
{
    SimulatedPM5 &connected = connectedMonitor(u"PM5 1"_s);
    SimulatedPM5 &unselected = connectedMonitor(u"PM5 2"_s);
    SimulatedPM5 &placeholder = connectedMonitor(u"PM5 3"_s);
    Crew benched = samples::crew(1);
    benched.inRace = false;
    SimulatedPM5 &benchedMember = connectedMonitor(u"PM5 4"_s);

    SavedState state;
    state.teams = {benched};
    // Each erg but A and D fails one condition: B is not selected, C becomes a placeholder below,
    // and erg 5 has no connected monitor.
    state.ergs = {ergFor(connected, u"A"_s), ergFor(unselected, u"B"_s), ergFor(placeholder, u"C"_s),
                  samples::erg(5), ergFor(benchedMember, u"D"_s, id(101))};
    // Index 2 is erg C. It keeps its connected monitor and its place in the selection, so the
    // placeholder flag is the sole reason to leave it out.
    state.ergs[2].isPlaceholder = true;
    state.raceSelection = QList<QUuid>{connected.id, placeholder.id, id(5), benchedMember.id};
    writeState(state);
    auto store = make();
    // D is chosen although its crew is benched: the choice of ergs looks at the erg itself and not
    // at whether its crew races.
    EXPECT_EQ(idsOf(store->chosenErgs()), (QList<QUuid>{connected.id, benchedMember.id}));
    // A crew that is out of the race has no entry row, though its member is chosen.
    for (const EntryConnection &row : store->startEntryConnections())
        EXPECT_NE(row.key, key("team:", id(101)));
}

TEST_F(SessionTest, StartEntryConnectionsCountEachEntrysConnectedErgs)
{
    SimulatedPM5 &member = connectedMonitor(u"PM5 1"_s);
    SimulatedPM5 &single = connectedMonitor(u"PM5 2"_s);
    SimulatedPM5 &placeholderSingle = connectedMonitor(u"PM5 3"_s);

    Crew three = samples::crew(1);
    Crew none = samples::crew(2);
    Crew onlyPlaceholder = samples::crew(3);
    SavedState state;
    state.teams = {three, none, onlyPlaceholder};
    // Crew 1 has three selected members, but its placeholder seat is not counted, which leaves one
    // connected erg out of two. Crew 2 has no selected member, and crew 3 has nothing but a
    // placeholder.
    state.ergs = {
        ergFor(member, u"Connected member"_s, three.id),
        Erg{.id = id(11), .name = u"Disconnected member"_s, .teamId = three.id},
        Erg{.id = id(12), .name = u"Seat"_s, .teamId = three.id, .isPlaceholder = true},
        Erg{.id = id(13), .name = u"Unselected member"_s, .teamId = none.id},
        Erg{.id = id(14), .name = u"Seat"_s, .teamId = onlyPlaceholder.id, .isPlaceholder = true},
        ergFor(single, u"Single"_s),
        ergFor(placeholderSingle, u"Placeholder single"_s),
        Erg{.id = id(15), .name = u"Unplugged"_s, .nickname = u"Jo"_s},
    };
    // Index 6 is the single with the third monitor. The flag makes it count as not connected
    // although its monitor is.
    state.ergs[6].isPlaceholder = true;
    state.raceSelection = QList<QUuid>{member.id, id(11), id(12), id(14), single.id, placeholderSingle.id, id(15)};
    writeState(state);
    auto store = make();

    // A row holds the key, the shown name, the connected count and the expected count. The
    // expected count does not fall below one, so crews 2 and 3 read 0 of 1 and cannot pass as
    // complete with 0 of 0. Crews come before singles, in roster order, and a nickname replaces
    // the name, as with "Jo".
    const QList<EntryConnection> expected = {
        {key("team:", three.id), u"Crew 1"_s, 1, 2},
        {key("team:", none.id), u"Crew 2"_s, 0, 1},
        {key("team:", onlyPlaceholder.id), u"Crew 3"_s, 0, 1},
        {key("erg:", single.id), u"Single"_s, 1, 1},
        {key("erg:", placeholderSingle.id), u"Placeholder single"_s, 0, 1},
        {key("erg:", id(15)), u"Jo"_s, 0, 1},
    };
    EXPECT_EQ(store->startEntryConnections(), expected);
}

TEST_F(SessionTest, SelectedDemoErgCountsAsConnectedWithoutAMonitor)
{
    SavedState state;
    state.demoMode = true;
    // No selection is saved, and the demo erg is still taken as selected. It counts as 1 of 1
    // though no monitor was set up for it.
    state.ergs = {demoErg(1)};
    writeState(state);
    auto store = make();
    EXPECT_EQ(store->startEntryConnections(), (QList<EntryConnection>{{key("erg:", id(1)), u"Erg 1"_s, 1, 1}}));
    EXPECT_EQ(idsOf(store->chosenErgs()), QList<QUuid>{id(1)});
}

// ---------------------------------------------------------------------------------------------
// Live destination and connection

TEST_F(SessionTest, BindingIsTheDestinationWhateverTheBroadcastsState)
{
    // The three kinds share one binding and differ in whether they must be connected: an event has
    // to be, while a local event and a group workout can go without.
    struct Case
    {
        const char *name;
        SessionKind kind;
        bool requiresConnection;
    };
    const Case cases[] = {
        {"event", SessionKind::event, true},
        {"local event", SessionKind::localEvent, false},
        {"group workout", SessionKind::groupWorkout, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SavedState state;
        state.sessionKind = c.kind;
        state.liveBinding = u"https://live.example.org/evt-42"_s;
        writeState(state);
        // With the broadcast off, the destination can come from nowhere but the saved binding. A
        // destination alone does not make the session connected.
        writeBroadcastState(BroadcastDiskState{}); // disabled
        auto store = make();
        EXPECT_EQ(store->binding()->liveDestination(), u"https://live.example.org/evt-42"_s);
        EXPECT_FALSE(store->binding()->sessionConnected());
        EXPECT_EQ(store->binding()->requiresLiveConnection(), c.requiresConnection);
    }
}

TEST_F(SessionTest, UnboundSessionTakesTheBroadcastsEventOnlyOfItsOwnKind)
{
    ConnectedEvent groupEvent{.sessionKind = SessionKind::groupWorkout, .title = u"Tuesday"_s, .mode = u"live"_s,
                              .club = u"LRC"_s, .goal = 0};
    // This event carries no kind of its own; the kind sits in its configuration. It must match a
    // group session just as groupEvent does.
    ConnectedEvent configuredGroup{.title = u"Tuesday"_s, .mode = u"live"_s, .club = u"LRC"_s, .goal = 0};
    configuredGroup.configuration = RaceConfiguration{.sessionKind = SessionKind::groupWorkout};
    // With no kind in either place, the event is treated as an ordinary one: a local event session
    // takes it and a group session does not.
    ConnectedEvent plain{.title = u"Regatta"_s, .mode = u"live"_s, .club = u"LRC"_s, .goal = 2000};

    struct Case
    {
        const char *name;
        SessionKind kind;
        ConnectedEvent settings;
        bool bound;
    };
    const Case cases[] = {
        {"event session, group event", SessionKind::event, groupEvent, false},
        {"group session, group event", SessionKind::groupWorkout, groupEvent, true},
        {"group session, event configured as group", SessionKind::groupWorkout, configuredGroup, true},
        {"local event, plain event", SessionKind::localEvent, plain, true},
        {"group session, plain event", SessionKind::groupWorkout, plain, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SavedState state;
        state.sessionKind = c.kind;
        writeState(state);
        // The session has no saved binding, so any destination it reports was taken from this
        // broadcast. Whether it is taken depends on the two kinds agreeing.
        writeBroadcastState(enabledBroadcast(c.settings));
        auto store = make();
        if (c.bound)
            EXPECT_EQ(store->binding()->liveDestination(), u"https://live.example.org/evt-42"_s);
        else
            EXPECT_FALSE(store->binding()->liveDestination());
    }
}

TEST_F(SessionTest, DisabledBroadcastOrMissingSettingsGiveNoDestination)
{
    SavedState state;
    state.sessionKind = SessionKind::event;
    writeState(state);
    // The settings stay in place and the switch alone is turned off, so this covers the disabled
    // case by itself. The second half does the reverse: switched on, but without settings.
    BroadcastDiskState disabled = enabledBroadcast();
    disabled.enabled = false;
    writeBroadcastState(disabled);
    EXPECT_FALSE(make()->binding()->liveDestination());
    writeBroadcastState(enabledBroadcast(std::nullopt));
    EXPECT_FALSE(make()->binding()->liveDestination());
}

TEST_F(SessionTest, SetupThatWillDisconnectOnApplyHasNoDestination)
{
    SavedState state;
    state.sessionKind = SessionKind::event;
    writeState(state);
    writeBroadcastState(enabledBroadcast());
    auto store = make();
    // Construction took the broadcast's event as the binding; an unbound session is asked here.
    editState(*store, [](SavedState &s) { s.liveBinding.reset(); });
    EXPECT_TRUE(store->binding()->liveDestination());
    // Loading a saved setup in the setup sheet leaves the live event when the sheet is applied.
    store->setups()->saveConfiguration(u"Setup"_s, SaveTarget::activeSetup);
    // The id is read back from the store, because saveConfiguration does not hand it over here.
    const QUuid setup = store->saved().configurations.first().id;
    store->sandbox()->begin();
    ASSERT_TRUE(store->sandbox()->editing());
    // Opening the sheet changes nothing yet. The destination has to survive this step, or the
    // check after the load would prove nothing about loading.
    EXPECT_TRUE(store->binding()->liveDestination());
    store->setups()->loadConfiguration(setup);
    // The broadcast is still enabled at this point, so the empty destination comes from the
    // pending disconnect and not from the broadcast state.
    EXPECT_FALSE(store->binding()->liveDestination());
    EXPECT_FALSE(store->binding()->sessionConnected());
}

TEST_F(SessionTest, ActiveConfigurationIsTheSavedSetupWithTheActiveId)
{
    SavedState state;
    state.configurations = {RaceConfiguration{.id = id(1), .name = u"One"_s}, RaceConfiguration{.id = id(2), .name = u"Two"_s}};
    writeState(state);
    EXPECT_FALSE(make()->setups()->activeConfiguration());
    state.activeConfigurationId = id(2);
    writeState(state);
    EXPECT_EQ(make()->setups()->activeConfiguration()->name, u"Two"_s);
    // An active id that matches no saved setup gives no active setup, the same as having no id,
    // and does not fall back to another one in the list.
    state.activeConfigurationId = id(3);
    writeState(state);
    EXPECT_FALSE(make()->setups()->activeConfiguration());
}

TEST_F(SessionTest, SnapshotCapturesTheCurrentSetup)
{
    SavedState state;
    state.sessionKind = SessionKind::localEvent;
    state.workoutQueue = QList<Workout>{Workout::presets().at(1)};
    state.warmupWorkout = Workout::presets().at(2);
    state.warmupTimeLimitSeconds = 240;
    state.ergs = {samples::erg(1), demoErg(2)};
    state.teams = {samples::crew(1)};
    state.paceErgs = {samples::paceBoat(1)};
    state.raceSelection = QList<QUuid>{id(1)};
    // No saved setup has this id. The snapshot takes it over all the same, since it uses the
    // active id without needing a listed setup behind it.
    state.activeConfigurationId = id(300);
    writeState(state);
    auto store = make();
    // Set after the state was loaded, so the snapshot must read the workout from the running store
    // and not from what was written.
    store->setWorkout(Workout::presets().at(3));

    const RaceConfiguration snapshot = store->setups()->configurationSnapshot(u"Heat 1"_s);
    EXPECT_EQ(snapshot.workoutQueue, state.workoutQueue);
    EXPECT_EQ(snapshot.warmupWorkout, state.warmupWorkout);
    EXPECT_EQ(snapshot.warmupTimeLimitSeconds, 240);
    EXPECT_EQ(snapshot.sessionKind, SessionKind::localEvent);
    // The state has no fundraising and no donation link. The snapshot fills in plain defaults
    // instead of leaving them unset.
    EXPECT_EQ(snapshot.fundraising, (Fundraising{.pledged = 0, .currency = u"USD"_s, .goalMetres = 0}));
    EXPECT_EQ(snapshot.donationUrl, QString());
    EXPECT_EQ(snapshot.id, id(300));
    EXPECT_EQ(snapshot.name, u"Heat 1"_s);
    EXPECT_EQ(snapshot.workout, Workout::presets().at(3));
    EXPECT_EQ(snapshot.ergs, state.ergs);
    EXPECT_EQ(snapshot.teams, state.teams);
    EXPECT_EQ(snapshot.paceErgs, state.paceErgs);
    EXPECT_EQ(snapshot.selected, ErgIds{id(1)});
    EXPECT_FALSE(snapshot.demoMode);
}

TEST_F(SessionTest, SnapshotWithoutActiveSetupGetsAFreshIdAndTheDerivedKind)
{
    // No session state is written, so the kind cannot come from there; the event kind expected
    // below follows from the broadcast's event.
    writeBroadcastState(enabledBroadcast());
    auto store = make();
    const RaceConfiguration first = store->setups()->configurationSnapshot(u"A"_s);
    const RaceConfiguration second = store->setups()->configurationSnapshot(u"A"_s);
    EXPECT_FALSE(first.id.isNull());
    // The same name is used twice, yet the ids differ: without an active setup, a snapshot gets a
    // new identity on each call.
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(first.sessionKind, SessionKind::event);
}

// ---------------------------------------------------------------------------------------------
// Against the live service: a connected event

class ConnectedSessionTest : public SessionTest
{
protected:
    static inline const QString kEvent = QStringLiteral("6F1C2A4E-8D3B-4C5A-9E7F-0A1B2C3D4E5F");
    static inline const QString kKey = QStringLiteral("publisher-key-123");
    FakeLiveService service;

    // The service has to know the event and its key before a test connects, and the code built
    // below must carry the same pair.
    ConnectedSessionTest() { service.addEvent(kEvent, kKey, FakeLiveService::settings(u"Spring Regatta"_s)); }

    // Packs the server, event and key of the fake service into the encoded form that the
    // broadcast's connect call takes.
    [[nodiscard]] QString code() const
    {
        ConnectionCode c;
        c.server = service.server();
        c.eventId = kEvent;
        c.key = kKey;
        c.eventName = u"Spring Regatta"_s;
        c.club = u"LRC"_s;
        return encodeConnectionCode(c);
    }

    // Starts the connection and spins until the task is done, as its result can be read only then.
    // A failed ASSERT leaves just this helper and not the calling test, so a caller should assert
    // the connection itself before relying on it.
    void connect(SessionStore &store)
    {
        TaskProbe<Result<void>> probe(store.broadcast().connect(code()));
        ASSERT_TRUE(spinUntil([&] { return probe.done(); }));
        ASSERT_TRUE(probe.result().ok()) << probe.result().error().toStdString();
    }
};

TEST_F(ConnectedSessionTest, SessionIsConnectedWhenBoundToTheBroadcastsConnectedEvent)
{
    SavedState state;
    state.sessionKind = SessionKind::event;
    writeState(state);
    auto store = make();
    // An event session asks for a connection before there is one; the same question turns false
    // once the session is connected.
    EXPECT_TRUE(store->binding()->requiresLiveConnection());
    connect(*store);
    ASSERT_TRUE(store->broadcast().connected());
    // Nothing in the test sets the binding, so connecting must have given the session the
    // broadcast's own destination.
    EXPECT_EQ(store->binding()->liveDestination(), store->binding()->broadcastDestination());
    EXPECT_TRUE(store->binding()->sessionConnected());
    EXPECT_FALSE(store->binding()->requiresLiveConnection());

    // Bound to another event: not this session's connection.
    editState(*store, [](SavedState &s) { s.liveBinding = u"https://other.example.org/x"_s; });
    // The broadcast is left connected. What changed is the binding, so the session goes back to
    // needing a connection of its own.
    EXPECT_FALSE(store->binding()->sessionConnected());
    EXPECT_TRUE(store->binding()->requiresLiveConnection());
}

TEST_F(ConnectedSessionTest, SettingsDoNotMatchWhileTheBroadcastConnects)
{
    // With no connection under way there is nothing to disagree with, so the settings count as
    // matching.
    auto store = make();
    EXPECT_TRUE(store->binding()->eventSettingsMatch());
    // Holds back one settings request, which keeps the connection half-made for as long as the
    // checks need.
    service.setFault(FakeLiveService::Endpoint::Settings, FakeLiveService::Fault::stall(), 1);
    TaskProbe<Result<void>> probe(store->broadcast().connect(code()));
    // Waiting for the request to arrive makes the next checks dependable: by then the connection
    // has begun and cannot finish.
    ASSERT_TRUE(spinUntil([&] { return service.stalledCount() == 1; }));
    EXPECT_TRUE(store->broadcast().connecting());
    EXPECT_FALSE(store->binding()->eventSettingsMatch());
    EXPECT_FALSE(store->readiness()->canStart());
}
