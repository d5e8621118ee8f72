/*
 * Exercises the session store's roster from both sides: simulated PM5 monitors in a room advertise
 * and connect through the Bluetooth store, and the roster's answer is read back from the store.
 * Where a test needs a particular start, it writes a SavedState before make(), because the store
 * takes its setup from that file when it is created. Actions then go through roster(), run() or
 * monitors(), and the outcome is compared in memory with saved(), selected() and entries(), and on
 * disk with readState(). To prove that an action did or did not save, the state file is deleted
 * first and its existence checked afterwards.
 */
#include "session/sessionmonitors.h"
#include "session/sessionreadiness.h"
#include "session/sessionresults.h"
#include "session/sessionroster.h"
#include "session/sessionrun.h"
#include "sessionstates.h"

#include <QSignalSpy>

namespace {

using samples::id;

// Searches linearly and returns a pointer into the given list, or null when no erg has the id. The
// pointer is good only while that list lives unchanged, so look the erg up again after any roster
// edit.
const Erg *ergWithId(const QList<Erg> &ergs, const QUuid &ergId)
{
    for (const Erg &erg : ergs) {
        if (erg.id == ergId)
            return &erg;
    }
    return nullptr;
}

} // namespace

// A session whose roster tests see the Bluetooth side: monitors discovered by a scan, connected
// or not, and the state file as the last save left it.
class RosterTest : public SessionTest
{
protected:
    // A monitor the Bluetooth store has seen advertising.
    SimulatedPM5 &discovered(const QString &name, QUuid monitorId = {})
    {
        // The monitor has to be in the room and the scan settled before the adverts go out, so
        // that the store is already listening when they arrive. The second settle delivers them.
        SimulatedPM5 &monitor = room.addMonitor(name, monitorId);
        bluetooth->scan();
        room.settle();
        room.advertiseAll();
        room.settle();
        // A mismatch here marks the test as failed but lets it go on, since ASSERT macros cannot
        // be used in a function that returns a value.
        EXPECT_EQ(bluetooth->discovered().value(monitor.id), name);
        return monitor;
    }

    // Starts no scan of its own: it relies on the one begun by discovered(). A changed localName
    // reaches the store only through such a repeated advert.
    void advertiseAgain()
    {
        room.advertiseAll();
        room.settle();
    }

    // Means "saved since the last forgetStateFile()" only when that was called first; otherwise a
    // file written by writeState() also counts.
    [[nodiscard]] bool stateWritten() const { return QFile::exists(stateFile()); }
    void forgetStateFile() { QFile::remove(stateFile()); }

    // A monitor of the room with this id, connected to the Bluetooth store.
    SimulatedPM5 &connectedAs(const QUuid &monitorId, const QString &name)
    {
        SimulatedPM5 &monitor = room.addMonitor(name, monitorId);
        // Set before the connect request, because this path runs no scan that could find the
        // monitor first.
        monitor.retrievable = true;
        bluetooth->connectMonitor(monitor.id);
        room.settle();
        EXPECT_TRUE(bluetooth->isConnected(monitor.id));
        return monitor;
    }

    // Delivers what the room and the event loop hold after each step of the clock.
    void settle()
    {
        // The room goes first, so that events it posts while settling are already queued when
        // sendPostedEvents() empties the queue.
        room.settle();
        QCoreApplication::sendPostedEvents();
    }
};

// ---------------------------------------------------------------------------------------------
// Monitors waiting to be registered

TEST_F(RosterTest, NewErgIdsLeaveOutRegisteredAndConnectedMonitorsInIdTextOrder)
{
    SavedState state;
    state.sessionKind = SessionKind::event;
    // Erg 4 is in the roster from the start, so its monitor must not be offered as new when it is
    // discovered below.
    state.ergs = {Erg{.id = id(4), .name = u"PM5 4"_s}};
    state.demoMode = false;
    writeState(state);
    auto store = make();

    discovered(u"PM5 3"_s, id(3));
    discovered(u"PM5 1"_s, id(1));
    discovered(u"PM5 4"_s, id(4)); // registered already
    SimulatedPM5 &failing = discovered(u"PM5 2"_s, id(2));
    // The error is set before connecting so that the attempt ends in the failed state. A failed
    // monitor is still unregistered and unconnected, and therefore has to stay in the list.
    failing.connectError = u"Peer removed pairing information"_s;
    bluetooth->connectMonitor(failing.id);
    room.settle();
    SimulatedPM5 &linked = discovered(u"PM5 5"_s, id(5));
    bluetooth->connectMonitor(linked.id);
    room.settle();

    ASSERT_TRUE(bluetooth->isConnected(linked.id));
    ASSERT_EQ(bluetooth->connection().value(failing.id).state, MonitorLink::State::failed);
    // Discovery ran 3, 1, 4, 2, 5. Dropping 4 as registered and 5 as connected leaves 3, 1, 2, so
    // the expected 1, 2, 3 can only come from sorting.
    EXPECT_EQ(store->roster()->newErgIds(), (QList<QUuid>{id(1), id(2), id(3)}));
}

