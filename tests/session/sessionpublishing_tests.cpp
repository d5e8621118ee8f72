#include "sessiontesting.h"

#include "platform/clock.h"

namespace {

using samples::id;

QString text(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QStringList boatIds(const OarfestPacket &packet)
{
    QStringList ids;
    for (const BroadcastBoat &boat : packet.boats)
        ids.append(boat.id);
    return ids;
}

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
    PublishingTest() { writeBroadcastState(enabledBroadcast()); }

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
        harbor.lineup = QStringList{u"Ana"_s, u"Ben"_s};
        Crew empty = samples::crew(2);
        empty.color = 7;
        state.teams = {harbor, empty};
        state.ergs = {samples::erg(1), samples::erg(2, harbor.id), samples::erg(3)};
        state.ergs[0].club = u"TRC"_s;
        state.ergs[0].longName = u"Erg one, by the window"_s;
        state.paceErgs = {samples::paceBoat(1, false), samples::paceBoat(2, true, 24)};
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
    store->syncBroadcast();

    const OarfestPacket *packet = lastPacket(*store);
    ASSERT_TRUE(packet);
    EXPECT_EQ(packet->raceId, u"setup"_s);
    EXPECT_EQ(packet->phase, u"idle"_s);
    EXPECT_EQ(packet->raceName, u"Heat 1"_s);
    EXPECT_EQ(packet->goal, 1000);
    EXPECT_EQ(packet->unit, u"metres"_s);
    EXPECT_EQ(packet->elapsed, 0);
    EXPECT_FALSE(packet->demo);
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
    EXPECT_FALSE(pace.club);
    EXPECT_EQ(pace.color, u"#c08afa"_s);
    EXPECT_EQ(pace.rateRange, BroadcastRange());

    const BroadcastBoat &placeholder = packet->boats.at(3);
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
    store->syncBroadcast();
    const auto &setup = store->broadcast().setup();
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->displayMode, u"teams"_s);
    EXPECT_EQ(setup->amount, 1000);
    EXPECT_EQ(setup->repetitions, 1);
    EXPECT_EQ(setup->rest, 60);
    EXPECT_EQ(setup->specialMode, u"none"_s);
    EXPECT_EQ(setup->teams, (QList<BroadcastTeam>{{text(id(101)), u"Crew 1"_s, QStringList{u"Ana"_s, u"Ben"_s}},
                                                   {text(id(102)), u"Crew 2"_s, QStringList{}}}));
    ASSERT_TRUE(setup->configuration);
    EXPECT_EQ(setup->configuration->name, u"Heat 1"_s);
    EXPECT_EQ(setup->configuration->selected, (ErgIds{id(1), id(2)}));
    EXPECT_EQ(lastPacket(*store)->setup, setup);
}

TEST_F(PublishingTest, NothingIsPublishedWithoutAUsableWorkoutOrBroadcast)
{
    SavedState state = restingSetup();
    state.selectedWorkout.name = u"  \n "_s;
    writeState(state);
    auto store = make();
    const auto before = store->broadcast().setup();
    store->syncBroadcast();
    EXPECT_TRUE(store->broadcast().pending().isEmpty());
    EXPECT_EQ(store->broadcast().setup(), before);

    store->setWorkout(Workout{.name = u"Heat 1"_s});
    SessionStoreTesting(*store).editingSetup(true);
    store->syncBroadcast();
    EXPECT_TRUE(store->broadcast().pending().isEmpty());

    SessionStoreTesting(*store).editingSetup(false);
    store->broadcast().disconnect();
    store->syncBroadcast();
    EXPECT_TRUE(store->broadcast().pending().isEmpty());
}

TEST_F(PublishingTest, SnapshotRequestPublishesTheSetup)
{
    writeState(restingSetup());
    auto store = make();
    store->broadcast().onSnapshot();
    ASSERT_TRUE(lastPacket(*store));
    EXPECT_EQ(lastPacket(*store)->raceId, u"setup"_s);
}

