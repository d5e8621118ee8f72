/*
 * Checks what a session hands to its broadcast: the setup packet sent while no piece is being
 * rowed, the live frames captured during one, and the roster's colours. Saved state is written
 * first and the store made from it afterwards. The broadcast is enabled but not connected, so
 * published packets stay in its pending queue, where the tests read the newest one after a call to
 * sync or capture. The live frame tests add a simulated monitor and a running piece, and move the
 * session clock by hand.
 */
#include "sessionstates.h"
#include "sessiontesting.h"

#include "platform/clock.h"
#include "session/sessionpublishing.h"
#include "session/sessionresults.h"
#include "session/sessionroster.h"
#include "session/sessionrun.h"
#include "session/setupsandbox.h"

namespace {

using samples::id;

// Packets carry ids as uppercase UUID text without braces, while the session keys its ergs by
// QUuid. QUuid writes lowercase, hence the toUpper.
QString text(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// Keeps the packet's order, so comparing the whole list checks order, missing boats and extra
// boats at once.
QStringList boatIds(const OarfestPacket &packet)
{
    QStringList ids;
    for (const BroadcastBoat &boat : packet.boats)
        ids.append(boat.id);
    return ids;
}

// Gives the first match, or nullptr when the id is not in the packet. The pointer goes into the
// packet's own list, so it must not outlive that packet.
const BroadcastBoat *boatWithId(const OarfestPacket &packet, const QString &boatId)
{
    for (const BroadcastBoat &boat : packet.boats) {
        if (boat.id == boatId)
            return &boat;
    }
    return nullptr;
}

} // namespace

// A session whose broadcast publishes to an event (enabled by the last run, not yet connected,
// so what it is given stays in its queue for the test to read).
class PublishingTest : public SessionTest
{
protected:
    // Written in the constructor so that the broadcast state is in place before any SetUp of a
    // derived fixture, or any test, makes a store.
    PublishingTest() { writeBroadcastState(enabledBroadcast()); }

    // Points into the pending queue, so fetch it again after each publish instead of keeping it.
    // Null means that nothing has been queued.
    [[nodiscard]] static const OarfestPacket *lastPacket(const SessionStore &store)
    {
        const auto &pending = store.broadcast().pending();
        return pending.isEmpty() ? nullptr : &pending.last();
    }

