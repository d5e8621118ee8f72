#include "model/paceerg.h"
#include "model/workout.h"

#include "modelsamples.h"
#include "printers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

PaceErg fixed(double pace)
{
    return PaceErg{.name = u"Pace"_s, .pace = pace};
}

PaceErg replay(QList<ReplayPoint> points, double pace = 0)
{
    return PaceErg{.name = u"Replay"_s, .pace = pace, .recording = std::move(points)};
}

Workout intervals(WorkUnit unit, std::int64_t amount, std::int64_t repetitions, std::int64_t rest)
{
    return Workout{.unit = unit, .amount = amount, .repetitions = repetitions, .rest = rest};
}

} // namespace

TEST(PaceErgParseSplit, ReadsMinutesAndSecondsOrPlainSeconds)
{
    struct Case { const char *name; QString text; std::optional<double> pace; };
    const Case cases[] = {
        {"minutes and seconds", u"1:45"_s, 105},
        {"surrounding white space and line break", u" 1:45\n"_s, 105},
        {"plain seconds", u"105"_s, 105},
        {"fractional seconds", u"2:00.5"_s, 120.5},
        {"fraction after the colon", u"1:30.5"_s, 90.5},
        {"fractional minutes", u"1.5:10"_s, 100},
        {"zero minutes", u"0:59"_s, 59},
        {"half a minute", u"0:30"_s, 30}, // faster than any rower, still a pace
        {"a minute", u"1:00"_s, 60},
        {"a minute in plain seconds", u"60"_s, 60},
        {"a slow pace", u"35:00"_s, 2100},
        {"fastest pace, one second", u"1"_s, 1},
        {"faster than the fastest pace", u"0.9"_s, std::nullopt},
        {"fastest pace with minutes", u"0:01"_s, 1},
        {"slowest pace, a day", u"1440:00"_s, 86'400},
        {"slower than the slowest pace", u"1440:00.1"_s, std::nullopt},
        {"tiny plain seconds", u"1e-306"_s, std::nullopt},
        {"huge plain seconds", u"1e300"_s, std::nullopt},
        {"leading plus", u"+95"_s, 95},
        {"seconds of 60", u"1:60"_s, std::nullopt},
        {"zero", u"0:00"_s, std::nullopt},
        {"plain zero", u"0"_s, std::nullopt},
        {"negative", u"-5"_s, std::nullopt},
        {"negative minutes", u"-1:30"_s, std::nullopt},
        {"negative seconds", u"1:-5"_s, std::nullopt},
        {"three parts", u"1:30:00"_s, std::nullopt},
        {"empty seconds", u"1:"_s, std::nullopt},
        {"empty minutes", u":30"_s, std::nullopt},
        {"empty text", u""_s, std::nullopt},
        {"only white space", u"  \t"_s, std::nullopt},
        {"letters", u"abc"_s, std::nullopt},
        {"infinity", u"inf"_s, std::nullopt},
        {"not a number", u"nan"_s, std::nullopt},
        {"space inside a part", u"1: 30"_s, std::nullopt},
        {"trailing letters", u"105s"_s, std::nullopt},
        {"trailing letters after seconds", u"1:45s"_s, std::nullopt},
        {"infinite minutes", u"inf:10"_s, std::nullopt},
        {"double sign", u"+-5"_s, std::nullopt},
        {"non-ASCII digits", u"\u0661\u0660\u0665"_s, std::nullopt},
        {"overflowing total", u"1e308:30"_s, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PaceErg::parseSplit(c.text), c.pace);
    }
}

TEST(PaceErgDistance, FixedPaceRowsFromTheStart)
{
    struct Case { const char *name; double pace, at, metres; };
    const Case cases[] = {
        {"a minute at 2:00", 120, 60, 250},
        {"before the start", 120, -5, 0},
        {"NaN time counts as 0", 120, kNaN, 0},
        {"pace 0 never moves", 0, 60, 0},
        {"negative pace never moves", -120, 60, 0},
        {"NaN pace never moves", kNaN, 60, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(fixed(c.pace).metres(c.at), c.metres);
    }
}

TEST(PaceErgDistance, ReplayInterpolatesAndHoldsAtItsEnds)
{
    const PaceErg boat = replay({{0, 0}, {10, 40}, {20, 100}});
    const PaceErg lateStart = replay({{5, 12}, {15, 50}});
    const PaceErg stalled = replay({{0, 0}, {10, 40}, {10, 60}, {20, 100}});
    struct Case { const char *name; const PaceErg &boat; double at, metres; };
    const Case cases[] = {
        {"between points", boat, 15, 70},
        {"on a point", boat, 10, 40},
        {"before the start", boat, -3, 0},
        {"past the last point", boat, 30, 100},
        {"NaN time", boat, kNaN, 0},
        {"infinite time", boat, kInf, 100},
        {"before a late first point", lateStart, 0, 12},
        {"on a late first point", lateStart, 5, 12},
        {"two points at one time take the later", stalled, 10, 40},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(c.boat.metres(c.at), c.metres);
    }
}

TEST(PaceErgDistance, RecordingDecidesReplayEvenWhenEmpty)
{
    EXPECT_FALSE(fixed(120).isReplay());
    const PaceErg empty = replay({}, 120);
    EXPECT_TRUE(empty.isReplay());
    EXPECT_DOUBLE_EQ(empty.metres(60), 250);
    // Within a workout an empty recording still counts as a replay without intervals.
    EXPECT_DOUBLE_EQ(empty.metres(150, intervals(WorkUnit::metres, 500, 2, 60)), 625);
}

TEST(PaceErgDistance, WithinAWorkoutRowsWorkStandsStillInRestsAndStops)
{
    const Workout twoBy500 = intervals(WorkUnit::metres, 500, 2, 60); // work 120 s, cycle 180 s at 2:00
    const Workout threeBy60 = intervals(WorkUnit::seconds, 60, 3, 30);
    struct Case { const char *name; double pace; Workout workout; double at, metres; };
    const Case cases[] = {
        {"first interval", 120, twoBy500, 60, 250},
        {"resting after the first", 120, twoBy500, 150, 500},
        {"into the second", 120, twoBy500, 200, 583.333333333333333},
        {"finished", 120, twoBy500, 400, 1000},
        {"stays finished", 120, twoBy500, 1e9, 1000},
        {"time piece, end of work", 100, threeBy60, 60, 300},
        {"time piece, resting", 100, threeBy60, 80, 300},
        {"time piece, last rep done", 100, threeBy60, 240, 900},
        {"before the start", 120, twoBy500, -10, 0},
        {"NaN time", 120, twoBy500, kNaN, 0},
        {"infinite time means finished", 120, twoBy500, kInf, 1000},
        {"pace 0", 0, twoBy500, 60, 0},
        {"single piece", 120, Workout(), 480, 2000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(fixed(c.pace).metres(c.at, c.workout), c.metres, 1e-9);
    }
}

TEST(PaceErgDistance, ReplayIgnoresTheWorkoutsIntervals)
{
    const PaceErg boat = replay({{0, 0}, {10, 40}, {20, 100}});
    EXPECT_DOUBLE_EQ(boat.metres(15, intervals(WorkUnit::seconds, 5, 4, 60)), 70);
}

TEST(PaceErgDistance, WorkoutsOutsideTheValidityRuleGiveFiniteDistances)
{
    struct Case { const char *name; Workout workout; double at, metres; };
    const Case cases[] = {
        {"no work and no rest", intervals(WorkUnit::metres, 0, 1, 0), 60, 0},
        {"negative amount", intervals(WorkUnit::seconds, -60, 2, 30), 60, 0},
        {"negative rest rests none", intervals(WorkUnit::seconds, 60, 2, -100), 90, 450},
        {"rest cancelling the work", intervals(WorkUnit::seconds, 60, 2, -60), 30, 150},
        {"no repetitions", intervals(WorkUnit::seconds, 60, 0, 30), 30, 0},
        {"negative repetitions", intervals(WorkUnit::seconds, 60, -3, 30), 30, 0},
        {"enormous amount", intervals(WorkUnit::metres, std::numeric_limits<std::int64_t>::max(), 1, 0), 100, 500},
        {"enormous repetitions", intervals(WorkUnit::seconds, 1, std::numeric_limits<std::int64_t>::max(), 0), 100, 500},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const double m = fixed(100).metres(c.at, c.workout);
        EXPECT_TRUE(std::isfinite(m));
        EXPECT_NEAR(m, c.metres, 1e-6);
    }
}

TEST(PaceErgJson, RequiresIdNamePaceAndEnabled)
{
    const char *full = R"({"id":"ABCDEF01-BEEF-4CAD-9ABC-DEF012345601","name":"Pace","pace":110,"enabled":true})";
    ASSERT_TRUE(json::decode<PaceErg>(full));
    for (const char *text : {
             R"({"name":"Pace","pace":110,"enabled":true})",
             R"({"id":"ABCDEF01-BEEF-4CAD-9ABC-DEF012345601","pace":110,"enabled":true})",
             R"({"id":"ABCDEF01-BEEF-4CAD-9ABC-DEF012345601","name":"Pace","enabled":true})",
             R"({"id":"ABCDEF01-BEEF-4CAD-9ABC-DEF012345601","name":"Pace","pace":110})",
             R"({"id":"ABCDEF01-BEEF-4CAD-9ABC-DEF012345601","name":"Pace","pace":110,"enabled":null})",
             R"({"id":"ABCDEF01-BEEF-4CAD-9ABC-DEF012345601","name":"Pace","pace":"1:50","enabled":true})",
             R"({"id":"not-a-uuid","name":"Pace","pace":110,"enabled":true})",
             R"({"id":"ABCDEF01-BEEF-4CAD-9ABC-DEF012345601","name":"Pace","pace":110,"enabled":true,"strokeRate":24.5})",
             R"({"id":"ABCDEF01-BEEF-4CAD-9ABC-DEF012345601","name":"Pace","pace":110,"enabled":true,"recording":[{"seconds":1}]})",
             R"({"id":"ABCDEF01-BEEF-4CAD-9ABC-DEF012345601","name":"Pace","pace":110,"enabled":true,"recording":{}})",
         }) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(json::decode<PaceErg>(text));
    }
}

TEST(PaceErgJson, LeavesAbsentOptionalsOutAndReadsNullAsAbsent)
{
    const QByteArray minimal = R"({"id":"ABCDEF01-BEEF-4CAD-9ABC-DEF012345601","name":"Pace","pace":110.5,"enabled":false})";
    auto boat = json::decode<PaceErg>(minimal);
    ASSERT_TRUE(boat) << boat.error().toStdString();
    EXPECT_EQ(boat.value().recording, std::nullopt);
    EXPECT_EQ(boat.value().source, std::nullopt);
    EXPECT_EQ(boat.value().strokeRate, std::nullopt);
    EXPECT_EQ(json::encode(boat.value()).value(), minimal);

    auto nulls = json::decode<PaceErg>(
        R"({"id":"ABCDEF01-BEEF-4CAD-9ABC-DEF012345601","name":"Pace","pace":110.5,"enabled":false,"recording":null,"source":null,"strokeRate":null,"extra":[1,2]})");
    ASSERT_TRUE(nulls);
    EXPECT_EQ(nulls.value(), boat.value());
}

TEST(PaceErgJson, RoundTripsEveryFieldInOrder)
{
    PaceErg boat = samples::paceBoat(1, true, 28);
    boat.recording = QList<ReplayPoint>{{0, 0}, {10.25, 40.5}};
    boat.source = u"Heat 1"_s;
    const auto bytes = json::encode(boat);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes.value(),
              QByteArray(R"({"id":"ABCDEFC9-BEEF-4CAD-9ABC-DEF0123456C9","name":"Pace 1","pace":110,)"
                         R"("recording":[{"seconds":0,"metres":0},{"seconds":10.25,"metres":40.5}],)"
                         R"("source":"Heat 1","enabled":true,"strokeRate":28})"));
    auto back = json::decode<PaceErg>(bytes.value());
    ASSERT_TRUE(back);
    EXPECT_EQ(back.value(), boat);
}

TEST(PaceErgJson, RefusesToWriteAPaceThatIsNotFinite)
{
    EXPECT_FALSE(json::encode(fixed(kNaN)));
    PaceErg boat = fixed(100);
    boat.recording = QList<ReplayPoint>{{kInf, 0}};
    EXPECT_FALSE(json::encode(boat));
}

TEST(PaceErgEquality, ComparesEveryFieldAndNaNIsUnequal)
{
    const PaceErg a = samples::paceBoat(1);
    PaceErg b = a;
    EXPECT_EQ(a, b);
    b.source = u""_s;
    EXPECT_NE(a, b);
    EXPECT_NE(fixed(kNaN), fixed(kNaN));
}

TEST(StrokeSeatDefaults, EmptyRosterClearsTheSeatAndLeavesAnEmptyMap)
{
    const PaceErg disabled = samples::paceBoat(1, false, 24);
    const Workout w{.specialMode = SpecialMode::strokeSeat, .strokeSeatId = disabled.id};
    const Workout result = w.assigningDefaultStrokeSeats({}, {disabled});
    EXPECT_EQ(result.strokeSeatId, std::nullopt);
    ASSERT_TRUE(result.teamStrokeSeats);
    EXPECT_TRUE(result.teamStrokeSeats->empty());
}

TEST(StrokeSeatDefaults, KeepsValidSeatsAndReplacesTheRest)
{
    using samples::erg;
    using samples::id;
    const QUuid teamA = id(101);
    const QUuid teamB = id(102);
    const QList<Erg> roster = {erg(1), erg(2, teamA), erg(3, teamA), erg(4, teamB), erg(5)};
    const QString keyA = teamStrokeSeatKey(teamA);
    const QString keyB = teamStrokeSeatKey(teamB);
    const QString keyIndividuals = u"individuals"_s;
    const PaceErg leader = samples::paceBoat(1, true, 26);
    const PaceErg noRate = samples::paceBoat(2, true, 0);
    const PaceErg disabled = samples::paceBoat(3, false, 26);
    const QList<PaceErg> boats = {leader, noRate, disabled};

    struct Case {
        const char *name;
        std::optional<QUuid> seat;
        std::optional<std::map<QString, QUuid>> seats;
        std::optional<QUuid> expectedSeat;
        std::map<QString, QUuid> expectedSeats;
    };
    const std::map<QString, QUuid> defaults = {{keyIndividuals, id(1)}, {keyA, id(2)}, {keyB, id(4)}};
    const Case cases[] = {
        {"nothing set: first erg and each team's first erg", std::nullopt, std::nullopt, id(1), defaults},
        {"erg of the roster kept", id(3), std::nullopt, id(3), defaults},
        {"leading pace boat kept", leader.id, std::nullopt, leader.id, defaults},
        {"pace boat without a stroke rate replaced", noRate.id, std::nullopt, id(1), defaults},
        {"disabled pace boat replaced", disabled.id, std::nullopt, id(1), defaults},
        {"unknown id replaced", id(99), std::nullopt, id(1), defaults},
        {"own team's second erg kept", std::nullopt, std::map<QString, QUuid>{{keyA, id(3)}}, id(1),
         {{keyIndividuals, id(1)}, {keyA, id(3)}, {keyB, id(4)}}},
        {"erg of another team replaced by the team's first", std::nullopt, std::map<QString, QUuid>{{keyA, id(4)}}, id(1), defaults},
        {"team erg does not lead the individuals", std::nullopt, std::map<QString, QUuid>{{keyIndividuals, id(2)}}, id(1), defaults},
        {"second individual kept", std::nullopt, std::map<QString, QUuid>{{keyIndividuals, id(5)}}, id(1),
         {{keyIndividuals, id(5)}, {keyA, id(2)}, {keyB, id(4)}}},
        {"leading pace boat kept for a team", std::nullopt, std::map<QString, QUuid>{{keyB, leader.id}}, id(1),
         {{keyIndividuals, id(1)}, {keyA, id(2)}, {keyB, leader.id}}},
        {"disabled pace boat replaced for a team", std::nullopt, std::map<QString, QUuid>{{keyB, disabled.id}}, id(1), defaults},
        {"entries of teams without ergs stay", std::nullopt, std::map<QString, QUuid>{{u"OLD"_s, id(9)}}, id(1),
         {{keyIndividuals, id(1)}, {keyA, id(2)}, {keyB, id(4)}, {u"OLD"_s, id(9)}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Workout w{.name = u"Race"_s, .strokeSeatId = c.seat, .teamStrokeSeats = c.seats, .teamScoring = TeamScoring::average};
        const Workout result = w.assigningDefaultStrokeSeats(roster, boats);
        EXPECT_EQ(result.strokeSeatId, c.expectedSeat);
        EXPECT_EQ(result.teamStrokeSeats, c.expectedSeats);
        // Nothing else changes, whatever the game mode.
        Workout rest = result;
        rest.strokeSeatId = w.strokeSeatId;
        rest.teamStrokeSeats = w.teamStrokeSeats;
        EXPECT_EQ(rest, w);
        EXPECT_EQ(result.assigningDefaultStrokeSeats(roster, boats), result);
    }
}