TEST_F(PublishingTest, ResultsPublishTheRaceRosterWithTheirTotals)
{
    SavedState state = restingSetup();
    state.raceSelection = QList<QUuid>{id(1)};
    writeState(state);
    auto store = make();
    SessionStoreTesting t(*store);
    const Workout raced{.name = u"Final"_s, .amount = 500};
    t.activeWorkout(raced);
    t.raceRoster({samples::erg(1), samples::erg(3)});
    t.totals({{id(1), 500}, {id(3), 420.5}});
    t.finishes({{id(1), 95.5}});
    t.elapsed(100);
    t.phase(Phase::results);
    store->syncBroadcast();

    const OarfestPacket *packet = lastPacket(*store);
    ASSERT_TRUE(packet);
    EXPECT_EQ(packet->phase, u"finished"_s);
    EXPECT_EQ(packet->raceName, u"Final"_s);
    EXPECT_EQ(packet->elapsed, 100);
    EXPECT_EQ(packet->goal, 500);
    EXPECT_EQ(boatIds(*packet), (QStringList{text(id(1)), text(id(3)), text(id(202)), u"team-"_s + text(id(101)),
                                            u"team-"_s + text(id(102))}));
    EXPECT_EQ(packet->boats.at(0).metres, 500);
    EXPECT_EQ(packet->boats.at(0).finishSeconds, 95.5);
    EXPECT_EQ(packet->boats.at(1).metres, 420.5);
    EXPECT_FALSE(packet->boats.at(1).finishSeconds);
    // The pace boat stands at its distance of the raced piece after 100 s: 500 m at 1:50.
    EXPECT_DOUBLE_EQ(packet->boats.at(2).metres, samples::paceBoat(2).metres(100, raced));
}

TEST_F(PublishingTest, BusySessionPublishesTheFrozenWorkoutAtRest)
{
    writeState(restingSetup());
    auto store = make();
    SessionStoreTesting t(*store);
    t.activeWorkout(Workout{.name = u"Warm-up piece"_s, .unit = WorkUnit::seconds, .amount = 300});
    t.warmup(true, false);
    store->syncBroadcast();
    const OarfestPacket *packet = lastPacket(*store);
    ASSERT_TRUE(packet);
    EXPECT_EQ(packet->raceId, u"setup"_s);
    EXPECT_EQ(packet->phase, u"idle"_s);
    EXPECT_EQ(packet->raceName, u"Warm-up piece"_s);
    EXPECT_EQ(packet->unit, u"seconds"_s);
}

TEST_F(PublishingTest, ScratchedEntriesAreMarkedInBothKindsOfPacket)
{
    writeState(restingSetup());
    auto store = make();
    SessionStoreTesting t(*store);
    t.scratched({u"erg:"_s + text(id(1)), u"team:"_s + text(id(102))});
    store->syncBroadcast();
    const OarfestPacket *packet = lastPacket(*store);
    ASSERT_TRUE(packet);
    EXPECT_EQ(boatWithId(*packet, text(id(1)))->scratched, true);
    EXPECT_EQ(boatWithId(*packet, text(id(2)))->scratched, false);
    EXPECT_EQ(boatWithId(*packet, text(id(202)))->scratched, false);
    EXPECT_EQ(boatWithId(*packet, u"team-"_s + text(id(102)))->scratched, true);

    store->broadcast().beginRace();
    t.raceRoster({samples::erg(1), samples::erg(2, id(101))});
    t.participants({samples::erg(2, id(101))});
    t.phase(Phase::rowing);
    store->captureBroadcast(FrameKind::forced);
    packet = lastPacket(*store);
    ASSERT_NE(packet->raceId, u"setup"_s);
    EXPECT_EQ(boatWithId(*packet, text(id(1)))->scratched, true);
    EXPECT_EQ(boatWithId(*packet, text(id(2)))->scratched, false);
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
        EXPECT_EQ(store->colorHex(c.id), QString::fromUtf16(c.hex));
    }
    EXPECT_EQ(store->color(id(101)), QColor(0xff, 0xca, 0x86));
    EXPECT_EQ(store->color(std::nullopt), QColor(0x70, 0xe2, 0xca));
    EXPECT_EQ(store->color(id(102)).alpha(), 255);
}

// ---------------------------------------------------------------------------------------------
// Live frames

class LiveFrameTest : public PublishingTest
{
protected:
    SimulatedPM5 *monitor = nullptr;
    std::unique_ptr<SessionStore> store;

    void SetUp() override
    {
        monitor = &connectedMonitor(u"PM5 430000001"_s);
        SavedState state = restingSetup();
        state.ergs.append(ergFor(*monitor, u"PM5 430000001"_s));
        state.ergs.last().nickname = u"Grace"_s;
        state.raceSelection = QList<QUuid>{id(1), monitor->id};
        writeState(state);
        store = make();
        store->broadcast().beginRace();

        SessionStoreTesting t(*store);
        t.activeWorkout(Workout{.name = u"Heat 1"_s, .amount = 1000});
        t.activeDemo(false);
        t.raceRoster({samples::erg(1), store->saved().ergs.last()});
        t.participants({samples::erg(1), store->saved().ergs.last()});
        t.activePaceErgs({samples::paceBoat(2, true, 24)});
        t.countdownEnd(clock.now() - 10);
        t.elapsed(10);
        t.phase(Phase::rowing);
    }