    // Two selected ergs (one in a crew), an unselected one, a crew without ergs, and a
    // disabled and an enabled pace boat.
    SavedState restingSetup()
    {
        SavedState state;
        state.sessionKind = SessionKind::event;
        Crew harbor = samples::crew(1);
        // The lineup is expected back as the long name of this crew's boat, joined as "Ana · Ben".
        harbor.lineup = QStringList{u"Ana"_s, u"Ben"_s};
        Crew empty = samples::crew(2);
        empty.color = 7;
        state.teams = {harbor, empty};
        state.ergs = {samples::erg(1), samples::erg(2, harbor.id), samples::erg(3)};
        // A club of its own, to tell it from the broadcast's club that erg 2 is expected to fall
        // back on.
        state.ergs[0].club = u"TRC"_s;
        state.ergs[0].longName = u"Erg one, by the window"_s;
        // Number 1 is disabled and should not appear in packets. Number 2, with id(202), should,
        // at its rate of 24.
        state.paceErgs = {samples::paceBoat(1, false), samples::paceBoat(2, true, 24)};
        // Erg 3 is left out here, so a setup packet made at rest should not list it.
        state.raceSelection = QList<QUuid>{id(1), id(2)};
        state.selectedWorkout = Workout{.name = u"Heat 1"_s, .amount = 1000};
        return state;
    }
};

// ---------------------------------------------------------------------------------------------
// Setup packets

TEST_F(PublishingTest, RestingSetupPacketListsErgsPaceBoatsAndCrewsWithoutErgs)
{
    writeState(restingSetup());
    auto store = make();
    // No piece is under way, so sync builds a setup packet, recognised by the raceId "setup".
    store->publishing().sync();

    const OarfestPacket *packet = lastPacket(*store);
    ASSERT_TRUE(packet);
    EXPECT_EQ(packet->raceId, u"setup"_s);
    EXPECT_EQ(packet->phase, u"idle"_s);
    EXPECT_EQ(packet->raceName, u"Heat 1"_s);
    EXPECT_EQ(packet->goal, 1000);
    EXPECT_EQ(packet->unit, u"metres"_s);
    EXPECT_EQ(packet->elapsed, 0);
    EXPECT_FALSE(packet->demo);
    // The order is selected ergs, enabled pace boats, then crews with no erg in the list. Crew 1
    // has erg 2 and so gets no entry of its own. The "team-" prefix keeps a crew's id apart from
    // an erg's.
    EXPECT_EQ(boatIds(*packet), (QStringList{text(id(1)), text(id(2)), text(id(202)), u"team-"_s + text(id(102))}));
    for (const BroadcastBoat &boat : packet->boats) {
        SCOPED_TRACE(boat.id.toStdString());
        EXPECT_EQ(boat.metres, 0);
        EXPECT_FALSE(boat.live);
        EXPECT_FALSE(boat.finishSeconds);
        EXPECT_EQ(boat.scratched, false);
    }

    const BroadcastBoat &single = packet->boats.at(0);
    EXPECT_EQ(single.name, u"Erg 1"_s);
    // An erg outside any crew has an empty team name, yet no teamId at all rather than an empty
    // one.
    EXPECT_EQ(single.team, QString());
    EXPECT_EQ(single.club, u"TRC"_s);
    EXPECT_FALSE(single.teamId);
    EXPECT_EQ(single.longName, u"Erg one, by the window"_s);
    EXPECT_EQ(single.color, u"#70e2ca"_s); // first erg of the roster

    const BroadcastBoat &member = packet->boats.at(1);
    EXPECT_EQ(member.team, u"Crew 1"_s);
    EXPECT_EQ(member.club, u"LRC"_s); // the broadcast's club
    EXPECT_EQ(member.teamId, text(id(101)));
    EXPECT_EQ(member.longName, u"Ana · Ben"_s);
    EXPECT_EQ(member.color, u"#ffca86"_s); // the crew's colour 1

    const BroadcastBoat &pace = packet->boats.at(2);
    EXPECT_TRUE(pace.paceBoat);
    EXPECT_EQ(pace.name, u"Pace 2"_s);
    EXPECT_EQ(pace.spm, 24);
    EXPECT_EQ(pace.split, 0);
    // The club stays unset for a pace boat in a setup packet, whereas a live frame gives it the
    // broadcast's club.
    EXPECT_FALSE(pace.club);
    EXPECT_EQ(pace.color, u"#c08afa"_s);
    EXPECT_EQ(pace.rateRange, BroadcastRange());

    const BroadcastBoat &placeholder = packet->boats.at(3);
    // A crew without an erg is shown under its own name, both as the boat and as the team.
    EXPECT_EQ(placeholder.name, u"Crew 2"_s);
    EXPECT_EQ(placeholder.team, u"Crew 2"_s);
    EXPECT_EQ(placeholder.teamId, text(id(102)));
    EXPECT_EQ(placeholder.club, u"LRC"_s);
    EXPECT_EQ(placeholder.color, u"#ffca86"_s); // colour index 7
    EXPECT_EQ(placeholder.longName, QString()); // a crew without lineup or long name
}

TEST_F(PublishingTest, SetupCarriesTheSessionAndItsCrews)
{
    writeState(restingSetup());
    auto store = make();
    store->publishing().sync();
    const auto &setup = store->broadcast().setup();
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->displayMode, u"teams"_s);
    EXPECT_EQ(setup->amount, 1000);
    // restingSetup sets neither repetitions nor rest, so these two values are defaults.
    EXPECT_EQ(setup->repetitions, 1);
    EXPECT_EQ(setup->rest, 60);
    EXPECT_EQ(setup->specialMode, u"none"_s);
    // Crews are listed in document order whether or not an erg rows for them, and one without a
    // lineup has an empty list.
    EXPECT_EQ(setup->teams, (QList<BroadcastTeam>{{text(id(101)), u"Crew 1"_s, QStringList{u"Ana"_s, u"Ben"_s}},
                                                   {text(id(102)), u"Crew 2"_s, QStringList{}}}));
    ASSERT_TRUE(setup->configuration);
    EXPECT_EQ(setup->configuration->name, u"Heat 1"_s);
    EXPECT_EQ(setup->configuration->selected, (ErgIds{id(1), id(2)}));
    // The queued packet carries the same setup that the broadcast holds; the two must not differ.
    EXPECT_EQ(lastPacket(*store)->setup, setup);
}