TEST_F(RosterTest, NewErgIdsSortByUpperCaseText)
{
    // Qt orders these two ids one way, their upper-case text the other.
    const QUuid low = QUuid::fromString(u"a0000000-0000-4000-8000-000000000000"_s);
    // In character order the digit 9 comes before the letter A, so this id is expected first
    // although its monitor is discovered second.
    const QUuid high = QUuid::fromString(u"9fffffff-0000-4000-8000-000000000000"_s);
    SavedState state;
    // In a real group workout the monitors would be registered as they appear, and none would be
    // left to list as new.
    state.sessionKind = SessionKind::localEvent;
    writeState(state);
    auto store = make();
    discovered(u"PM5 A"_s, low);
    discovered(u"PM5 B"_s, high);
    EXPECT_EQ(store->roster()->newErgIds(), (QList<QUuid>{high, low}));
}

// ---------------------------------------------------------------------------------------------
// Adopting discovered monitors in a group workout

TEST_F(RosterTest, DiscoveredMonitorsJoinTheRosterOnlyInARealGroupWorkout)
{
    // Only the first row adds ergs: it needs both the group workout kind and demo mode off. The
    // other rows each break one of the two conditions.
    struct Case
    {
        const char *name;
        SessionKind kind;
        bool demo;
        bool adds;
    };
    const Case cases[] = {
        {"group workout", SessionKind::groupWorkout, false, true},
        {"group workout in demo mode", SessionKind::groupWorkout, true, false},
        {"event", SessionKind::event, false, false},
        {"local event", SessionKind::localEvent, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SavedState state;
        state.sessionKind = c.kind;
        state.demoMode = c.demo;
        state.ergs = {Erg{.id = id(1), .name = u"PM5 1"_s}};
        // An explicit selection of erg 1 makes it visible later whether newly adopted ergs were
        // selected along with it.
        state.raceSelection = QList<QUuid>{id(1)};
        writeState(state);
        auto store = make();
        // Deleted after make(), so that a file found later can only come from the discovery call.
        forgetStateFile();

        // Monitor 1 is already registered and comes with a different name, to show that adoption
        // skips known ids instead of updating them; 2 and 3 are new.
        const MonitorTexts monitors{{id(1), u"PM5 1 renamed"_s}, {id(2), u"PM5 2"_s}, {id(3), u"PM5 3"_s}};
        store->roster()->discoverWorkoutErgs(monitors);
        if (!c.adds) {
            EXPECT_EQ(store->saved().ergs.size(), 1);
            EXPECT_FALSE(stateWritten());
            continue;
        }
        ASSERT_EQ(store->saved().ergs.size(), 3);
        for (int n : {2, 3}) {
            const Erg *erg = ergWithId(store->saved().ergs, id(n));
            ASSERT_TRUE(erg);
            // Comparing the whole struct also proves that adoption leaves nickname, crew and the
            // demo flag at their defaults.
            EXPECT_EQ(*erg, (Erg{.id = id(n), .name = QStringLiteral("PM5 %1").arg(n)}));
        }
        EXPECT_EQ(ergWithId(store->saved().ergs, id(1))->name, u"PM5 1"_s); // not renamed here
        EXPECT_EQ(store->selected(), ErgIds{id(1)});                       // new ergs stay out
        EXPECT_EQ(readState().ergs, store->saved().ergs);

        forgetStateFile();
        // The same list a second time finds all three ids registered, so adoption can be repeated
        // on every advert without duplicates or needless writes.
        store->roster()->discoverWorkoutErgs(monitors);
        EXPECT_EQ(store->saved().ergs.size(), 3);
        EXPECT_FALSE(stateWritten()); // nothing new, nothing saved
    }
}

TEST_F(RosterTest, DiscoveryRegistersMonitorsOfAGroupWorkoutAsTheyAppear)
{
    SavedState state;
    state.sessionKind = SessionKind::groupWorkout;
    state.demoMode = false;
    writeState(state);
    auto store = make();
    // The test never calls the roster here. Scan and advert alone must lead to the registration,
    // which shows that the store is wired to Bluetooth discovery.
    SimulatedPM5 &monitor = discovered(u"PM5 430001"_s);
    ASSERT_EQ(store->saved().ergs.size(), 1);
    EXPECT_EQ(store->saved().ergs.first().id, monitor.id);
    EXPECT_EQ(store->saved().ergs.first().name, u"PM5 430001"_s);
    EXPECT_EQ(readState().ergs, store->saved().ergs);
}

TEST_F(RosterTest, AdvertisedNamesAreStoredCleanAndShort)
{
    SavedState state;
    state.sessionKind = SessionKind::groupWorkout;
    state.demoMode = false;
    writeState(state);
    auto store = make();
    // This is 4 + 100 = 104 characters. The stored name keeps the first 64, that is the prefix and
    // 60 of the x's.
    const QString longName = u"PM5 "_s + QString(100, u'x');
    // The first name mixes outer spaces and a line break with a bell character and a right-to-left
    // override in the middle. Outer white space is trimmed and the two invisible characters
    // vanish, while the single space after PM5 survives, which gives "PM5 430001".
    store->roster()->discoverWorkoutErgs({{id(1), u"  PM5\u0007 43\u202E0001\n "_s}, {id(2), longName}});
    EXPECT_EQ(ergWithId(store->saved().ergs, id(1))->name, u"PM5 430001"_s);
    EXPECT_EQ(ergWithId(store->saved().ergs, id(2))->name, longName.left(64));

    // Registration by hand takes the same cleaning path as discovery, so a name cannot enter the
    // roster raw by either way.
    store->roster()->registerErg(id(3), u"\tPM5 3\r\n"_s);
    EXPECT_EQ(ergWithId(store->saved().ergs, id(3))->name, u"PM5 3"_s);

    // A name with nothing printable gets the name the Bluetooth store shows for it.
    store->roster()->discoverWorkoutErgs({{id(4), u"\u0001\u202E"_s}, {id(5), QString()}});
    EXPECT_EQ(ergWithId(store->saved().ergs, id(4))->name, u"Concept2 PM5"_s);
    EXPECT_EQ(ergWithId(store->saved().ergs, id(5))->name, u"Concept2 PM5"_s);
    // Here the name is not empty, but nothing remains after the control character and the spaces
    // are removed, so the fallback name applies to registration too.
    store->roster()->registerErg(id(6), u" \u0007 "_s);
    EXPECT_EQ(ergWithId(store->saved().ergs, id(6))->name, u"Concept2 PM5"_s);
}

// ---------------------------------------------------------------------------------------------
// Following the names monitors advertise

TEST_F(RosterTest, AChangedAdvertisedNameRenamesTheErgAndKeepsWhatIsShown)
{
    SavedState state;
    state.sessionKind = SessionKind::localEvent; // rows without a live connection
    state.demoMode = false;
    writeState(state);
    auto store = make();
    SimulatedPM5 &plain = discovered(u"PM5 1"_s, id(1));
    SimulatedPM5 &nicknamed = discovered(u"PM5 2"_s, id(2));
    store->roster()->registerErg(plain.id, u"PM5 1"_s);
    store->roster()->registerErg(nicknamed.id, u"PM5 2"_s, u"Kim"_s);
    // Registering only starts the connection; the room has to settle before the monitor counts as
    // connected.
    room.settle();
    ASSERT_TRUE(bluetooth->isConnected(plain.id));
    // A piece of the first erg alone, started from the metres its monitor reports.
    store->setSelected({plain.id});
    store->setWorkout(Workout{.name = u"Heat"_s, .amount = 2000});
    report(plain);
    store->run()->start(std::nullopt, true);
    // Without a running piece the checks on entries() at the end would prove nothing, so the test
    // stops here and prints the store's error.
    ASSERT_EQ(store->phase(), Phase::rowing) << store->errorText().toStdString();
    ASSERT_EQ(idsOf(store->entries()), QList<QUuid>{plain.id});
    forgetStateFile();

    // These assignments change only the simulated monitors. The store learns of the new names with
    // the next advert.
    plain.localName = u"PM5 1 renamed"_s;
    nicknamed.localName = u"PM5 2 renamed"_s;
    advertiseAgain();
    // Looked up after the adverts, because the renaming may replace the list that an earlier
    // pointer would refer to.
    const Erg *first = ergWithId(store->saved().ergs, plain.id);
    const Erg *second = ergWithId(store->saved().ergs, nicknamed.id);
    EXPECT_EQ(first->name, u"PM5 1 renamed"_s);
    // An erg without a nickname gets its old name as one, so the rower still sees "PM5 1" while
    // the stored name follows the monitor. The second erg has a nickname already, and Kim must not
    // be overwritten.
    EXPECT_EQ(first->nickname, u"PM5 1"_s);
    EXPECT_EQ(first->displayName(), u"PM5 1"_s);
    EXPECT_EQ(second->name, u"PM5 2 renamed"_s);
    EXPECT_EQ(second->nickname, u"Kim"_s);
    ASSERT_TRUE(stateWritten());
    EXPECT_EQ(readState().ergs, store->saved().ergs);

    // The running piece shows the new name too.
    EXPECT_EQ(store->entries().first().name, u"PM5 1 renamed"_s);
    EXPECT_EQ(store->entries().first().nickname, u"PM5 1"_s);
}

TEST_F(RosterTest, AnUnchangedNameSavesNothingAndDemoErgsKeepTheirNames)
{
    SavedState state;
    state.sessionKind = SessionKind::event;
    state.demoMode = false;
    // The demo erg shares its id with a real monitor that advertises "PM5 2" below. Matching by id
    // alone would rename Alex, so the demo flag has to be honoured.
    state.ergs = {Erg{.id = id(1), .name = u"PM5 1"_s}, Erg{.id = id(2), .name = u"Alex"_s, .isDemo = true}};
    writeState(state);
    auto store = make();
    forgetStateFile();
    // Created after the store has loaded, so that only signals caused by the adverts are counted.
    QSignalSpy changes(store.get(), &SessionStore::setupChanged);

    discovered(u"PM5 1"_s, id(1));
    discovered(u"PM5 2"_s, id(2));
    EXPECT_EQ(changes.count(), 0);
    EXPECT_FALSE(stateWritten());
    EXPECT_EQ(store->saved().ergs, state.ergs);
}

// ---------------------------------------------------------------------------------------------
// Demo roster and the switch of mode

TEST_F(RosterTest, FirstSwitchToDemoModeCreatesHarborAndTideWithFourSelectedRowers)
{
    SavedState state;
    state.demoMode = false;
    state.ergs = {samples::erg(1)};
    writeState(state);
    auto store = make();

    store->roster()->setMode(RosterMode::demo);
    EXPECT_TRUE(store->demoMode());
    const SavedState &saved = store->saved();
    ASSERT_EQ(saved.teams.size(), 2);
    const Crew &harbor = saved.teams.at(0);
    const Crew &tide = saved.teams.at(1);
    // The crew's own id is put into the expected value because it is not known beforehand; every
    // other field is still compared.
    EXPECT_EQ(harbor, (Crew{.id = harbor.id, .name = u"Harbor"_s, .color = 0, .isDemo = true}));
    EXPECT_EQ(tide, (Crew{.id = tide.id, .name = u"Tide"_s, .color = 1, .isDemo = true}));
    EXPECT_NE(harbor.id, tide.id);

    struct Rower
    {
        const char *name;
        QUuid team;
    };
    // The rowers alternate between the crews, two in each, and the order is part of the check.
    const Rower rowers[] = {{"Alex", harbor.id}, {"Sam", tide.id}, {"Jordan", harbor.id}, {"Casey", tide.id}};
    // One real erg from the saved state plus four demo ergs. The real one stays in front, which is
    // why the loop reads from i + 1.
    ASSERT_EQ(saved.ergs.size(), 5);
    ErgIds demoIds;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(rowers[i].name);
        const Erg &erg = saved.ergs.at(i + 1);
        EXPECT_EQ(erg, (Erg{.id = erg.id, .name = QString::fromUtf8(rowers[i].name), .teamId = rowers[i].team,
                            .isDemo = true}));
        demoIds.insert(erg.id);
    }
    // A set drops duplicates, so a size of four proves that the four rowers have different ids.
    EXPECT_EQ(demoIds.size(), 4);
    // The selection is replaced, not extended: real erg 1 stays in the roster but is no longer
    // selected.
    EXPECT_EQ(store->selected(), demoIds);
    EXPECT_EQ(readState().ergs, saved.ergs);
    EXPECT_EQ(readState().demoMode, true);
}