    void TearDown() override { store.reset(); }

    const OarfestPacket &frame()
    {
        store->captureBroadcast(FrameKind::forced);
        const OarfestPacket *packet = lastPacket(*store);
        EXPECT_TRUE(packet);
        EXPECT_NE(packet->raceId, u"setup"_s);
        return *packet;
    }
};

TEST_F(LiveFrameTest, FrameCarriesPhaseTimesAndBoatsInOrder)
{
    SessionStoreTesting t(*store);
    t.totals({{monitor->id, 40.5}});
    monitor->pace = 118;
    monitor->strokeRate = 26;
    report(*monitor);

    const OarfestPacket &packet = frame();
    EXPECT_EQ(packet.phase, u"rowing"_s);
    EXPECT_EQ(packet.raceName, u"Heat 1"_s);
    EXPECT_EQ(packet.elapsed, 10); // seconds
    EXPECT_EQ(packet.goal, 1000);
    EXPECT_EQ(packet.startsAt, (clock.now() - 10 + Clock::kUnixOffset) * 1000.0); // milliseconds since 1970
    EXPECT_EQ(boatIds(packet), (QStringList{text(id(1)), text(monitor->id), text(id(202)), u"team-"_s + text(id(101)),
                                           u"team-"_s + text(id(102))}));
    const BroadcastBoat &rower = packet.boats.at(1);
    EXPECT_EQ(rower.name, u"Grace"_s);
    EXPECT_EQ(rower.metres, 40.5);
    EXPECT_DOUBLE_EQ(rower.split, 118);
    EXPECT_EQ(rower.spm, 26);
    EXPECT_TRUE(rower.live);
    EXPECT_EQ(packet.boats.at(0).metres, 0); // no total yet
}

TEST_F(LiveFrameTest, PhaseTextFollowsTheSessionPhase)
{
    SessionStoreTesting t(*store);
    t.phase(Phase::countdown);
    EXPECT_EQ(frame().phase, u"countdown"_s);
    t.phase(Phase::paused);
    EXPECT_EQ(frame().phase, u"paused"_s);
    t.phase(Phase::rowing);
    store->captureBroadcast(FrameKind::final);
    EXPECT_EQ(lastPacket(*store)->phase, u"finished"_s);
}

TEST_F(LiveFrameTest, MonitorIsLiveWhileItsReadingIsYoungerThanThreeSeconds)
{
    report(*monitor);
    const double reported = clock.now();
    clock.set(reported + 2.999);
    EXPECT_TRUE(boatWithId(frame(), text(monitor->id))->live);
    clock.set(reported + 3.0);
    EXPECT_FALSE(boatWithId(frame(), text(monitor->id))->live);
}

TEST_F(LiveFrameTest, FinishedOrDisconnectedErgsAreNotLive)
{
    report(*monitor);
    SessionStoreTesting t(*store);
    t.finishes({{monitor->id, 200}});
    const OarfestPacket &finished = frame();
    EXPECT_FALSE(boatWithId(finished, text(monitor->id))->live);
    EXPECT_EQ(boatWithId(finished, text(monitor->id))->finishSeconds, 200);

    t.finishes({});
    monitor->dropLink();
    room.settle();
    EXPECT_FALSE(boatWithId(frame(), text(monitor->id))->live);

    // An erg of the race roster that does not row is never live, even in a demo piece.
    t.activeDemo(true);
    t.participants({store->saved().ergs.last()});
    EXPECT_FALSE(boatWithId(frame(), text(id(1)))->live);
    EXPECT_TRUE(boatWithId(frame(), text(monitor->id))->live);
}

TEST_F(LiveFrameTest, EveryUnfinishedParticipantIsLiveInADemoPiece)
{
    SessionStoreTesting t(*store);
    t.activeDemo(true);
    t.raceRoster({samples::erg(1), samples::erg(3)});
    t.participants({samples::erg(1), samples::erg(3)});
    t.finishes({{id(3), 300}});
    const OarfestPacket &packet = frame();
    EXPECT_TRUE(packet.demo);
    EXPECT_TRUE(boatWithId(packet, text(id(1)))->live);
    EXPECT_FALSE(boatWithId(packet, text(id(3)))->live);
}

