#include "enginetesting.h"

namespace {

Metrics rowingAt(int rate, double pace, double at, std::uint8_t intervalType = 0)
{
    Metrics m;
    m.strokeRate = rate;
    m.pace = pace;
    m.workoutState = 1;
    m.intervalType = intervalType;
    m.updatedAt = at;
    return m;
}

} // namespace

// Three demo ergs rowing a piece from the test door; the first sets the stroke for the others.
class StatisticsTest : public EngineTest
{
protected:
    QList<Erg> ergs;

    void SetUp() override
    {
        open(demoSetup(3, Workout{.amount = 2000}));
        ergs = store->saved().ergs;
    }
    void rowing(const Workout &workout, bool demo = true)
    {
        SessionStoreTesting t(*store);
        t.participants(ergs);
        t.activeWorkout(workout);
        t.activeDemo(demo);
        t.phase(Phase::rowing);
    }
    [[nodiscard]] Workout strokeSeatGame(const QUuid &seat) const
    {
        return Workout{.amount = 2000, .specialMode = SpecialMode::strokeSeat, .strokeSeatId = seat};
    }
};

TEST_F(StatisticsTest, RowingReadingsFeedTheRangesAndRestsAndZeroesDoNot)
{
    rowing(Workout{.amount = 2000});
    const double now = clock.now();
    SessionStoreTesting(*store).current({{ergs.at(0).id, rowingAt(24, 110, now)},
                                         {ergs.at(1).id, rowingAt(30, 100, now, 2)},
                                         {ergs.at(2).id, rowingAt(0, 0, now)}});
    store->sampleLiveStats(now, 0.5);
    const BoatLiveStats first = store->liveStats().value(ergs.at(0).id);
    EXPECT_EQ(first.rate.minimum, 24);
    EXPECT_DOUBLE_EQ(first.rate.duration(), 0.5);
    EXPECT_DOUBLE_EQ(first.split.total(), 55);
    EXPECT_FALSE(store->liveStats().contains(ergs.at(1).id));
    EXPECT_FALSE(store->liveStats().value(ergs.at(2).id).rate.minimum);
}