TEST_F(RosterTest, SwitchingToDemoModeAgainAddsNothingButResetsReadyCheckAndSelection)
{
    auto store = make();
    store->roster()->setMode(RosterMode::demo);
    store->setWorkout(Workout{.name = u"Heat"_s, .amount = 2000});
    // A copy taken before the piece, as the roster must come out of the second switch exactly as
    // it was here.
    const SavedState before = store->saved();
    const QUuid first = before.ergs.first().id;

    // A piece rowed for a while and finished, then a ready check for the next one with a hand
    // override: frozen participants, live statistics, a checked workout and loaded ergs.
    enterState(*store, clock, room, SessionState::rowing);
    runClockFor(clock, 20, 0.5);
    store->run()->finish(AfterFinish::sameWorkout);
    ASSERT_EQ(store->phase(), Phase::results);
    // The task has to finish before the stage and the loading states can be checked. It is also
    // what fills the readiness and programming that the switch must clear.
    runTask(store->monitors()->sendWorkout());
    store->monitors()->overrideWorkout(first, Toggle::on);
    ASSERT_EQ(store->preparationStage(), EventStage::readyCheck);
    ASSERT_TRUE(store->readiness()->readinessMatchesSetup());
    ASSERT_EQ(store->monitors()->readinessOverrides(), ErgIds{first});
    ASSERT_EQ(store->monitors()->programming().value(first), loading(Loading::demoReady));
    ASSERT_FALSE(store->run()->liveStats().isEmpty());
    // With nothing selected, four entries can only come from the participants frozen by the ready
    // check, while readinessErgs() follows the now empty selection. This tells the two sources
    // apart.
    store->setSelected({});
    ASSERT_TRUE(store->entries().size() == 4 && store->readinessErgs().isEmpty()); // the frozen participants

    store->roster()->setMode(RosterMode::demo);
    EXPECT_EQ(store->saved().ergs, before.ergs);
    EXPECT_EQ(store->saved().teams, before.teams);
    // All four demo ergs are selected again although the selection was empty a moment ago.
    EXPECT_EQ(store->selected().size(), 4);
    EXPECT_EQ(store->preparationStage(), EventStage::preEvent);
    EXPECT_FALSE(store->readiness()->readinessMatchesSetup());
    EXPECT_TRUE(store->monitors()->readinessOverrides().isEmpty());
    EXPECT_TRUE(store->monitors()->programming().isEmpty());
    EXPECT_TRUE(store->run()->liveStats().isEmpty());
    EXPECT_EQ(store->entries().size(), 4); // no frozen participants left
    EXPECT_EQ(store->phase(), Phase::ready);
}