TEST_F(LiveFrameTest, PaceBoatSpeedComesFromTheLastHalfSecond)
{
    const PaceErg pace = samples::paceBoat(2, true, 24); // 1:50 per 500 m
    SessionStoreTesting t(*store);
    const BroadcastBoat *boat = boatWithId(frame(), text(pace.id));
    ASSERT_TRUE(boat);
    const Workout workout{.name = u"Heat 1"_s, .amount = 1000};
    const double gained = pace.metres(10, workout) - pace.metres(9.5, workout);
    EXPECT_DOUBLE_EQ(boat->metres, pace.metres(10, workout));
    EXPECT_TRUE(boat->live);
    EXPECT_NEAR(boat->split, 110, 1e-9);
    EXPECT_DOUBLE_EQ(boat->split, 250 / gained);
    EXPECT_EQ(boat->spm, 24);
    EXPECT_EQ(boat->club, u"LRC"_s);
    EXPECT_EQ(boat->color, u"#c08afa"_s);

    // Past its distance it stands still.
    t.elapsed(1000);
    boat = boatWithId(frame(), text(pace.id));
    EXPECT_DOUBLE_EQ(boat->metres, 1000);
    EXPECT_FALSE(boat->live);
    EXPECT_EQ(boat->split, 0);
}

TEST_F(LiveFrameTest, LongTextsAreCutToEightyCharactersInFramesOnly)
{
    const QString longName = QString(90, u'N');
    const QString longClub = QString(85, u'C');
    const QString longTeam = QString(81, u'T');
    SessionStoreTesting t(*store);
    t.editSaved([&](SavedState &s) {
        s.teams[0].name = longTeam;
        Erg &erg = s.ergs.last();
        erg.nickname = longName;
        erg.club = longClub;
        erg.teamId = id(101);
    });
    t.activeWorkout(Workout{.name = QString(100, u'W'), .amount = 1000});

    const OarfestPacket &packet = frame();
    EXPECT_EQ(packet.raceName, QString(80, u'W'));
    const BroadcastBoat *rower = boatWithId(packet, text(monitor->id));
    EXPECT_EQ(rower->name, QString(80, u'N'));
    EXPECT_EQ(rower->club, QString(80, u'C'));
    EXPECT_EQ(rower->team, QString(80, u'T'));

    // Characters, not code units: an emoji with its modifier counts once and is never split.
    const QString emoji = u"\U0001F44B\U0001F3FD"_s;
    t.editSaved([&](SavedState &s) { s.ergs.last().nickname = QString(79, u'x') + emoji + emoji; });
    EXPECT_EQ(boatWithId(frame(), text(monitor->id))->name, QString(79, u'x') + emoji);

    // The setup packet sends them whole.
    t.phase(Phase::ready);
    t.editSaved([&](SavedState &s) { s.ergs.last().nickname = longName; });
    store->setSelected({monitor->id});
    store->syncBroadcast();
    const OarfestPacket *setup = lastPacket(*store);
    ASSERT_EQ(setup->raceId, u"setup"_s);
    EXPECT_EQ(boatWithId(*setup, text(monitor->id))->name, longName);
    EXPECT_EQ(boatWithId(*setup, text(monitor->id))->club, longClub);
    EXPECT_EQ(boatWithId(*setup, text(monitor->id))->team, longTeam);
}

TEST_F(LiveFrameTest, SyncWhileRowingForcesALiveFrame)
{
    store->syncBroadcast();
    const OarfestPacket *packet = lastPacket(*store);
    ASSERT_TRUE(packet);
    EXPECT_NE(packet->raceId, u"setup"_s);
    ASSERT_TRUE(store->broadcast().setup());
    EXPECT_EQ(store->broadcast().setup()->configuration->name, u"Heat 1"_s);

    // A second tick within the second is throttled; a forced one is not.
    const qsizetype sequenceBefore = qsizetype(packet->sequence);
    store->captureBroadcast(FrameKind::regular);
    EXPECT_EQ(lastPacket(*store)->sequence, sequenceBefore);
    store->syncBroadcast();
    EXPECT_GT(lastPacket(*store)->sequence, sequenceBefore);
}

TEST_F(LiveFrameTest, DisabledBroadcastCapturesNothing)
{
    store->broadcast().disconnect();
    const auto before = store->broadcast().pending().size();
    store->captureBroadcast(FrameKind::final);
    EXPECT_EQ(store->broadcast().pending().size(), before);
}