TEST_F(PublishingTest, NothingIsPublishedWithoutAUsableWorkoutOrBroadcast)
{
    SavedState state = restingSetup();
    // A name made only of spaces and a newline counts as no name, which is enough to stop
    // publishing.
    state.selectedWorkout.name = u"  \n "_s;
    writeState(state);
    auto store = make();
    // A copy, so that a change to the stored setup would show in the comparison below. Refusing to
    // publish must leave both the queue and the setup as they were.
    const auto before = store->broadcast().setup();
    store->publishing().sync();
    EXPECT_TRUE(store->broadcast().pending().isEmpty());
    EXPECT_EQ(store->broadcast().setup(), before);

    // The workout is usable from here on, so editing in the sandbox is the only thing left to hold
    // the packet back.
    store->setWorkout(Workout{.name = u"Heat 1"_s});
    store->sandbox()->begin();
    ASSERT_TRUE(store->sandbox()->editing());
    store->publishing().sync();
    EXPECT_TRUE(store->broadcast().pending().isEmpty());

    // Editing is over again, which leaves the disconnected broadcast as the one reason for
    // publishing nothing.
    store->sandbox()->cancel();
    ASSERT_FALSE(store->sandbox()->editing());
    store->broadcast().disconnect();
    store->publishing().sync();
    EXPECT_TRUE(store->broadcast().pending().isEmpty());
}

TEST_F(PublishingTest, SnapshotRequestPublishesTheSetup)
{
    writeState(restingSetup());
    auto store = make();
    // Called directly, as a request from the server would do. The test makes no sync of its own,
    // so the packet has to come from the request.
    store->broadcast().onSnapshot();
    ASSERT_TRUE(lastPacket(*store));
    EXPECT_EQ(lastPacket(*store)->raceId, u"setup"_s);
}

TEST_F(PublishingTest, ResultsPublishTheRaceRosterWithTheirTotals)
{
    // A demo piece of the first and third ergs, rowed until one of them has finished.
    SavedState state = restingSetup();
    state.demoMode = true;
    // Demo ergs row with the clock and need no monitors. Erg 2 belongs to crew 1 but is not
    // selected below.
    state.ergs = {demoErg(1), demoErg(2, id(101)), demoErg(3)};
    // With erg 2 out of the race, crew 1 has no boat and should get a "team-" entry, just like
    // crew 2.
    state.raceSelection = QList<QUuid>{id(1), id(3)};
    const Workout raced{.name = u"Final"_s, .amount = 500};
    state.selectedWorkout = raced;
    writeState(state);
    auto store = make();
    enterState(*store, clock, room, SessionState::rowing);
    const auto finishedOne = [&] {
        return store->run()->rowingRun().finished(id(1)) || store->run()->rowingRun().finished(id(3));
    };
    // The clock moves in small steps, so the run stops soon after the first finish, with the other
    // erg still short of 500 m. The results then hold one finished boat and one cut short.
    ASSERT_TRUE(runClockUntil(clock, finishedOne, 0.1, 60));
    ASSERT_FALSE(store->run()->rowingRun().finished(id(1)) && store->run()->rowingRun().finished(id(3)));
    store->run()->finish(AfterFinish::sameWorkout);
    ASSERT_EQ(store->phase(), Phase::results);
    // The results list the ergs that raced, not those selected since.
    store->setSelected({id(1)});
    store->publishing().sync();

    const OarfestPacket *packet = lastPacket(*store);
    ASSERT_TRUE(packet);
    EXPECT_EQ(packet->phase, u"finished"_s);
    EXPECT_EQ(packet->raceName, u"Final"_s);
    EXPECT_EQ(packet->elapsed, store->run()->elapsed());
    EXPECT_EQ(packet->goal, 500);
    EXPECT_EQ(boatIds(*packet), (QStringList{text(id(1)), text(id(3)), text(id(202)), u"team-"_s + text(id(101)),
                                            u"team-"_s + text(id(102))}));
    for (int n : {1, 3}) {
        SCOPED_TRACE(n);
        const BroadcastBoat *boat = boatWithId(*packet, text(id(n)));
        EXPECT_EQ(boat->metres, store->run()->metres(id(n)));
        // The same comparison serves both ergs, the one that finished and the one that was stopped
        // on the way.
        EXPECT_EQ(boat->finishSeconds, store->run()->rowingRun().finishTime(id(n)));
    }
    // The pace boat stands at its distance of the raced piece after the piece's time.
    EXPECT_DOUBLE_EQ(packet->boats.at(2).metres, samples::paceBoat(2).metres(store->run()->elapsed(), raced));
}

