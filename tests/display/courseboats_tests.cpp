#include "raceviews.h"

#include "display/courseboats.h"

#include <gtest/gtest.h>

namespace {

const auto *const kLocale = ::testing::AddGlobalTestEnvironment(new EnglishLocale);

QStringList idsOf(const QList<ZoomBoat> &boats)
{
    QStringList ids;
    for (const ZoomBoat &boat : boats)
        ids.append(boat.id);
    return ids;
}

} // namespace

TEST(CourseZoom, SwitchesByModeAndCycleTime)
{
    struct Case { const char *name; RaceZoomMode mode; double elapsed; bool zoomed; };
    const Case cases[] = {
        {"fit never zooms", RaceZoomMode::fit, 25, false},
        {"track zooms at once", RaceZoomMode::track, 0, true},
        {"dynamic shows lanes first", RaceZoomMode::dynamic, 0, false},
        {"dynamic just under 10 s", RaceZoomMode::dynamic, 9.99, false},
        {"dynamic from 10 s", RaceZoomMode::dynamic, 10, true},
        {"dynamic just under 40 s", RaceZoomMode::dynamic, 39.99, true},
        {"dynamic at 40 s starts over", RaceZoomMode::dynamic, 40, false},
        {"dynamic at 50 s", RaceZoomMode::dynamic, 50, true},
        {"a cycle start in the future counts as 0 s", RaceZoomMode::dynamic, -25, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RaceBuilder race;
        race.v.zoomMode = c.mode;
        race.v.zoomClock = race.v.zoomCycleStart + c.elapsed;
        EXPECT_EQ(zoomEnabled(race), c.zoomed);
    }
}

TEST(CourseBoats, ErgStatusFollowsLinkFreshnessAndRest)
{
    struct Case { const char *name; bool demo; bool connected; std::optional<double> age; int workoutState; int intervalType; QString status; bool live; };
    const Case cases[] = {
        {"demo resting", true, false, 0.5, 3, 0, u"Resting"_s, false},
        {"demo in a rest interval", true, false, 0.5, 1, 2, u"Resting"_s, false},
        {"demo rowing", true, false, std::nullopt, 1, 0, u""_s, true},
        {"not connected", false, false, 0.5, 1, 0, u"Disconnected · last known position"_s, false},
        {"connected, no reading", false, true, std::nullopt, 1, 0, u"Waiting for live data · last known position"_s, false},
        {"connected, exactly 3.0 s old", false, true, 3.0, 1, 0, u"Waiting for live data · last known position"_s, false},
        {"connected, 2.9 s old, resting", false, true, 2.9, 3, 0, u"Resting"_s, false},
        {"connected, fresh, rowing", false, true, 0.1, 1, 0, u""_s, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RaceBuilder race;
        if (c.demo)
            race.erg(1, u"Ada"_s);
        else
            race.monitor(1, u"PM5 1"_s, c.connected);
        race.phase(Phase::rowing, 30).metres(1, 100);
        Metrics m{.pace = 110, .strokeRate = 28};
        m.workoutState = std::uint8_t(c.workoutState);
        m.intervalType = std::uint8_t(c.intervalType);
        if (c.age)
            m.updatedAt = race.v.zoomClock - *c.age;
        race.v.current.insert(idOf(1), m);
        const QList<ZoomBoat> boats = zoomBoats(race);
        ASSERT_EQ(boats.size(), 1);
        EXPECT_EQ(boats.first().status, c.status);
        EXPECT_EQ(boats.first().live, c.live);
        EXPECT_EQ(boats.first().pace, 110);
        EXPECT_EQ(boats.first().rate, 28);
    }
}

TEST(CourseBoats, WarmUpLineBeforeAPiece)
{
    struct Case { const char *name; bool demo; bool connected; std::optional<double> readingAge; bool busy; QString status; };
    const Case cases[] = {
        {"real erg not connected", false, false, 1.0, false, u"Erg disconnected"_s},
        {"demo erg without a reading uses its distance", true, false, std::nullopt, false, u"Erg: 1,234 m · warm-up"_s},
        {"fresh metre reading", false, true, 2.9, false, u"Erg: 2,345 m · warm-up"_s},
        {"stale metre reading", false, true, 3.0, false, u"Waiting for metre data"_s},
        {"during a warm-up the race texts show", false, false, 1.0, true, u"Disconnected · last known position"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RaceBuilder race;
        if (c.demo)
            race.erg(1, u"Ada"_s);
        else
            race.monitor(1, u"PM5 1"_s, c.connected);
        race.v.busy = c.busy;
        race.v.current.insert(idOf(1), Metrics{.distance = 1234.9});
        if (c.readingAge)
            race.v.metreReadings.insert(idOf(1), MetreReading{.metres = 2345.6, .receivedAt = race.v.zoomClock - *c.readingAge});
        EXPECT_EQ(zoomBoats(race).first().status, c.status);
    }
}

TEST(CourseBoats, RanksByPhase)
{
    struct Case { const char *name; Phase phase; WorkUnit unit; PerformanceRank rank; };
    const Case cases[] = {
        {"ready: nothing counts", Phase::ready, WorkUnit::metres, {}},
        {"rowing a distance piece: the finish counts", Phase::rowing, WorkUnit::metres, {2000, 401.5}},
        {"rowing a time piece: metres only", Phase::rowing, WorkUnit::seconds, {2000, std::nullopt}},
        {"paused: the finish still counts", Phase::paused, WorkUnit::metres, {2000, 401.5}},
        {"results: the finish still counts", Phase::results, WorkUnit::metres, {2000, 401.5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RaceBuilder race;
        race.erg(1, u"Ada"_s).phase(c.phase, 420).metres(1, 2000, 401.5);
        race.v.sessionWorkout.unit = c.unit;
        EXPECT_EQ(ergRank(race, race.v.available.first()), c.rank);
    }
}

TEST(CourseBoats, PaceBoatFinishIsFoundAtOrBeforeTheClock)
{
    RaceBuilder race;
    race.pace(1, u"Ghost"_s, 100); // 5 m/s: 2,000 m at 400 s
    race.phase(Phase::rowing, 400.07);
    const PerformanceRank rank = paceRank(race, race.v.paceErgs.first());
    ASSERT_TRUE(rank.finishSeconds.has_value());
    EXPECT_NEAR(*rank.finishSeconds, 400.0, 1e-6);
    EXPECT_LE(*rank.finishSeconds, 400.07);

    race.phase(Phase::rowing, 399.9);
    EXPECT_FALSE(paceRank(race, race.v.paceErgs.first()).finishSeconds) << "not there yet";
    race.timePiece(300).phase(Phase::rowing, 400);
    EXPECT_FALSE(paceRank(race, race.v.paceErgs.first()).finishSeconds) << "a time piece has no finish";
}

TEST(CourseBoats, PaceBoatPaceAndLiveness)
{
    RaceBuilder race;
    race.pace(1, u"Ghost"_s, 100);
    race.v.paceErgs.first().strokeRate = 24;
    const ZoomBoat before = zoomBoats(race).first();
    EXPECT_EQ(before.pace, 100) << "the target pace outside a running piece";
    EXPECT_TRUE(before.live);
    EXPECT_EQ(before.rate, 24);
    EXPECT_EQ(before.status, u"Pace boat · target SPM"_s);
    EXPECT_EQ(before.color, DisplayColors::purple);

    race.phase(Phase::rowing, 10);
    const ZoomBoat rowing = zoomBoats(race).first();
    EXPECT_NEAR(rowing.pace, 100, 1e-9) << "250 / the metres of the last half second";
    EXPECT_TRUE(rowing.live);

    race.phase(Phase::rowing, 0);
    EXPECT_FALSE(zoomBoats(race).first().live) << "no metres in the last half second";
}

TEST(CourseBoats, ListAndOrder)
{
    {
        SCOPED_TRACE("nothing taking part");
        EXPECT_TRUE(zoomBoats(RaceBuilder()).isEmpty());
    }
    {
        SCOPED_TRACE("before a piece: ergs by UUID, then pace boats");
        RaceBuilder race;
        race.erg(3, u"C"_s).erg(1, u"A"_s).pace(2, u"Ghost"_s, 100).erg(5, u"Benched"_s);
        race.v.selected.remove(idOf(5));
        EXPECT_EQ(idsOf(zoomBoats(race)), (QStringList{ergKey(1), ergKey(3), paceKey(2)}));
    }
    {
        SCOPED_TRACE("rowing: finishers by finish time, then by metres; entries only");
        RaceBuilder race;
        race.erg(1, u"A"_s).erg(2, u"B"_s).erg(3, u"C"_s).erg(4, u"Late"_s).phase(Phase::rowing, 420);
        race.metres(1, 2000, 410).metres(2, 2000, 400).metres(3, 1900).metres(4, 1999);
        race.v.entryIds.remove(idOf(4));
        race.pace(9, u"Disabled"_s, 90, false);
        EXPECT_EQ(idsOf(zoomBoats(race)), (QStringList{ergKey(2), ergKey(1), ergKey(3)}));
    }
    for (const Phase phase : {Phase::paused, Phase::results}) {
        SCOPED_TRACE("paused or over the results: finishers stay in finish order, not id order");
        RaceBuilder race;
        race.erg(1, u"A"_s).erg(2, u"B"_s).erg(3, u"C"_s).phase(phase, 420);
        race.metres(1, 2000, 410).metres(2, 2000, 400).metres(3, 1900);
        EXPECT_EQ(idsOf(zoomBoats(race)), (QStringList{ergKey(2), ergKey(1), ergKey(3)}));
    }
    {
        SCOPED_TRACE("64 boats, leader first");
        RaceBuilder race;
        for (int n = 1; n <= 64; ++n)
            race.erg(n, u"E%1"_s.arg(n));
        race.phase(Phase::rowing, 100);
        for (int n = 1; n <= 64; ++n)
            race.metres(n, 10.0 * n);
        const QList<ZoomBoat> boats = zoomBoats(race);
        ASSERT_EQ(boats.size(), 64);
        EXPECT_EQ(boats.first().id, ergKey(64));
        EXPECT_EQ(boats.last().id, ergKey(1));
    }
}
