/*
 * Drives a session store built on a manual clock, simulated monitors and a test folder, and
 * compares what it holds in memory with what lies on disk. State files, broadcast state and
 * connected monitors have to be in place before the store is made, because construction reads the
 * file, picks up the broadcast's event and takes over the readings already there. After that a
 * test acts through the store's parts, such as roster, monitors or sandbox, calls save() and reads
 * the file back. The file is read straight after save(), so the tests count on the write being
 * finished when that call returns.
 */
#include "sessiontesting.h"

#include "session/savedsetups.h"
#include "session/sessionbinding.h"
#include "session/sessionmonitors.h"
#include "session/sessionreadiness.h"
#include "session/sessionresults.h"
#include "session/sessionroster.h"
#include "session/sessionrun.h"
#include "session/sessionwarmup.h"
#include "session/setupsandbox.h"
#include "session/statefilereadahead.h"
#include "support/pipewatch.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

using samples::id;

// Every field of the document set to something other than its default, the ones only other
// subsystems write included. The selection is sorted and the kind is no group workout, so the
// store writes back exactly what it read.
SavedState fullState()
{
    SavedState s;
    s.completedWorkoutCount = 2;
    s.workoutSequenceComplete = false;
    s.workoutQueue = QList<Workout>{Workout::presets().at(1), Workout::presets().at(2)};
    s.previousWorkouts = QList<Workout>{Workout::presets().at(3)};
    s.warmupWorkout = Workout{.name = u"Warm-up"_s, .unit = WorkUnit::seconds, .amount = 300};
    s.warmupTimeLimitSeconds = 420;
    // The address is the server followed by the event id, the same two parts that the history
    // entry below keeps separately as liveServer and liveEventId.
    s.liveBinding = u"https://live.example.org/evt-42"_s;
    s.resumeSession = true;
    s.sessionKind = SessionKind::localEvent;
    s.eventReadOnly = false;
    s.fundraisingLocalMetres = 12345.5;
    s.fundraising = Fundraising{.pledged = 99.99, .currency = u"GBP"_s, .goalMetres = 100000};
    s.donationUrl = u"https://give.example.org"_s;
    s.configurations = {samples::fullConfiguration(), RaceConfiguration{.id = id(301), .name = u"Heat 2"_s}};
    s.activeConfigurationId = id(300);
    s.previousConfiguration = RaceConfiguration{.id = id(302), .name = u"Before"_s, .demoMode = true};
    s.ergs = {samples::erg(1), samples::erg(2, id(101)), demoErg(3)};
    s.ergs[0].nickname = u"Grace"_s;
    s.ergs[0].club = u"LRC"_s;
    s.teams = {samples::crew(1)};
    // The trace ends at 402.5 seconds and 2000 metres, the same figures as the row's own totals,
    // so the row agrees with itself.
    ResultRow row{.id = id(1), .name = u"Erg 1"_s, .metres = 2000, .seconds = 402.5, .finishSeconds = 402.5,
                  .averageRate = 29.5, .trace = ReplayTrace({{0, 0}, {200.25, 1001.5}, {402.5, 2000}}),
                  .consistency = ConsistencyScore{.weightedTotal = 9000, .seconds = 100}, .isStrokeSeat = true};
    // The date carries an eighth of a second, which a double holds exactly. A writer that cut
    // dates to whole seconds would therefore show up when the documents are compared.
    s.history = {SessionResult{.id = id(400), .date = 786'000'000.125, .workout = Workout(), .isDemo = true,
                               .rows = {row}, .certifiedAt = 786'000'100, .liveEventId = u"evt-42"_s,
                               .liveServer = u"https://live.example.org"_s}};
    s.workouts = {Workout::presets().at(4)};
    s.selectedWorkout = Workout::presets().at(3);
    s.paceErgs = {samples::paceBoat(1, true, 30)};
    s.autoOrder = false;
    // A team's key in the room order is the prefix and the team's id in upper case without braces;
    // the keys are plain text, so this spelling has to survive the round trip as it is.
    s.roomOrder = {u"team:"_s + id(101).toString(QUuid::WithoutBraces).toUpper(), u"pace:X"_s};
    s.teamOrder = {id(101)};
    // The reverse of the order in which the ergs are listed, so an order rebuilt from the roster
    // could not pass for the saved one.
    s.ergOrder = {id(2), id(1)};
    s.demoMode = false;
    s.raceTeamMode = true;
    QList<QUuid> selection{id(2), id(1)};
    // The store holds the selection as a set, which does not remember this list's order. Sorting
    // by the ids' own comparison avoids assuming that id(1) comes before id(2).
    std::sort(selection.begin(), selection.end());
    s.raceSelection = selection;
    return s;
}

// Documents are compared as encoded bytes, which takes in each field the encoder writes without
// naming it here. value() presumes that the encoding succeeded.
QByteArray encoded(const SavedState &s)
{
    return json::encode(s).value();
}