TEST_F(RosterTest, DemoRosterIsNotCreatedAgainOnceAnyDemoErgExists)
{
    SavedState state;
    // A single demo erg is enough to count as a demo roster. Neither the missing rowers nor the
    // two crews are filled in.
    state.ergs = {demoErg(1)};
    writeState(state);
    auto store = make();
    store->roster()->ensureDemo();
    EXPECT_EQ(store->saved().ergs, state.ergs);
    EXPECT_TRUE(store->saved().teams.isEmpty());
}

TEST_F(RosterTest, SwitchingToRealModeSelectsAndConnectsEveryRealErgButPlaceholders)
{
    SimulatedPM5 &a = room.addMonitor(u"PM5 A"_s);
    SimulatedPM5 &b = room.addMonitor(u"PM5 B"_s);
    a.retrievable = true;
    b.retrievable = true;
    SavedState state;
    state.demoMode = true;
    state.ergs = {ergFor(a, u"A"_s), demoErg(2), ergFor(b, u"B"_s),
                  Erg{.id = id(9), .name = u"Seat"_s, .isPlaceholder = true}};
    writeState(state);
    auto store = make();
    // The store starts in demo mode with only the demo erg selected, so the selection checked
    // after the switch is entirely new.
    EXPECT_EQ(store->selected(), ErgIds{id(2)});

    store->roster()->setMode(RosterMode::live);
    room.settle();
    EXPECT_FALSE(store->demoMode());
    // The placeholder is selected together with the real ergs, and demo erg 2 drops out. What sets
    // the placeholder apart is that no connection is made for it, as checked below.
    EXPECT_EQ(store->selected(), (ErgIds{a.id, b.id, id(9)}));
    EXPECT_TRUE(bluetooth->isConnected(a.id));
    EXPECT_TRUE(bluetooth->isConnected(b.id));
    EXPECT_FALSE(bluetooth->connection().contains(id(9)));
    EXPECT_TRUE(bluetooth->scanning());
    EXPECT_EQ(readState().demoMode, false);
}