TEST_F(PublishingTest, WarmupPublishesTheWorkoutTheRoomIsAboutToRow)
{
    // The warm-up keeps the session busy, but no piece is frozen then: before the first piece
    // there is none at all, and after one the queue has moved on to the next, a piece of metres
    // that keeps the session's workout name.
    SavedState state = restingSetup();
    state.sessionKind = SessionKind::groupWorkout;
    state.demoMode = true;
    state.ergs = {demoErg(1)};
    state.raceSelection = QList<QUuid>{id(1)};
    // Seconds here and metres in the queued piece, so the unit tells which of the two a packet
    // describes.
    state.selectedWorkout = Workout{.name = u"First piece"_s, .unit = WorkUnit::seconds, .amount = 300};
    state.workoutQueue = QList<Workout>{Workout{.name = u"Next"_s, .amount = 2000}};
    writeState(state);
    auto store = make();

    struct Step { const char *name; QString workout; QString unit; };
    const Step steps[] = {
        {"first warm-up", u"First piece"_s, u"seconds"_s},
        {"warm-up after a piece", u"First piece"_s, u"metres"_s},
    };
    // One store goes through both rows. Each pass ends by rowing a piece and moving the queue on,
    // and that is what brings about the second row's situation, so the rows cannot be swapped or
    // run alone.
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        enterState(*store, clock, room, SessionState::warmupRunning);
        // Being busy does not by itself make the packet a live frame: it must still be the setup
        // one, in phase "idle".
        ASSERT_TRUE(store->busy());
        store->publishing().sync();
        const OarfestPacket *packet = lastPacket(*store);
        ASSERT_TRUE(packet);
        EXPECT_EQ(packet->raceId, u"setup"_s);
        EXPECT_EQ(packet->phase, u"idle"_s);
        EXPECT_EQ(packet->raceName, step.workout);
        EXPECT_EQ(packet->unit, step.unit);

        store->run()->finish(); // ends the warm-up
        enterState(*store, clock, room, SessionState::rowing);
        // Takes up the queued 2000 m piece, which the next pass expects to see as a unit of
        // metres.
        store->run()->finish(AfterFinish::nextWorkout);
    }
}

TEST_F(PublishingTest, ReadyCheckPublishesTheWorkoutItLoads)
{
    // Programming keeps the session busy before its first piece too, when nothing is frozen.
    SavedState state = restingSetup();
    state.sessionKind = SessionKind::groupWorkout;
    state.selectedWorkout = Workout{.name = u"First piece"_s, .unit = WorkUnit::seconds, .amount = 300};
    writeState(state);
    auto store = make();
    // Stops before there is a piece, so name and unit can only come from the selected workout.
    enterState(*store, clock, room, SessionState::programming);
    ASSERT_TRUE(store->busy());

    store->publishing().sync();
    const OarfestPacket *packet = lastPacket(*store);
    ASSERT_TRUE(packet);
    EXPECT_EQ(packet->raceId, u"setup"_s);
    EXPECT_EQ(packet->raceName, u"First piece"_s);
    EXPECT_EQ(packet->unit, u"seconds"_s);
}

// ---------------------------------------------------------------------------------------------
// Palette