// Returns bare file names sorted by name, so callers put the folder back with paths.file(). Only
// regular files count, and a missing folder gives an empty list.
QStringList unreadableCopies(const QString &folder)
{
    return QDir(folder).entryList({u"state.json.unreadable-*"_s}, QDir::Files, QDir::Name);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction

TEST_F(SessionTest, NewStoreWithoutStateFileStartsFromTheDefaults)
{
    auto store = make();
    EXPECT_FALSE(store->demoMode());
    EXPECT_FALSE(store->teamView());
    EXPECT_EQ(store->phase(), Phase::ready);
    EXPECT_EQ(store->preparationStage(), EventStage::preEvent);
    EXPECT_EQ(store->warmup()->remaining(), 300.0);
    EXPECT_EQ(store->demoSpeed(), 10.0);
    // Without a saved kind or live connection the session is a group workout, whose workout
    // names are made unique.
    EXPECT_EQ(store->sessionKind(), SessionKind::groupWorkout);
    // The expected name goes through the same function as the store's, so the test does not depend
    // on what that function does to a list of one.
    EXPECT_EQ(store->workout(), Workout::uniquelyNamed({SavedState().selectedWorkout}).first());
    EXPECT_TRUE(store->selected().isEmpty());
    EXPECT_FALSE(store->error());
    EXPECT_FALSE(store->results()->latest());
    EXPECT_EQ(store->run()->countdown(), 0);
    EXPECT_FALSE(store->run()->showGo());
    EXPECT_FALSE(store->sandbox()->editing());
    EXPECT_FALSE(store->results()->certifying());
    // The manual clock has not moved since the store was made, which is why these times can be
    // compared exactly.
    EXPECT_EQ(store->run()->rowingRun().countdownEnd(), clock.now());
    EXPECT_EQ(store->run()->rowingRun().sessionStart(), clock.now());
    // The idle run counts as a demo run although the store itself is not in demo mode; the two
    // flags are separate.
    EXPECT_TRUE(store->run()->rowingRun().isDemo());
    // Construction writes nothing of its own.
    EXPECT_FALSE(QFileInfo::exists(stateFile()));
}

TEST_F(SessionTest, ConstructionRestoresWorkoutModesAndSelectionFromTheStateFile)
{
    SavedState state;
    // A local event keeps workout names as saved. Left unset, the kind would become a group
    // workout, and the name compared below might then be changed to make it unique.
    state.sessionKind = SessionKind::localEvent;
    state.ergs = {samples::erg(1), samples::erg(2), demoErg(3)};
    state.selectedWorkout = Workout::presets().at(2);
    state.demoMode = false;
    state.raceTeamMode = true;
    state.raceSelection = QList<QUuid>{id(2)};
    state.fundraisingLocalMetres = 512;
    writeState(state);

    auto store = make();
    EXPECT_EQ(store->workout(), Workout::presets().at(2));
    EXPECT_FALSE(store->demoMode());
    EXPECT_TRUE(store->teamView());
    EXPECT_EQ(store->selected(), ErgIds{id(2)});
    EXPECT_EQ(store->saved().ergs, state.ergs);
    EXPECT_EQ(store->saved().fundraisingLocalMetres, 512);
}

// The selection is left unset here, which differs from an empty list: unset makes the store select
// the ergs that suit the mode. With ergs 1 and 2 real and 3 a demo erg, demo mode gives {3}, while
// real mode and an unset mode both give {1, 2}.
TEST_F(SessionTest, AbsentSelectionSelectsEveryErgOfTheCurrentMode)
{
    struct Case
    {
        const char *name;
        std::optional<bool> demoMode;
        ErgIds selected;
    };
    const Case cases[] = {
        {"mode absent: the real ergs", std::nullopt, {id(1), id(2)}},
        {"real mode", false, {id(1), id(2)}},
        {"demo mode: the demo ergs", true, {id(3)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SavedState state;
        state.ergs = {samples::erg(1), samples::erg(2), demoErg(3)};
        state.demoMode = c.demoMode;
        writeState(state);
        auto store = make();
        EXPECT_EQ(store->demoMode(), c.demoMode.value_or(false));
        EXPECT_EQ(store->selected(), c.selected);
    }
}

TEST_F(SessionTest, PresentButEmptySelectionStaysEmpty)
{
    SavedState state;
    state.ergs = {samples::erg(1), samples::erg(2)};
    // An optional that holds an empty list means that nothing was chosen. Two real ergs are
    // present, so treating this like an unset selection would select both and fail the test.
    state.raceSelection = QList<QUuid>{};
    writeState(state);
    EXPECT_TRUE(make()->selected().isEmpty());
}

TEST_F(SessionTest, BroadcastStateFileSitsBesideTheDefaultStateFile)
{
    auto store = make();
    EXPECT_EQ(store->storageFile(), stateFile());
    // The whole list is compared, so a second broadcast made for another path would fail the test
    // as well.
    EXPECT_EQ(broadcastFiles, QStringList{defaultBroadcastFile()});
}

TEST_F(SessionTest, WindowWithItsOwnStateFileKeepsItsBroadcastStateBesideIt)
{
    QTemporaryDir elsewhere;
    const QString file = elsewhere.path() + u"/window-1234.json"_s;
    auto store = make(file);
    EXPECT_EQ(store->storageFile(), file);
    // The broadcast's name is the window's own file name with a prefix, in the same folder:
    // window-1234.json gives broadcast-window-1234.json. Windows with differently named files in
    // one folder thus keep separate broadcast states.
    EXPECT_EQ(broadcastFiles, QStringList{elsewhere.path() + u"/broadcast-window-1234.json"_s});
}

TEST_F(SessionTest, GivenBroadcastIsUsedAsItIs)
{
    auto c = collaborators();
    c.broadcast = std::make_unique<OarfestBroadcast>(paths.file(u"mine.json"_s), clock, preferences, broadcastServices());
    // The address is noted before the collaborators are moved into the store, which then owns the
    // broadcast. Comparing addresses shows that the store kept this very object instead of making
    // one like it.
    OarfestBroadcast *given = c.broadcast.get();
    SessionStore store(*bluetooth, clock, preferences, std::nullopt, MonitorConnection::onRequest, std::move(c));
    EXPECT_EQ(&store.broadcast(), given);
    EXPECT_TRUE(broadcastFiles.isEmpty());
}

TEST_F(SessionTest, ConstructionCreatesOnlyTheDefaultFolder)
{
    // With the default folder gone, its presence after construction can only be the store's doing.
    // The window's own folder is missing too and has to stay missing until the first save.
    QDir(paths.root()).removeRecursively();
    QTemporaryDir elsewhere;
    const QString missingFolder = elsewhere.path() + u"/not-there"_s;
    auto store = make(missingFolder + u"/window.json"_s);
    EXPECT_TRUE(QFileInfo(paths.root()).isDir());
    EXPECT_FALSE(QFileInfo::exists(missingFolder));

    // The first save writes the file, folder and all.
    store->save();
    EXPECT_FALSE(store->error());
    EXPECT_TRUE(QFileInfo(missingFolder + u"/window.json"_s).isFile());
}

TEST_F(SessionTest, BroadcastsCurrentEventBecomesTheBindingInMemoryOnly)
{
    // The broadcast state has to be written first, because the binding is taken from it during
    // construction.
    writeBroadcastState(enabledBroadcast());
    auto store = make();
    // No kind was saved, so it follows from the binding: with a live event the session is an
    // event, where without one it would be a group workout.
    EXPECT_EQ(store->sessionKind(), SessionKind::event);
    EXPECT_EQ(store->saved().liveBinding, u"https://live.example.org/evt-42"_s);
    EXPECT_FALSE(QFileInfo::exists(stateFile()));

    store->save();
    EXPECT_EQ(readState().liveBinding, u"https://live.example.org/evt-42"_s);
}

TEST_F(SessionTest, SavedBindingIsKeptWhateverTheBroadcastHolds)
{
    // The broadcast names evt-42 and the state file evt-7. The binding is taken from the broadcast
    // only when the document has none of its own.
    writeBroadcastState(enabledBroadcast());
    SavedState state;
    state.liveBinding = u"https://other.example.org/evt-7"_s;
    writeState(state);
    EXPECT_EQ(make()->saved().liveBinding, u"https://other.example.org/evt-7"_s);
}

// ---------------------------------------------------------------------------------------------
// Automatic connection

TEST_F(SessionTest, AutomaticConnectionFollowsFlagModeAndKind)
{
    struct Case
    {
        const char *name;
        MonitorConnection connection;
        bool demoMode;
        SessionKind kind;
        bool scans;
        bool connectsSelected;
        bool connectsUnselected;
    };
    const Case cases[] = {
        {"event: every erg but the placeholder", MonitorConnection::automatic, false, SessionKind::event, true, true, true},
        {"local event: the selected ones", MonitorConnection::automatic, false, SessionKind::localEvent, true, true, false},
        {"group workout: the selected ones", MonitorConnection::automatic, false, SessionKind::groupWorkout, true, true, false},
        {"demo mode: nothing", MonitorConnection::automatic, true, SessionKind::event, false, false, false},
        {"automatic connection off: nothing", MonitorConnection::onRequest, false, SessionKind::event, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own clock, room and Bluetooth store, so a link made in one case
        // cannot count in the next. They are declared in order of dependence: the session store
        // goes first at the end of the case, then the Bluetooth store, the room and the clock it
        // refers to.
        ManualClock caseClock;
        SimulatedPM5Room caseRoom(caseClock);
        BluetoothStore caseBluetooth(caseClock, caseRoom.factory());
        SimulatedPM5 &chosen = caseRoom.addMonitor(u"PM5 1"_s);
        SimulatedPM5 &other = caseRoom.addMonitor(u"PM5 2"_s);
        SimulatedPM5 &placeholder = caseRoom.addMonitor(u"PM5 3"_s);
        for (SimulatedPM5 *m : {&chosen, &other, &placeholder})
            m->retrievable = true;

        SavedState state;
        state.sessionKind = c.kind;
        state.demoMode = c.demoMode;
        state.ergs = {ergFor(chosen, u"A"_s), ergFor(other, u"B"_s), ergFor(placeholder, u"C"_s)};
        state.ergs[2].isPlaceholder = true;
        // The ergs are made to suit the mode of the case. In demo mode the store then has ergs it
        // could use, and the absence of connections comes from the mode and not from an empty
        // roster.
        for (Erg &erg : state.ergs)
            erg.isDemo = c.demoMode;
        // The placeholder is selected along with the chosen erg, so that it stays unconnected
        // because it is a placeholder and not because it was left out of the selection.
        state.raceSelection = QList<QUuid>{chosen.id, placeholder.id};
        writeState(state);

        SessionStore store(caseBluetooth, caseClock, preferences, std::nullopt, c.connection, collaborators());
        caseRoom.settle();
        // Where nothing is to be connected, not even a central is created, so the pointer tested
        // next is null in those cases.
        EXPECT_EQ(caseRoom.centralCount(), c.scans ? 1 : 0);
        if (caseRoom.central()) {
            EXPECT_EQ(caseRoom.central()->scanStarts() > 0, c.scans);
        }
        EXPECT_EQ(caseBluetooth.isConnected(chosen.id), c.connectsSelected);
        EXPECT_EQ(caseBluetooth.isConnected(other.id), c.connectsUnselected);
        // This asks for more than being unconnected: the Bluetooth store must have no entry at all
        // for the placeholder, not even one for an attempt.
        EXPECT_FALSE(caseBluetooth.connection().contains(placeholder.id));
    }
}

// ---------------------------------------------------------------------------------------------
// Subscriptions

TEST_F(SessionTest, MirrorsMonitorReadingsAtOnceAndOnEveryChange)
{
    SimulatedPM5 &monitor = connectedMonitor(u"PM5 1"_s);
    monitor.distance = 120;
    // This reading arrives before the store exists, so no signal will announce it later; the store
    // has to copy the readings it finds when it is made.
    report(monitor);
    ASSERT_TRUE(bluetooth->metrics().contains(monitor.id));

    auto store = make();
    EXPECT_EQ(store->monitors()->current(), bluetooth->metrics());

    QSignalSpy reported(store->monitors(), &SessionMonitors::reported);
    // The clock moves on so that the second report is a new reading at a new instant.
    clock.advance(1);
    monitor.distance = 150;
    report(monitor);
    EXPECT_GE(reported.count(), 1);
    EXPECT_EQ(store->monitors()->current().value(monitor.id).distance, 150);
    EXPECT_EQ(store->monitors()->current(), bluetooth->metrics());
}

TEST_F(SessionTest, AReportChangesCurrentOnceAndARepeatedReadingNotAtAll)
{
    SimulatedPM5 &first = connectedMonitor(u"PM5 1"_s);
    SimulatedPM5 &second = connectedMonitor(u"PM5 2"_s);
    report(first);
    report(second);
    auto store = make();

    // The spy is created after the store has taken over the first readings, so it counts only what
    // the following reports cause.
    QSignalSpy reported(store->monitors(), &SessionMonitors::reported);
    clock.advance(1);
    first.distance = 150;
    report(first);
    // Exactly one signal is expected for one monitor's report, although two monitors have
    // readings; the unchanged one must not cause a second.
    EXPECT_EQ(reported.count(), 1);
    EXPECT_EQ(store->monitors()->current(), bluetooth->metrics());

    reported.clear();
    report(first); // the same reading at the same instant
    EXPECT_EQ(reported.count(), 0);
}

TEST_F(SessionTest, AfterCurrentIsResetTheNextReportBringsBackEveryMonitor)
{
    SimulatedPM5 &first = connectedMonitor(u"PM5 1"_s);
    SimulatedPM5 &second = connectedMonitor(u"PM5 2"_s);
    report(first);
    report(second);
    auto store = make();
    store->setups()->newConfiguration(); // a fresh setup forgets the readings
    ASSERT_TRUE(store->monitors()->current().isEmpty());

    clock.advance(1);
    // Only the first monitor reports, yet the second has to come back too. A store that merged in
    // just the reported monitor would leave the second out until it next spoke.
    report(first);
    EXPECT_EQ(store->monitors()->current(), bluetooth->metrics());
    EXPECT_TRUE(store->monitors()->current().contains(second.id));
}

TEST_F(SessionTest, DemoModeNeverTakesTheMonitorsReadings)
{
    SimulatedPM5 &monitor = connectedMonitor(u"PM5 1"_s);
    report(monitor);
    SavedState state;
    state.demoMode = true;
    writeState(state);

    auto store = make();
    // Checked twice because readings can come in by two ways: copied while the store is being
    // made, and passed on with a later report.
    EXPECT_TRUE(store->monitors()->current().isEmpty());
    report(monitor);
    EXPECT_TRUE(store->monitors()->current().isEmpty());
}

// A ready check run to its end on the session's monitors, which load the workout and answer.
static void checkReadiness(SessionStore &store, SimulatedPM5Room &room, ManualClock &clock)
{
    TaskProbe<void> check(store.monitors()->sendWorkout());
    // The check makes progress only as the clock moves, here in steps of 0.05 seconds up to a
    // limit of 60. At each step the room settles and posted events are delivered, so that the
    // monitors' answers reach the waiting task. A failed ASSERT leaves only this function; the
    // calling test goes on to its own checks.
    ASSERT_TRUE(runClockUntil(clock, [&] { return check.done(); }, 0.05, 60, [&] {
        room.settle();
        QCoreApplication::sendPostedEvents();
    }));
    ASSERT_TRUE(store.readiness()->readinessMatchesSetup());
}

TEST_F(SessionTest, LostConnectionWithdrawsOverridesAndLoadedWorkouts)
{
    SimulatedPM5 &lost = connectedMonitor(u"PM5 1"_s);
    SimulatedPM5 &kept = connectedMonitor(u"PM5 2"_s);
    SavedState state;
    state.sessionKind = SessionKind::localEvent;
    state.ergs = {ergFor(lost, u"A"_s), ergFor(kept, u"B"_s)};
    writeState(state);
    auto store = make();
    checkReadiness(*store, room, clock);
    // The workout must have been acknowledged before the link drops, otherwise the later change to
    // a lost connection would not show that a loaded workout was withdrawn.
    ASSERT_EQ(store->monitors()->programming().value(lost.id), loading(Loading::acknowledged));
    // Both report live metres and are declared ready by hand.
    report(lost);
    report(kept);
    store->monitors()->overrideWorkout(lost.id, Toggle::on);
    store->monitors()->overrideWorkout(kept.id, Toggle::on);
    ASSERT_EQ(store->monitors()->readinessOverrides(), (ErgIds{lost.id, kept.id}));
    // Taken after the overrides are set, so that anything they caused to be written is already in
    // it and a difference later could only come from the lost link.
    const QByteArray written = readFile(stateFile());

    lost.dropLink();
    room.settle();
    ASSERT_FALSE(bluetooth->isConnected(lost.id));

    // Only the lost monitor's override goes. The other one stays, and its workout stays
    // acknowledged, so one lost link does not undo the readiness of the whole room.
    EXPECT_EQ(store->monitors()->readinessOverrides(), ErgIds{kept.id});
    EXPECT_EQ(store->monitors()->programming().value(lost.id), loading(Loading::lostConnection));
    EXPECT_EQ(store->monitors()->programming().value(kept.id), loading(Loading::acknowledged));
    EXPECT_EQ(readFile(stateFile()), written); // nothing is saved
}

TEST_F(SessionTest, LostLinkOfAMonitorLeavesTheOverridesOfDemoErgs)
{
    SimulatedPM5 &monitor = connectedMonitor(u"PM5 1"_s);
    SavedState state;
    state.sessionKind = SessionKind::localEvent;
    // The connected monitor belongs to a real erg while the session runs in demo mode, so its link
    // can drop without being part of what is rowed.
    state.demoMode = true;
    state.ergs = {demoErg(1), ergFor(monitor, u"A"_s)};
    writeState(state);
    auto store = make();
    checkReadiness(*store, room, clock);
    store->monitors()->overrideWorkout(id(1), Toggle::on); // a demo erg always has live metres
    ASSERT_EQ(store->monitors()->readinessOverrides(), ErgIds{id(1)});

    monitor.dropLink();
    room.settle();
    // A demo erg never has a link. Clearing overrides by asking who is unconnected would take this
    // one away as well, so only the monitor whose link was lost may be affected.
    EXPECT_EQ(store->monitors()->readinessOverrides(), ErgIds{id(1)});
}

TEST_F(SessionTest, ReleasedStoreIsNoLongerReachedByTheBluetoothStore)
{
    SimulatedPM5 &monitor = connectedMonitor(u"PM5 1"_s);
    // The connections of the Bluetooth store's signals, as Qt lists them: under "SIGNALS OUT",
    // each signal followed by one line for each of its connections.
    const auto connections = [&] {
        // A message handler is a plain function pointer, so the lambda given to Qt cannot capture
        // anything. A static list can be used without capture, but it outlives the call and has to
        // be cleared each time.
        static QStringList lines;
        lines.clear();
        // While this handler is installed every Qt message goes into the list and none is printed.
        // The previous handler is put back right after the dump so that later messages are handled
        // as usual.
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &message) { lines.append(message.split(u'\n')); });
        bluetooth->dumpObjectInfo();
        qInstallMessageHandler(previous);
        qsizetype count = 0;
        bool out = false;
        for (const QString &line : std::as_const(lines)) {
            const QString text = line.trimmed();
            // Each heading that begins with SIGNALS switches counting on or off, so the incoming
            // connections listed after the outgoing ones are not counted. Qt prints a connection
            // to a function or functor as a line beginning with an angle bracket, and <None> for
            // an empty list.
            if (text.startsWith(u"SIGNALS"_s))
                out = text == u"SIGNALS OUT"_s;
            else if (out && text.startsWith(u"<"_s) && text != u"<None>"_s)
                ++count;
        }
        return count;
    };
    // Others may be listening to the Bluetooth store already, so the count is compared with this
    // starting value and not with zero.
    const qsizetype before = connections();
    auto store = make();
    // This also shows that the counting works: if it found no connections at all, the comparison
    // after the release would hold without proving anything.
    ASSERT_GT(connections(), before); // the store listens while it lives
    store.reset();
    EXPECT_EQ(connections(), before);

    // The readings and the lost link still arrive and are published, to nobody.
    QSignalSpy metrics(bluetooth.get(), &BluetoothStore::metricsChanged);
    QSignalSpy links(bluetooth.get(), &BluetoothStore::connectionChanged);
    monitor.distance = 10;
    report(monitor);
    monitor.dropLink();
    room.settle();
    EXPECT_GT(metrics.count(), 0);
    EXPECT_GT(links.count(), 0);
}

// ---------------------------------------------------------------------------------------------
// save()

TEST_F(SessionTest, SaveKeepsEveryFieldOfTheDocument)
{
    const SavedState original = fullState();
    writeState(original);
    auto store = make();
    // The document has by now gone from the file into the store and its parts; saving gathers it
    // up again, so a field dropped on either way would differ in the comparison.
    store->save();
    EXPECT_FALSE(store->error());
    EXPECT_EQ(encoded(readState()), encoded(original));
}

TEST_F(SessionTest, SaveCopiesWorkoutModesAndSelectionIntoTheDocument)
{
    SavedState state;
    state.sessionKind = SessionKind::localEvent;
    state.ergs = {samples::erg(1), samples::erg(2), samples::erg(3)};
    writeState(state);
    auto store = make();
    store->roster()->setMode(RosterMode::demo); // saves the demo roster and mode at once
    store->setWorkout(Workout::presets().at(1));
    // These ids belong to the real ergs of the file although the mode is now demo. The selection
    // is written as given and is not filtered by mode.
    store->setSelected({id(3), id(1)});

    // Created after the change of mode, which has already saved once, so that only the save below
    // is counted.
    QSignalSpy savedChanged(store.get(), &SessionStore::setupChanged);
    store->save();
    // The workout and the selection both differ from the document, yet its observers hear of a
    // single change.
    EXPECT_EQ(savedChanged.count(), 1);
    const SavedState written = readState();
    EXPECT_EQ(written.selectedWorkout, Workout::presets().at(1));
    EXPECT_EQ(written.demoMode, true);
    EXPECT_EQ(written.raceTeamMode, false);
    ASSERT_TRUE(written.raceSelection);
    // Compared as sets, since the order of the ids in the file is not what this test is about.
    EXPECT_EQ(ErgIds(written.raceSelection->cbegin(), written.raceSelection->cend()), (ErgIds{id(1), id(3)}));
    EXPECT_EQ(store->saved().selectedWorkout, Workout::presets().at(1));

    // Saving again with nothing to copy leaves the document's observers alone.
    store->save();
    EXPECT_EQ(savedChanged.count(), 1);
}

TEST_F(SessionTest, SaveWritesNothingWhileSetupEditingIsOpen)
{
    auto store = make();
    store->sandbox()->begin();
    ASSERT_TRUE(store->sandbox()->editing());
    store->setWorkout(Workout::presets().at(1));
    store->save();
    EXPECT_FALSE(QFileInfo::exists(stateFile()));
    // The document in memory is left alone as well as the file. The new workout lives only in the
    // store itself while editing is open.
    EXPECT_EQ(store->saved().selectedWorkout, SavedState().selectedWorkout);
}

TEST_F(SessionTest, SaveStillNormalisesGroupWorkoutNamesWhileSetupEditingIsOpen)
{
    SavedState state;
    state.sessionKind = SessionKind::groupWorkout;
    writeState(state);
    auto store = make();
    store->sandbox()->begin();
    ASSERT_TRUE(store->sandbox()->editing());
    const Workout untitled{.name = u"Piece"_s, .unit = WorkUnit::seconds, .amount = 600};
    store->setWorkout(untitled);
    store->save();
    // Renaming is not skipped along with the writing: the store's current workout gets its unique
    // name, while the document below still holds the default one.
    const QList<Workout> expected = Workout::uniquelyNamed({untitled});
    EXPECT_EQ(store->workout(), expected.first());
    EXPECT_EQ(store->saved().selectedWorkout, SavedState().selectedWorkout);
}

TEST_F(SessionTest, SuccessfulSaveLeavesAnEarlierErrorAsItWas)
{
    auto store = make();
    // This error has nothing to do with saving. A save that goes well must not clear it, because
    // the reason for it still stands.
    store->setError(u"Connect this event to Keelwise Live first."_s);
    store->save();
    EXPECT_EQ(store->error(), u"Connect this event to Keelwise Live first."_s);
    EXPECT_TRUE(QFileInfo::exists(stateFile()));
}

TEST_F(SessionTest, SaveThatCannotWriteReportsTheReason)
{
    auto store = make();
    // A folder where the file should be: the new file cannot replace it.
    ASSERT_TRUE(QDir().mkpath(stateFile()));
    // The failure is known when this call returns, so the error can be read without first
    // delivering posted events.
    store->save();
    ASSERT_TRUE(store->error());
    // Only the beginning is checked, because the rest of the message gives the reason for the
    // failure.
    EXPECT_TRUE(store->error()->startsWith(u"Could not save changes: "_s));
}

// ---------------------------------------------------------------------------------------------
// Unreadable state file

TEST_F(SessionTest, UnreadableStateFileIsKeptAsideAndTheSessionStartsFresh)
{
    struct Case
    {
        const char *name;
        QByteArray content;
    };
    // The three contents fail in different ways: cut off in the middle, well formed but with a
    // number where a list belongs, and no bytes at all. An empty file counts as unreadable, unlike
    // a missing one, which leaves no copy.
    const Case cases[] = {
        {"not JSON", QByteArrayLiteral("{\"ergs\": [ {\"id\": ")},
        {"a key of the wrong type", QByteArrayLiteral("{\"ergs\": 5, \"history\": []}")},
        {"an empty file", QByteArray()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Copies from the previous case are removed, so that the single copy expected below is the
        // one made by this case.
        for (const QString &old : unreadableCopies(paths.root()))
            QFile::remove(paths.file(old));
        writeFile(stateFile(), c.content);

        auto store = make();
        EXPECT_TRUE(store->saved().ergs.isEmpty());
        EXPECT_TRUE(store->saved().history.isEmpty());
        EXPECT_FALSE(store->error());

        const QStringList copies = unreadableCopies(paths.root());
        ASSERT_EQ(copies.size(), 1);
        EXPECT_EQ(readFile(paths.file(copies.first())), c.content);
        // The year in the name comes from the manual clock, so the copy is stamped with the
        // session's time and not the computer's.
        EXPECT_TRUE(copies.first().startsWith(u"state.json.unreadable-2023"_s)) << copies.first().toStdString();

        // The first save writes a new file and leaves the kept one alone.
        store->save();
        EXPECT_FALSE(store->error());
        EXPECT_EQ(readFile(paths.file(copies.first())), c.content);
        EXPECT_EQ(readState().ergs.size(), 0);
    }
}

TEST_F(SessionTest, SecondUnreadableFileInTheSameSecondGetsItsOwnName)
{
    writeFile(stateFile(), QByteArrayLiteral("garbage one"));
    auto first = make();
    writeFile(stateFile(), QByteArrayLiteral("garbage two"));
    // The clock does not move between the two stores, so both copies would get the same time in
    // their names. The second needs a name of its own, or one of the two contents would be lost.
    auto second = make();
    const QStringList copies = unreadableCopies(paths.root());
    ASSERT_EQ(copies.size(), 2);
    QStringList contents;
    for (const QString &copy : copies)
        contents.append(QString::fromUtf8(readFile(paths.file(copy))));
    // Sorting the contents leaves open which copy got which name; it matters only that both texts
    // were kept.
    contents.sort();
    EXPECT_EQ(contents, (QStringList{u"garbage one"_s, u"garbage two"_s}));
}

TEST_F(SessionTest, MissingStateFileIsNoUnreadableFile)
{
    auto store = make();
    // The save creates the first state file. Neither finding no file nor writing a new one may
    // leave a copy behind.
    store->save();
    EXPECT_TRUE(unreadableCopies(paths.root()).isEmpty());
}

TEST_F(SessionTest, StateFileThatIsAPipeIsNeverWaitedOn)
{
    // A named pipe where the state file should be, or a link to one: the session starts fresh
    // at once, and its first save leaves a file that holds the session.
    for (const bool throughLink : {false, true}) {
        SCOPED_TRACE(throughLink ? "a link to a pipe" : "a pipe");
        const QString pipe = throughLink ? paths.file(u"elsewhere"_s) : stateFile();
        // Clears what the previous round left. The second call removes a saved file or link at the
        // state file's path; without a link both paths are the same and it finds nothing more to
        // do.
        QFile::remove(pipe);
        QFile::remove(stateFile());
        PipeWatch watch(pipe);
        ASSERT_TRUE(watch.made());
        if (throughLink) {
            ASSERT_TRUE(QFile::link(pipe, stateFile()));
        }

        auto store = make();
        EXPECT_TRUE(store->saved().ergs.isEmpty());
        // Opening a pipe for reading waits until somebody opens it for writing, which nobody does
        // here. A store that opened it would hang the application at launch, so it has to find out
        // what the path is without opening it.
        EXPECT_FALSE(watch.readerCame()) << "the store opened the pipe and waited for a writer";

        // One erg is added so that the saved file can be told from an empty session when it is
        // read back.
        editState(*store, [](SavedState &s) { s.ergs = {samples::erg(1)}; });
        store->save();
        store.reset();
        // isFile() follows links, so in both rounds it stays false for as long as the path still
        // leads to a pipe.
        ASSERT_TRUE(QFileInfo(stateFile()).isFile()) << "nothing was saved in place of the pipe";
        EXPECT_EQ(readState().ergs.size(), 1);
        EXPECT_TRUE(unreadableCopies(paths.root()).isEmpty());
    }
}

// The history's traces keep their text where the state file's bytes lie, as the system maps the
// file: the results still open whole after the store's own saves have replaced the file, and
// after the file is gone.
TEST_F(SessionTest, TracesReadFromTheStateFileOpenWholeAfterTheFileIsReplaced)
{
    SavedState state;
    QList<ReplayPoint> points;
    // Gives 1201 points, one per second from 0 to 1200, the last at 1200 times 4.25, which is 5100
    // metres. The row takes its distance from that last point.
    for (int second = 0; second <= 1200; ++second)
        points.append({double(second), second * 4.25});
    ResultRow row{.id = samples::erg(1).id, .name = u"Erg 1"_s, .metres = points.last().metres,
                  .seconds = 1200, .trace = ReplayTrace(points)};
    state.history = {SessionResult{.rows = {row}}};
    writeState(state);

    auto store = make();
    ASSERT_EQ(store->saved().history.size(), 1);
    // A copy, since the store is released before the trace is opened. Whatever the trace needs for
    // its text has to stay alive through this copy alone.
    const std::optional<ReplayTrace> trace = store->saved().history.first().rows.first().trace;
    ASSERT_TRUE(trace);
    // Clearing the history keeps the trace out of the new file, so the text opened at the end can
    // only come from the bytes first read.
    editState(*store, [](SavedState &s) { s.history.clear(); });
    store->save();
    store.reset();
    EXPECT_TRUE(readState().history.isEmpty()) << "the file was not replaced";
    ASSERT_TRUE(QFile::remove(stateFile()));

    // Unpacking can fail and then carries an error text, so success is checked before the points
    // are compared with the originals.
    const auto unpacked = trace->unpacked();
    ASSERT_TRUE(unpacked) << unpacked.error().toStdString();
    EXPECT_EQ(unpacked.value(), points);
}

// A reading of the state file started ahead (a launch reads while its window loads) gives the
// store what it would have read itself: the document, a fresh start where there is no file, and
// an unreadable file kept aside before any write. A reading of another file or within another
// bound is left untaken and the store reads its own file.
TEST_F(SessionTest, AStateFileReadAheadGivesTheStoreWhatItsOwnReadWould)
{
    SavedState kept;
    kept.ergs = {samples::erg(1), samples::erg(2)};
    const QByteArray garbage = QByteArrayLiteral("{\"ergs\": [ {\"id\": ");
    enum class File { document, none, unreadable };
    struct Case
    {
        const char *name;
        File file;
        QString readPath;      // empty: the store's own file
        qint64 readBound = 0; // 0: the store's bound
        bool taken;
    };
    // The last two cases differ from the first in one respect each, the path or the bound. A bound
    // of 1024 is refused because it is not the store's own, whatever the size of the file.
    const Case cases[] = {
        {"a document", File::document, {}, 0, true},
        {"no file", File::none, {}, 0, true},
        {"an unreadable file", File::unreadable, {}, 0, true},
        {"another file read ahead", File::document, paths.file(u"elsewhere.json"_s), 0, false},
        {"another bound", File::document, {}, 1024, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &old : unreadableCopies(paths.root()))
            QFile::remove(paths.file(old));
        QFile::remove(stateFile());
        if (c.file == File::document)
            writeState(kept);
        else if (c.file == File::unreadable)
            writeFile(stateFile(), garbage);
        if (!c.readPath.isEmpty())
            writeFile(c.readPath, garbage); // taken, it would start the session fresh

        // Shared, so that the test can still ask whether the reading was taken after the
        // collaborators have been moved into the store.
        auto readAhead = std::make_shared<StateFileReadAhead>(c.readPath.isEmpty() ? stateFile() : c.readPath,
                                                              c.readBound ? c.readBound : SessionStateFile::kMaxBytes);
        SessionStore::Collaborators given = collaborators();
        given.stateFileReadAhead = readAhead;
        auto store = std::make_unique<SessionStore>(*bluetooth, clock, preferences, std::nullopt,
                                                    MonitorConnection::onRequest, std::move(given));
        EXPECT_EQ(readAhead->taken(), c.taken);
        // When the reading is refused the store still ends up with the two ergs of its own file,
        // so an unsuitable reading costs nothing but the work of reading again.
        EXPECT_EQ(idsOf(store->saved().ergs), c.file == File::document ? idsOf(kept.ergs) : QList<QUuid>{});
        EXPECT_FALSE(store->error());

        const QStringList copies = unreadableCopies(paths.root());
        if (c.file == File::unreadable) {
            ASSERT_EQ(copies.size(), 1);
            EXPECT_EQ(readFile(paths.file(copies.first())), garbage);
            // The first save writes a new file and leaves the kept one alone.
            store->save();
            EXPECT_FALSE(store->error());
            EXPECT_EQ(readFile(paths.file(copies.first())), garbage);
            EXPECT_EQ(readState().ergs.size(), 0);
        } else {
            EXPECT_TRUE(copies.isEmpty());
        }
        if (!c.readPath.isEmpty()) {
            // The other file holds unreadable text as well, but it is not the store's to put
            // aside, so it must still be there with the same content.
            EXPECT_EQ(readFile(c.readPath), garbage) << "the file read ahead was changed";
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Group-workout names

TEST_F(SessionTest, GroupWorkoutNamesAreMadeUniqueAcrossTheCurrentWorkoutAndTheQueue)
{
    const Workout piece{.name = u"Piece"_s, .unit = WorkUnit::seconds, .amount = 600};
    SavedState state;
    state.sessionKind = SessionKind::groupWorkout;
    state.selectedWorkout = piece;
    state.workoutQueue = QList<Workout>{piece, piece};
    writeState(state);

    auto store = make();
    // The current workout comes first and the queue follows, all in one call. With three equal
    // pieces the first result belongs to the current workout and the remaining two to the queue;
    // naming the two lists separately could give the same name in both.
    const QList<Workout> expected = Workout::uniquelyNamed({piece, piece, piece});
    ASSERT_NE(expected, (QList<Workout>{piece, piece, piece})); // the case needs renaming
    EXPECT_EQ(store->workout(), expected.at(0));
    EXPECT_EQ(store->saved().workoutQueue, expected.mid(1));
}

TEST_F(SessionTest, WorkoutNamesOfACompetitionAreLeftAlone)
{
    const Workout piece{.name = u"Piece"_s, .unit = WorkUnit::seconds, .amount = 600};
    SavedState state;
    // The kind is what sets this apart from the test above: the same equal names, but in a local
    // event they stay equal.
    state.sessionKind = SessionKind::localEvent;
    state.selectedWorkout = piece;
    state.workoutQueue = QList<Workout>{piece};
    writeState(state);
    auto store = make();
    EXPECT_EQ(store->workout(), piece);
    EXPECT_EQ(store->saved().workoutQueue, QList<Workout>{piece});
}

// ---------------------------------------------------------------------------------------------
// Broadcast hooks

TEST_F(SessionTest, ReportedFundraisingIsStoredAndSavedOnlyWhenItDiffers)
{
    auto store = make();
    // Calling an empty std::function throws, so the test stops here if the store has not set the
    // callback.
    ASSERT_TRUE(store->broadcast().onFundraising);
    const Fundraising reported{.pledged = 500, .currency = u"USD"_s, .goalMetres = 100000};
    store->broadcast().onFundraising(reported);
    EXPECT_EQ(store->saved().fundraising, reported);
    EXPECT_EQ(readState().fundraising, reported);

    // The same figures again: no save.
    QFile::remove(stateFile());
    store->broadcast().onFundraising(reported);
    EXPECT_FALSE(QFileInfo::exists(stateFile()));

    // Only the currency differs: stored and saved.
    Fundraising euros = reported;
    // The amounts stay the same and only the currency changes, so a comparison that looked at the
    // figures alone would miss this.
    euros.currency = u"EUR"_s;
    store->broadcast().onFundraising(euros);
    EXPECT_EQ(store->saved().fundraising, euros);
    EXPECT_EQ(readState().fundraising, euros);
}

TEST_F(SessionTest, BroadcastChangesArePassedOnAsTheBindingsOwn)
{
    writeBroadcastState(enabledBroadcast());
    auto store = make();
    // Watches the binding's own signal, so listeners need not know the broadcast. The count may
    // exceed one, as disconnecting can change more than one thing.
    QSignalSpy changed(store->binding(), &SessionBinding::changed);
    store->broadcast().disconnect();
    EXPECT_GE(changed.count(), 1);
}

TEST_F(SessionTest, BroadcastCallbacksDoNothingOnceTheStoreIsGone)
{
    auto c = collaborators();
    c.broadcast = std::make_unique<OarfestBroadcast>(defaultBroadcastFile(), clock, preferences, broadcastServices());
    auto store = std::make_unique<SessionStore>(*bluetooth, clock, preferences, std::nullopt, MonitorConnection::onRequest, std::move(c));
    // The store owns the broadcast and with it these callbacks. The copies outlive both, and can
    // still be called as a late answer might call them.
    auto snapshot = store->broadcast().onSnapshot;
    auto fundraising = store->broadcast().onFundraising;
    store.reset();
    // Neither callback may touch the released store, so each has to notice by itself that it is
    // gone. Had the fundraising been taken in as usual, it would have been saved and the file
    // would exist.
    snapshot();
    fundraising(Fundraising{.pledged = 1});
    EXPECT_FALSE(QFileInfo::exists(stateFile()));
}