TEST_F(StatisticsTest, RealPieceUsesOnlyFreshReadingsOfConnectedMonitors)
{
    SimulatedPM5 &monitor = connectedMonitor(u"PM5 9"_s);
    ergs = {ergFor(monitor, u"Live"_s)};
    rowing(Workout{.amount = 2000}, false);
    const double now = clock.now();
    struct Case
    {
        const char *name;
        double age;
        bool used;
    };
    const Case cases[] = {{"2.9 s old", 2.9, true}, {"3.0 s old", 3.0, false}, {"from the future", -0.1, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SessionStoreTesting t(*store);
        t.liveStats({});
        t.current({{monitor.id, rowingAt(24, 110, now - c.age)}});
        store->sampleLiveStats(now, 0.1);
        EXPECT_EQ(store->liveStats().contains(monitor.id), c.used);
    }
}

TEST_F(StatisticsTest, PaceBoatSplitComesFromItsMovementOverTheStep)
{
    rowing(Workout{.amount = 2000});
    const PaceErg boat = paceBoat(u"Pacer"_s, 100, 28);
    SessionStoreTesting t(*store);
    t.activePaceErgs({boat});
    t.elapsed(50);
    store->sampleLiveStats(clock.now(), 1.0);
    const BoatLiveStats stats = store->liveStats().value(boat.id);
    EXPECT_NEAR(stats.split.minimum.value(), 100, 1e-9);
    EXPECT_EQ(stats.rate.minimum, 28);
    t.elapsed(500); // past its 2,000 m: it stands still and adds nothing
    store->sampleLiveStats(clock.now(), 1.0);
    EXPECT_DOUBLE_EQ(store->liveStats().value(boat.id).split.duration(), 1.0);
}

TEST_F(StatisticsTest, MatchScoresFollowTheStrokeSeatsRate)
{
    rowing(strokeSeatGame(ergs.at(0).id));
    const double now = clock.now();
    SessionStoreTesting(*store).current({{ergs.at(0).id, rowingAt(20, 110, now)},
                                         {ergs.at(1).id, rowingAt(22, 110, now)},
                                         {ergs.at(2).id, rowingAt(0, 0, now)}});
    store->sampleConsistency(now, 1.0);
    EXPECT_FALSE(store->consistency().contains(ergs.at(0).id)); // the stroke seat is not scored
    EXPECT_NEAR(store->consistency().value(ergs.at(1).id).percent().value(), 90, 1e-9);
    EXPECT_NEAR(store->consistency().value(ergs.at(2).id).percent().value(), 0, 1e-9);
    EXPECT_EQ(store->consistencyLabel(ergs.at(0)), u"Stroke seat"_s);
    EXPECT_EQ(store->consistencyLabel(ergs.at(1)), u"90.0% match"_s);

    // A resting stroke seat sets no target.
    SessionStoreTesting(*store).current({{ergs.at(0).id, rowingAt(20, 110, now, 2)},
                                         {ergs.at(1).id, rowingAt(20, 110, now)}});
    store->sampleConsistency(now, 1.0);
    EXPECT_DOUBLE_EQ(store->consistency().value(ergs.at(1).id).seconds, 1.0);
}

TEST_F(StatisticsTest, PaceBoatStrokeSeatStopsSettingTheRateAtItsDistance)
{
    const PaceErg boat = paceBoat(u"Pacer"_s, 100, 24);
    rowing(strokeSeatGame(boat.id));
    SessionStoreTesting t(*store);
    t.activePaceErgs({boat});
    t.elapsed(100);
    const double now = clock.now();
    t.current({{ergs.at(1).id, rowingAt(24, 110, now)}});
    store->sampleConsistency(now, 1.0);
    EXPECT_NEAR(store->consistency().value(ergs.at(1).id).percent().value(), 100, 1e-9);
    t.elapsed(450);
    store->sampleConsistency(now, 1.0);
    EXPECT_DOUBLE_EQ(store->consistency().value(ergs.at(1).id).seconds, 1.0);
}

TEST_F(StatisticsTest, WithoutAGameNothingIsScoredAndTheLabelsSaySo)
{
    rowing(Workout{.amount = 2000});
    const double now = clock.now();
    SessionStoreTesting(*store).current({{ergs.at(1).id, rowingAt(22, 110, now)}});
    store->sampleConsistency(now, 1.0);
    EXPECT_TRUE(store->consistency().isEmpty());
    EXPECT_EQ(store->consistencyLabel(ergs.at(1)), u"Waiting for stroke match"_s);
    SessionStoreTesting(*store).phase(Phase::ready);
    EXPECT_EQ(store->consistencyLabel(ergs.at(1)), u"\u2014 match"_s);
}

TEST_F(StatisticsTest, TeamMatchIsThePlainMeanOfItsMembers)
{
    const Crew crew = samples::crew(1);
    SavedState state = demoSetup(3, Workout{.amount = 2000});
    state.teams = {crew};
    state.ergs[0].teamId = crew.id;
    state.ergs[1].teamId = crew.id;
    open(state);
    ergs = store->saved().ergs;
    SessionStoreTesting(*store).participants(ergs);
    BoatConsistency scores;
    scores.insert(ergs.at(0).id, ConsistencyScore{.weightedTotal = 90.0 * 300, .seconds = 300});
    scores.insert(ergs.at(1).id, ConsistencyScore{.weightedTotal = 60.0 * 10, .seconds = 10});
    scores.insert(ergs.at(2).id, ConsistencyScore{.weightedTotal = 10.0 * 10, .seconds = 10});
    SessionStoreTesting(*store).consistency(scores);
    EXPECT_NEAR(store->teamConsistency(crew.id).value(), 75, 1e-9);
    EXPECT_FALSE(store->teamConsistency(samples::id(99)));
}

TEST_F(StatisticsTest, StrokeSeatSetupNeedsAUsableSeatForEveryChosenErg)
{
    struct Case
    {
        const char *name;
        std::function<void(SavedState &)> edit;
        bool valid;
    };
    const Case cases[] = {
        {"no game", [](SavedState &) {}, true},
        {"seat is a chosen erg",
         [](SavedState &s) {
             s.selectedWorkout.specialMode = SpecialMode::strokeSeat;
             s.selectedWorkout.strokeSeatId = s.ergs.at(0).id;
         },
         true},
        {"seat is a pace boat that can lead",
         [](SavedState &s) {
             s.paceErgs = {paceBoat(u"P"_s, 100, 24)};
             s.selectedWorkout.specialMode = SpecialMode::strokeSeat;
             s.selectedWorkout.strokeSeatId = s.paceErgs.at(0).id;
         },
         true},
        {"seat is a selected seat without a monitor, which cannot row",
         [](SavedState &s) {
             s.ergs[0].isPlaceholder = true;
             s.selectedWorkout.specialMode = SpecialMode::strokeSeat;
             s.selectedWorkout.strokeSeatId = s.ergs.at(0).id;
         },
         false},
        {"no chosen erg",
         [](SavedState &s) {
             s.ergs.clear();
             s.selectedWorkout.specialMode = SpecialMode::strokeSeat;
         },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SavedState state = demoSetup(3, Workout{.amount = 2000});
        c.edit(state);
        open(state);
        EXPECT_EQ(store->strokeSeatSetupValid(), c.valid);
        store.reset();
    }
}