TEST_F(SessionTest, PaletteFollowsCrewColourOrRosterPosition)
{
    SavedState state;
    Crew seven = samples::crew(1);
    seven.color = 7;
    Crew minusOne = samples::crew(2);
    minusOne.color = -1;
    Crew twelve = samples::crew(3);
    twelve.color = 12;
    state.teams = {seven, minusOne, twelve};
    // Eight ergs are two more than there are colours, so the last two have to start the palette
    // again.
    state.ergs = {samples::erg(1), samples::erg(2), samples::erg(3), samples::erg(4), samples::erg(5),
                  samples::erg(6), samples::erg(7), samples::erg(8)};
    writeState(state);
    auto store = make();

    struct Case
    {
        const char *name;
        std::optional<QUuid> id;
        const char16_t *hex;
    };
    // The palette has six colours and indexes wrap round it in both directions. Crew colour 7
    // gives index 1, 12 gives index 0 and -1 gives index 5, the colour of the sixth erg. Ergs go
    // by roster position, so the eighth, at index 7, is back at index 1. An unknown or missing id
    // gets the first colour.
    const Case cases[] = {
        {"crew colour 7", id(101), u"#ffca86"},
        {"crew colour -1", id(102), u"#f5d26a"},
        {"crew colour 12", id(103), u"#70e2ca"},
        {"first erg", id(1), u"#70e2ca"},
        {"fourth erg", id(4), u"#efa7cf"},
        {"sixth erg", id(6), u"#f5d26a"},
        {"eighth erg", id(8), u"#ffca86"},
        {"unknown id", id(99), u"#70e2ca"},
        {"no id", std::nullopt, u"#70e2ca"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(store->roster()->colorHex(c.id), QString::fromUtf16(c.hex));
    }
    // The QColor form has to agree with the hex text, wrap in the same way and be fully opaque.
    EXPECT_EQ(store->roster()->color(id(101)), QColor(0xff, 0xca, 0x86));
    EXPECT_EQ(store->roster()->color(std::nullopt), QColor(0x70, 0xe2, 0xca));
    EXPECT_EQ(store->roster()->color(id(102)).alpha(), 255);
}

// ---------------------------------------------------------------------------------------------
// Live frames

class LiveFrameTest : public PublishingTest
{
protected:
    // Not owned: it points at the monitor whose reference connectedMonitor returns in SetUp.
    SimulatedPM5 *monitor = nullptr;
    std::unique_ptr<SessionStore> store;

    void SetUp() override
    {
        // The monitor comes first because the erg's saved entry is built from it, and that entry
        // has to be in the state before the store is made.
        monitor = &connectedMonitor(u"PM5 430000001"_s);
        SavedState state = restingSetup();
        // Kept as the last erg of the roster, since the tests edit it through ergs.last().
        state.ergs.append(ergFor(*monitor, u"PM5 430000001"_s));
        state.ergs.last().nickname = u"Grace"_s;
        state.raceSelection = QList<QUuid>{id(1), monitor->id};
        // An event rows only while connected to Keelwise Live, which these tests do not reach:
        // a local event's piece builds the same frames.
        state.sessionKind = SessionKind::localEvent;
        writeState(state);
        store = make();
        startFromCurrentMetres();
    }

    // A live piece started from the monitor's current metres, ten seconds into its own
    // workout. The first erg has no monitor: it stands in the roster, scratched, and does not row.
    void startFromCurrentMetres()
    {
        // The monitor already shows ten seconds when the piece starts, and the piece takes that
        // over as its elapsed time. The pace boat test counts on exactly 10.
        monitor->elapsed = 10;
        report(*monitor);
        store->run()->start(std::nullopt, true);
        ASSERT_EQ(store->phase(), Phase::rowing) << store->errorText().toStdString();
        ASSERT_EQ(store->run()->elapsed(), 10);
    }

    // TearDown runs before any fixture destructor, so the store shuts down while the clock and the
    // monitors it worked with still exist.
    void TearDown() override { store.reset(); }

    // A forced frame is not held back by the throttle on regular ones, so a call queues a new
    // packet even when the clock has not moved. The reference goes into the pending queue: read it
    // before the next capture or sync. A raceId of "setup" would mean that no piece was running.
    const OarfestPacket &frame()
    {
        store->publishing().capture(FrameKind::forced);
        const OarfestPacket *packet = lastPacket(*store);
        EXPECT_TRUE(packet);
        EXPECT_NE(packet->raceId, u"setup"_s);
        return *packet;
    }
};

TEST_F(LiveFrameTest, FrameCarriesPhaseTimesAndBoatsInOrder)
{
    // A later notification (one at the start's instant counts as the same one), taken in by
    // the next tick of the session clock.
    clock.advance(0.25);
    monitor->distance = 40.5;
    monitor->pace = 118;
    monitor->strokeRate = 26;
    report(*monitor);
    clock.advance(0.25);
    ASSERT_DOUBLE_EQ(store->run()->metres(monitor->id), 40.5);

    const OarfestPacket &packet = frame();
    EXPECT_EQ(packet.phase, u"rowing"_s);
    EXPECT_EQ(packet.raceName, u"Heat 1"_s);
    EXPECT_EQ(packet.elapsed, store->run()->elapsed()); // seconds
    EXPECT_EQ(packet.goal, 1000);
    // Milliseconds since 1970.
    EXPECT_EQ(packet.startsAt, (store->run()->rowingRun().countdownEnd() + Clock::kUnixOffset) * 1000.0);
    // Ergs come first, including id(1), which has nobody rowing. Both crews follow because neither
    // has an erg in this piece: erg 2 of crew 1 is not selected.
    EXPECT_EQ(boatIds(packet), (QStringList{text(id(1)), text(monitor->id), text(id(202)), u"team-"_s + text(id(101)),
                                           u"team-"_s + text(id(102))}));
    const BroadcastBoat &rower = packet.boats.at(1);
    EXPECT_EQ(rower.name, u"Grace"_s);
    EXPECT_EQ(rower.metres, 40.5);
    // The split is in seconds per 500 m, so the monitor's pace of 118, or 1:58, comes through
    // unchanged.
    EXPECT_DOUBLE_EQ(rower.split, 118);
    EXPECT_EQ(rower.spm, 26);
    EXPECT_TRUE(rower.live);
    EXPECT_EQ(packet.boats.at(0).metres, 0); // no total yet
}

TEST_F(LiveFrameTest, PhaseTextFollowsTheSessionPhase)
{
    store->run()->pauseWorkout();
    EXPECT_EQ(frame().phase, u"paused"_s);
    store->run()->resumeWorkout();
    EXPECT_EQ(frame().phase, u"rowing"_s);
    // The piece is still being rowed at this point. It is the kind of the frame that makes it say
    // "finished", not the session phase.
    store->publishing().capture(FrameKind::final);
    EXPECT_EQ(lastPacket(*store)->phase, u"finished"_s);

    // A piece in its countdown: a demo piece of the same session.
    store->run()->finish(AfterFinish::sameWorkout);
    // Clears the old piece's results, so that the session is at rest before it is taken into a new
    // countdown.
    store->results()->clearResults();
    enterState(*store, clock, room, SessionState::countdown);
    EXPECT_EQ(frame().phase, u"countdown"_s);
}

TEST_F(LiveFrameTest, MonitorIsLiveWhileItsReadingIsYoungerThanThreeSeconds)
{
    report(*monitor);
    const double reported = clock.now();
    // The limit itself is excluded: a reading 2.999 s old is live, one of exactly 3.0 s is not.
    // Both times are set from the stored report time, so they do not depend on each other.
    clock.set(reported + 2.999);
    EXPECT_TRUE(boatWithId(frame(), text(monitor->id))->live);
    clock.set(reported + 3.0);
    EXPECT_FALSE(boatWithId(frame(), text(monitor->id))->live);
}

TEST_F(LiveFrameTest, FinishedOrDisconnectedErgsAreNotLive)
{
    report(*monitor);
    // The reading has only just been reported and would pass the age limit, so the lost link is
    // what ends live.
    monitor->dropLink();
    room.settle();
    EXPECT_FALSE(boatWithId(frame(), text(monitor->id))->live);

    // Connected again and rowed to the end of the piece.
    bluetooth->connectMonitor(monitor->id);
    room.settle();
    ASSERT_TRUE(bluetooth->isConnected(monitor->id));
    clock.advance(0.25);
    // 1000 m is the whole piece, so this reading finishes the erg. The link is up and the reading
    // fresh, which leaves the finish as the reason for not being live.
    monitor->distance = 1000;
    report(*monitor);
    clock.advance(0.25); // a tick of the session clock takes the reading in
    ASSERT_TRUE(store->run()->rowingRun().finished(monitor->id));
    const OarfestPacket &finished = frame();
    EXPECT_FALSE(boatWithId(finished, text(monitor->id))->live);
    EXPECT_EQ(boatWithId(finished, text(monitor->id))->finishSeconds, store->run()->rowingRun().finishTime(monitor->id));
}

TEST_F(LiveFrameTest, EveryUnfinishedParticipantIsLiveInADemoPiece)
{
    // Two demo ergs rowing, one of them finished; a placeholder seat of the roster does not row
    // and is never live, even in a demo piece.
    store.reset();
    // The store from SetUp is gone before the new state is written, so the one made below is the
    // only store working with it.
    SavedState state = restingSetup();
    state.demoMode = true;
    // Selected like the other two but marked as a placeholder, so it should be listed in the frame
    // without counting as a rower.
    Erg seat = demoErg(4);
    seat.isPlaceholder = true;
    state.ergs = {demoErg(1), demoErg(3), seat};
    state.raceSelection = QList<QUuid>{id(1), id(3), id(4)};
    state.selectedWorkout = Workout{.name = u"Heat 1"_s, .amount = 500};
    writeState(state);
    store = make();
    enterState(*store, clock, room, SessionState::rowing);
    const auto finishedOne = [&] {
        return store->run()->rowingRun().finished(id(1)) || store->run()->rowingRun().finished(id(3));
    };
    ASSERT_TRUE(runClockUntil(clock, finishedOne, 0.1, 60));
    // Which erg finishes first is left open; the two roles are read from the run.
    const QUuid done = store->run()->rowingRun().finished(id(1)) ? id(1) : id(3);
    const QUuid rowing = done == id(1) ? id(3) : id(1);
    ASSERT_FALSE(store->run()->rowingRun().finished(rowing));

    const OarfestPacket &packet = frame();
    EXPECT_TRUE(packet.demo);
    EXPECT_TRUE(boatWithId(packet, text(rowing))->live);
    EXPECT_FALSE(boatWithId(packet, text(done))->live);
    ASSERT_TRUE(boatWithId(packet, text(id(4))));
    EXPECT_FALSE(boatWithId(packet, text(id(4)))->live);
}

TEST_F(LiveFrameTest, ScratchedEntriesAreMarkedInBothKindsOfPacket)
{
    // The first erg has no monitor and the second crew no erg: both rowed with nobody.
    const OarfestPacket &live = frame();
    EXPECT_EQ(boatWithId(live, text(id(1)))->scratched, true);
    EXPECT_EQ(boatWithId(live, text(monitor->id))->scratched, false);
    EXPECT_EQ(boatWithId(live, u"team-"_s + text(id(102)))->scratched, true);

    store->run()->finish(AfterFinish::sameWorkout);
    // With the piece over, sync builds a setup packet, and the scratched marks must match those of
    // the live frame. The reference to that frame is not used past this point, because sync adds
    // to the queue it goes into.
    store->publishing().sync();
    const OarfestPacket *packet = lastPacket(*store);
    ASSERT_TRUE(packet);
    ASSERT_EQ(packet->raceId, u"setup"_s);
    EXPECT_EQ(boatWithId(*packet, text(id(1)))->scratched, true);
    EXPECT_EQ(boatWithId(*packet, text(monitor->id))->scratched, false);
    // A pace boat needs no erg or monitor, so it is not scratched.
    EXPECT_EQ(boatWithId(*packet, text(id(202)))->scratched, false);
    EXPECT_EQ(boatWithId(*packet, u"team-"_s + text(id(102)))->scratched, true);
}

TEST_F(LiveFrameTest, PaceBoatSpeedComesFromTheLastHalfSecond)
{
    const PaceErg pace = samples::paceBoat(2, true, 24); // 1:50 per 500 m
    const BroadcastBoat *boat = boatWithId(frame(), text(pace.id));
    ASSERT_TRUE(boat);
    // Has to match the amount and unit of the workout in restingSetup, or the distances below
    // would belong to another piece.
    const Workout workout{.name = u"Heat 1"_s, .amount = 1000};
    // The elapsed time is 10 s, so the half second runs from 9.5 to 10. At 110 s per 500 m the
    // boat gains about 2.27 m, and 250 / 2.27 is 110 again, 250 being 500 m times 0.5 s.
    const double gained = pace.metres(10, workout) - pace.metres(9.5, workout);
    EXPECT_DOUBLE_EQ(boat->metres, pace.metres(10, workout));
    EXPECT_TRUE(boat->live);
    EXPECT_NEAR(boat->split, 110, 1e-9);
    EXPECT_DOUBLE_EQ(boat->split, 250 / gained);
    EXPECT_EQ(boat->spm, 24);
    EXPECT_EQ(boat->club, u"LRC"_s);
    EXPECT_EQ(boat->color, u"#c08afa"_s);

    // Past its distance (220 s) it stands still.
    ASSERT_TRUE(runClockUntil(clock, [&] { return store->run()->elapsed() >= 225; }, 0.5, 300));
    // The pace boat needs 2 × 110 = 220 s for 1000 m, but the monitor's erg has not finished, so
    // the piece is still running at 225 s.
    ASSERT_EQ(store->phase(), Phase::rowing);
    // Looked up again because the earlier pointer belongs to an older frame.
    boat = boatWithId(frame(), text(pace.id));
    EXPECT_DOUBLE_EQ(boat->metres, 1000);
    EXPECT_FALSE(boat->live);
    // Nothing was gained in the last half second, and that must give a split of 0 instead of a
    // division by zero.
    EXPECT_EQ(boat->split, 0);
}

TEST_F(LiveFrameTest, LongTextsAreCutToEightyCharactersInFramesOnly)
{
    // Each text has its own letter and its own length over the limit, down to 81 for a single
    // character too many, so a mix-up between fields would show.
    const QString longName = QString(90, u'N');
    const QString longClub = QString(85, u'C');
    const QString longTeam = QString(81, u'T');
    // The piece is ended, the document edited at rest, and a new piece started.
    const auto restartWith = [&](const std::function<void(SavedState &)> &edit) {
        store->run()->finish(AfterFinish::sameWorkout);
        store->results()->clearResults();
        editState(*store, edit);
        startFromCurrentMetres();
    };
    // Set while the first piece is still running; the frame checked below comes from the piece
    // started after it.
    store->setWorkout(Workout{.name = QString(100, u'W'), .amount = 1000});
    restartWith([&](SavedState &s) {
        s.teams[0].name = longTeam;
        Erg &erg = s.ergs.last();
        erg.nickname = longName;
        erg.club = longClub;
        // Joining crew 1 brings its 81-character name into the boat's team.
        erg.teamId = id(101);
    });

    const OarfestPacket &packet = frame();
    EXPECT_EQ(packet.raceName, QString(80, u'W'));
    const BroadcastBoat *rower = boatWithId(packet, text(monitor->id));
    EXPECT_EQ(rower->name, QString(80, u'N'));
    EXPECT_EQ(rower->club, QString(80, u'C'));
    EXPECT_EQ(rower->team, QString(80, u'T'));

    // Characters, not code units: an emoji with its modifier counts once and is never split.
    const QString emoji = u"\U0001F44B\U0001F3FD"_s;
    // 79 letters and two emoji make 81 characters, one too many. Each emoji is two code points in
    // four UTF-16 units, so a cut at 80 units would split a surrogate pair. The expected text
    // keeps the first emoji whole and is 83 units long.
    restartWith([&](SavedState &s) { s.ergs.last().nickname = QString(79, u'x') + emoji + emoji; });
    EXPECT_EQ(boatWithId(frame(), text(monitor->id))->name, QString(79, u'x') + emoji);

    // The setup packet sends them whole.
    store->run()->finish(AfterFinish::sameWorkout);
    store->results()->clearResults();
    // Puts the 90-letter name back, since the document holds the emoji name by now.
    editState(*store, [&](SavedState &s) { s.ergs.last().nickname = longName; });
    store->setSelected({monitor->id});
    store->publishing().sync();
    const OarfestPacket *setup = lastPacket(*store);
    ASSERT_EQ(setup->raceId, u"setup"_s);
    EXPECT_EQ(boatWithId(*setup, text(monitor->id))->name, longName);
    EXPECT_EQ(boatWithId(*setup, text(monitor->id))->club, longClub);
    EXPECT_EQ(boatWithId(*setup, text(monitor->id))->team, longTeam);
}

TEST_F(LiveFrameTest, SyncWhileRowingForcesALiveFrame)
{
    // The call that gives a setup packet at rest gives a live frame during a piece, but it still
    // has to bring the broadcast's setup up to date.
    store->publishing().sync();
    const OarfestPacket *packet = lastPacket(*store);
    ASSERT_TRUE(packet);
    EXPECT_NE(packet->raceId, u"setup"_s);
    ASSERT_TRUE(store->broadcast().setup());
    EXPECT_EQ(store->broadcast().setup()->configuration->name, u"Heat 1"_s);

    // A second tick within the second is throttled; a forced one is not.
    const qsizetype sequenceBefore = qsizetype(packet->sequence);
    // The clock has not moved since the sync, so the regular frame is dropped and the newest
    // packet stays the same.
    store->publishing().capture(FrameKind::regular);
    EXPECT_EQ(lastPacket(*store)->sequence, sequenceBefore);
    store->publishing().sync();
    EXPECT_GT(lastPacket(*store)->sequence, sequenceBefore);
}

TEST_F(LiveFrameTest, DisabledBroadcastCapturesNothing)
{
    store->broadcast().disconnect();
    // Sizes are compared instead of expecting an empty queue, since packets may have been queued
    // while the broadcast was enabled. Even a final frame must add nothing now.
    const auto before = store->broadcast().pending().size();
    store->publishing().capture(FrameKind::final);
    EXPECT_EQ(store->broadcast().pending().size(), before);
}