TEST_F(RosterTest, SwitchingModePublishesTheSetup)
{
    // The broadcast settings have to be on disk before make(), or the store would start without
    // them.
    writeBroadcastState(enabledBroadcast());
    auto store = make();
    const auto before = lastSequence(*store);
    store->roster()->setMode(RosterMode::demo);
    // This stops the test when nothing was published, before last() is called on a list that could
    // be empty.
    ASSERT_GT(lastSequence(*store), before);
    // The four boats are the selected demo rowers, so the frame was built after the demo roster
    // was created and selected.
    EXPECT_EQ(store->broadcast().pending().last().boats.size(), 4);
}

TEST_F(RosterTest, SwitchingModeIsRefusedWhileBusy)
{
    for (const SessionState busy : kBusyStates) {
        SCOPED_TRACE(busy);
        SavedState state;
        state.demoMode = false;
        state.ergs = {samples::erg(1)};
        writeState(state);
        auto store = make();
        enterState(*store, clock, room, busy);
        // A demo piece runs in demo mode, a ready check of a monitor in real mode: switch away.
        const bool demo = store->demoMode();
        // Taken after enterState(), which may itself change the setup on its way to the busy
        // state. The refusal is measured from here.
        const SavedState before = store->saved();
        forgetStateFile();
        store->roster()->setMode(demo ? RosterMode::live : RosterMode::demo);
        EXPECT_EQ(store->demoMode(), demo);
        EXPECT_EQ(store->saved().ergs, before.ergs);
        EXPECT_FALSE(stateWritten());
    }
}

// ---------------------------------------------------------------------------------------------
// Registering and removing ergs

TEST_F(RosterTest, RegisteringAddsASelectedRealErgAndConnectsIt)
{
    SimulatedPM5 &monitor = room.addMonitor(u"PM5 7"_s);
    monitor.retrievable = true;
    SavedState state;
    state.demoMode = true; // registration still adds a real erg
    writeState(state);
    auto store = make();

    store->roster()->registerErg(monitor.id, u"PM5 7"_s, u"  Robin \n"_s);
    room.settle();
    const Erg *erg = ergWithId(store->saved().ergs, monitor.id);
    ASSERT_TRUE(erg);
    // Equality with an erg whose demo flag is unset shows that registration adds a real erg even
    // in demo mode. The nickname loses its outer white space on the way.
    EXPECT_EQ(*erg, (Erg{.id = monitor.id, .name = u"PM5 7"_s, .nickname = u"Robin"_s}));
    EXPECT_TRUE(store->selected().contains(monitor.id));
    EXPECT_TRUE(bluetooth->isConnected(monitor.id));
    EXPECT_EQ(readState().ergs, store->saved().ergs);
}

TEST_F(RosterTest, RegisteringStoresABlankNicknameAsNone)
{
    auto store = make();
    // White space alone is trimmed to nothing and stored as no nickname, the same as leaving the
    // argument out.
    store->roster()->registerErg(id(1), u"PM5 1"_s, u" \t "_s);
    store->roster()->registerErg(id(2), u"PM5 2"_s);
    EXPECT_FALSE(ergWithId(store->saved().ergs, id(1))->nickname);
    EXPECT_FALSE(ergWithId(store->saved().ergs, id(2))->nickname);
}

TEST_F(RosterTest, RegisteringAnExistingIdOrWhileProgrammingChangesNothing)
{
    // This monitor has the id of the demo erg and could be connected at once, so a missing
    // connection below means that none was requested.
    SimulatedPM5 &demoTwin = room.addMonitor(u"PM5 9"_s, id(1));
    demoTwin.retrievable = true;
    SavedState state;
    state.ergs = {demoErg(1)};
    writeState(state);
    auto store = make();
    forgetStateFile();

    store->roster()->registerErg(id(1), u"PM5 9"_s);
    room.settle();
    EXPECT_EQ(store->saved().ergs, state.ergs);
    EXPECT_FALSE(bluetooth->connection().contains(id(1)));

    enterState(*store, clock, room, SessionState::programming);
    const SavedState before = store->saved();
    forgetStateFile();
    // Erg 2 is new, so unlike the duplicate above, only the programming in progress can be the
    // reason for the refusal.
    store->roster()->registerErg(id(2), u"PM5 2"_s);
    EXPECT_EQ(store->saved().ergs, before.ergs);
    EXPECT_FALSE(stateWritten());
}

TEST_F(RosterTest, RegisteringAndRemovingAreAllowedWhileRowing)
{
    SavedState state;
    state.demoMode = false;
    state.ergs = {samples::erg(1)};
    writeState(state);
    auto store = make();
    enterState(*store, clock, room, SessionState::rowing);
    // Rowing is not among the states that block these edits; programming is, as the neighbouring
    // tests show.
    store->roster()->registerErg(id(2), u"PM5 2"_s);
    EXPECT_TRUE(ergWithId(store->saved().ergs, id(2)));
    store->roster()->removeErg(id(1));
    EXPECT_FALSE(ergWithId(store->saved().ergs, id(1)));
}

TEST_F(RosterTest, RemovingDisconnectsAndDeletesTheErg)
{
    SimulatedPM5 &monitor = connectedMonitor(u"PM5 1"_s);
    SavedState state;
    state.demoMode = false;
    state.ergs = {ergFor(monitor, u"PM5 1"_s), samples::erg(2)};
    writeState(state);
    auto store = make();
    // A ready check loads the connected monitor; the other erg has none to load.
    store->setWorkout(Workout{.name = u"Heat"_s, .amount = 2000});
    TaskProbe<void> check(store->monitors()->sendWorkout());
    // The loading waits for the monitor's replies, so settle() runs with each step of the clock to
    // deliver them. Without it the task could not get its acknowledgement.
    ASSERT_TRUE(runClockUntil(clock, [&] { return check.done(); }, 0.05, 30, [this] { settle(); }));
    ASSERT_EQ(store->monitors()->programming(), (ErgProgrammings{{monitor.id, loading(Loading::acknowledged)},
                                                     {id(2), loading(Loading::unassigned)}}));

    store->roster()->removeErg(monitor.id);
    room.settle();
    EXPECT_EQ(idsOf(store->saved().ergs), QList<QUuid>{id(2)});
    EXPECT_EQ(store->selected(), ErgIds{id(2)});
    // The loading state of the removed erg has to go as well, while the entry of the other erg
    // stays untouched.
    EXPECT_EQ(store->monitors()->programming(), (ErgProgrammings{{id(2), loading(Loading::unassigned)}}));
    EXPECT_FALSE(bluetooth->isConnected(monitor.id));
    // Checks the link from the monitor's side too, so that the disconnect is not just a change in
    // the store's records.
    EXPECT_FALSE(monitor.isLinked());
    EXPECT_EQ(idsOf(readState().ergs), QList<QUuid>{id(2)});
}

TEST_F(RosterTest, RemovingWhileProgrammingChangesNothing)
{
    SavedState state;
    state.ergs = {demoErg(1)};
    writeState(state);
    auto store = make();
    enterState(*store, clock, room, SessionState::programming);
    const SavedState before = store->saved();
    store->roster()->removeErg(id(1));
    EXPECT_EQ(store->saved().ergs, before.ergs);
}

TEST_F(RosterTest, RemovingARowingParticipantRecordsItsFinishFirst)
{
    SavedState state;
    state.ergs = {demoErg(1), demoErg(2)};
    state.sessionKind = SessionKind::localEvent; // a race keeps its result on screen
    writeState(state);
    auto store = make();
    store->setWorkout(Workout{.name = u"Heat"_s, .amount = 2000});
    enterState(*store, clock, room, SessionState::rowing);
    runClockFor(clock, 40, 0.5);

    // With two rowers the piece goes on after the first is removed. The erg leaves the roster, but
    // its participant remains with a finish time.
    store->roster()->removeErg(id(1));
    EXPECT_EQ(store->phase(), Phase::rowing);
    EXPECT_EQ(idsOf(store->saved().ergs), QList<QUuid>{id(2)});
    EXPECT_EQ(idsOf(store->entries()), (QList<QUuid>{id(1), id(2)})); // still a participant
    // The two are equal only because the clock does not run between the removal and this check.
    EXPECT_EQ(store->run()->finishTime(id(1)), store->run()->elapsed());

    runClockFor(clock, 8, 0.5);
    store->roster()->removeErg(id(2)); // the last one still rowing: the piece ends before the erg goes
    EXPECT_EQ(store->phase(), Phase::results);
    EXPECT_TRUE(store->saved().ergs.isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Leaving a running piece

TEST_F(RosterTest, LeavingRecordsTheFinishAndTheLastToLeaveEndsThePiece)
{
    SavedState state;
    state.demoMode = true;
    state.ergs = {demoErg(1), demoErg(2), demoErg(3)};
    state.sessionKind = SessionKind::localEvent; // a race keeps its result on screen
    writeState(state);
    auto store = make();
    // Erg 3 is in the roster but not in the piece, which the call for a non-participant below
    // depends on.
    store->setSelected({id(1), id(2)});
    store->setWorkout(Workout{.name = u"Heat"_s, .amount = 2000});
    enterState(*store, clock, room, SessionState::rowing);
    runClockFor(clock, 10, 0.5);
    store->run()->leavePiece(id(2));
    EXPECT_EQ(store->run()->finishTime(id(2)), store->run()->elapsed());
    runClockFor(clock, 10, 0.5);
    ASSERT_EQ(store->phase(), Phase::rowing);

    // Erg 1 is the only one still rowing here, so counting this call as a departure could wrongly
    // end the piece.
    store->run()->leavePiece(id(3)); // not a participant
    EXPECT_EQ(store->phase(), Phase::rowing);
    store->run()->leavePiece(id(1));
    EXPECT_EQ(store->phase(), Phase::results);
}

TEST_F(RosterTest, LeavingDuringTheCountdownEndsItWhenEveryoneHasLeft)
{
    SavedState state;
    state.ergs = {demoErg(1)};
    writeState(state);
    auto store = make();
    enterState(*store, clock, room, SessionState::countdown);
    // With a single participant, one departure empties the countdown, which then returns to ready
    // without producing a result.
    ASSERT_EQ(idsOf(store->entries()), QList<QUuid>{id(1)});
    store->run()->leavePiece(id(1));
    EXPECT_EQ(store->phase(), Phase::ready);
}

TEST_F(RosterTest, LeavingOutsideARunningPieceOnlyPublishesALiveFrame)
{
    writeBroadcastState(enabledBroadcast());
    SavedState state;
    state.ergs = {demoErg(1), demoErg(2)};
    writeState(state);

    struct Case
    {
        const char *name;
        std::optional<SessionState> reached; // none: a finished piece whose result was cleared
        Phase phase;
    };
    const Case cases[] = {
        {"paused", SessionState::paused, Phase::paused},
        {"results", SessionState::results, Phase::results},
        {"ready again", std::nullopt, Phase::ready},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto store = make();
        store->setWorkout(Workout{.name = u"Heat"_s, .amount = 2000});
        // The "ready again" case has no state to enter directly, so it goes to results first and
        // clears them afterwards.
        enterState(*store, clock, room, c.reached.value_or(SessionState::results));
        if (!c.reached)
            store->results()->clearResults();
        store->broadcast().beginRace(); // frames of a race, not of the setup
        ASSERT_EQ(store->phase(), c.phase);
        const auto before = lastSequence(*store);
        store->run()->leavePiece(id(1));
        store->run()->leavePiece(id(2));
        // Exactly one frame for each call: from a sequence of n the two calls lead to n + 2, even
        // though nobody is rowing.
        EXPECT_EQ(lastSequence(*store), before + 2);
        EXPECT_EQ(store->phase(), c.phase);
        // Makes sure that the boats checked next belong to a race frame. None of them may carry a
        // finish time, since leaving outside a running piece records none.
        ASSERT_NE(store->broadcast().pending().last().raceId, u"setup"_s);
        for (const BroadcastBoat &boat : store->broadcast().pending().last().boats)
            EXPECT_FALSE(boat.finishSeconds) << boat.name.toStdString();
    }
}

// ---------------------------------------------------------------------------------------------
// Crews and nicknames

TEST_F(RosterTest, AssigningACrewSetsItOnTheErgAndTheRunningParticipant)
{
    SavedState state;
    state.teams = {samples::crew(1)};
    // Erg 1 starts without a crew and erg 2 in crew 101, so the test can cover both assigning and
    // clearing. samples::crew(1) is the crew with id(101).
    state.ergs = {samples::erg(1), samples::erg(2, id(101))};
    writeState(state);
    auto store = make();
    // A piece of the first erg, started from the metres its monitor reports: allowed while it runs.
    SimulatedPM5 &monitor = connectedAs(id(1), u"PM5 1"_s);
    store->setSelected({id(1)});
    store->setWorkout(Workout{.name = u"Heat"_s, .amount = 2000});
    report(monitor);
    store->run()->start(std::nullopt, true);
    ASSERT_EQ(store->phase(), Phase::rowing) << store->errorText().toStdString();

    store->roster()->assignTeam(id(1), id(101));
    EXPECT_EQ(store->saved().ergs.at(0).teamId, id(101));
    // The running piece holds its own participant data, so the crew has to be set there as well as
    // in the roster.
    EXPECT_EQ(store->entries().first().teamId, id(101));
    EXPECT_EQ(readState().ergs.at(0).teamId, id(101));

    store->roster()->assignTeam(id(2), std::nullopt);
    EXPECT_FALSE(store->saved().ergs.at(1).teamId);
}

TEST_F(RosterTest, AssigningAnUnknownCrewOrErgChangesNothing)
{
    SavedState state;
    state.teams = {samples::crew(1)};
    state.ergs = {samples::erg(1)};
    writeState(state);
    auto store = make();
    forgetStateFile();
    // Each call has one unknown id and one known: here the erg exists but the crew does not, and
    // in the next line it is the other way round.
    store->roster()->assignTeam(id(1), id(102));
    store->roster()->assignTeam(id(9), id(101));
    EXPECT_EQ(store->saved().ergs, state.ergs);
    EXPECT_FALSE(stateWritten());
}

TEST_F(RosterTest, NicknamesAreTrimmedAndBlankMeansNone)
{
    SavedState state;
    state.ergs = {samples::erg(1)};
    writeState(state);
    auto store = make();
    SimulatedPM5 &monitor = connectedAs(id(1), u"PM5 1"_s);
    store->setWorkout(Workout{.name = u"Heat"_s, .amount = 2000});
    report(monitor);
    store->run()->start(std::nullopt, true);
    ASSERT_EQ(store->phase(), Phase::rowing) << store->errorText().toStdString();

    store->roster()->setNickname(id(1), u"  Robin\n"_s);
    EXPECT_EQ(store->saved().ergs.first().nickname, u"Robin"_s);
    EXPECT_EQ(store->entries().first().nickname, u"Robin"_s);
    EXPECT_EQ(readState().ergs.first().nickname, u"Robin"_s);

    // A blank nickname removes the existing one, from the running participant as well as from the
    // roster.
    store->roster()->setNickname(id(1), u"   "_s);
    EXPECT_FALSE(store->saved().ergs.first().nickname);
    EXPECT_FALSE(store->entries().first().nickname);

    // The edits above have written the file, so it must be deleted again before the unknown erg
    // can be shown to save nothing.
    forgetStateFile();
    store->roster()->setNickname(id(9), u"Nobody"_s);
    EXPECT_FALSE(stateWritten());
}

TEST_F(RosterTest, RemovingACrewLeavesItsErgsAsSingleErgs)
{
    SavedState state;
    state.teams = {samples::crew(1), samples::crew(2)};
    // Ergs 1 and 3 belong to the crew that is removed, with a member of the other crew between
    // them, so clearing too many or stopping at the first match would show.
    state.ergs = {samples::erg(1, id(101)), samples::erg(2, id(102)), samples::erg(3, id(101))};
    writeState(state);
    auto store = make();

    store->roster()->removeTeam(id(101));
    ASSERT_EQ(store->saved().teams.size(), 1);
    EXPECT_EQ(store->saved().teams.first().id, id(102));
    // The ergs keep their number and order; only their link to the crew is cleared.
    EXPECT_EQ(idsOf(store->saved().ergs), (QList<QUuid>{id(1), id(2), id(3)}));
    EXPECT_FALSE(store->saved().ergs.at(0).teamId);
    EXPECT_EQ(store->saved().ergs.at(1).teamId, id(102));
    EXPECT_FALSE(store->saved().ergs.at(2).teamId);
    EXPECT_EQ(readState().teams, store->saved().teams);
}

TEST_F(RosterTest, RemovingACrewIsRefusedWhileBusy)
{
    for (const SessionState busy : kBusyStates) {
        SCOPED_TRACE(busy);
        SavedState state;
        state.teams = {samples::crew(1)};
        state.ergs = {samples::erg(1, id(101))};
        writeState(state);
        auto store = make();
        enterState(*store, clock, room, busy);
        const SavedState before = store->saved();
        store->roster()->removeTeam(id(101));
        // Both lists are compared, because a half-done removal could keep the crew and still
        // detach its erg.
        EXPECT_EQ(store->saved().teams, before.teams);
        EXPECT_EQ(store->saved().ergs, before.ergs);
    }
}

TEST_F(RosterTest, NicknameAndCrewEditsAreNeverRefusedWhileBusy)
{
    for (const SessionState busy : kBusyStates) {
        SCOPED_TRACE(busy);
        SavedState state;
        state.teams = {samples::crew(1)};
        state.ergs = {samples::erg(1)};
        writeState(state);
        auto store = make();
        enterState(*store, clock, room, busy);
        // These two edits are accepted in the same busy states in which removing a crew or
        // switching mode is refused, so a busy check shared by all roster methods would break this
        // test.
        store->roster()->assignTeam(id(1), id(101));
        store->roster()->setNickname(id(1), u"Robin"_s);
        EXPECT_EQ(store->saved().ergs.first().teamId, id(101));
        EXPECT_EQ(store->saved().ergs.first().nickname, u"Robin"_s);
    }
}
