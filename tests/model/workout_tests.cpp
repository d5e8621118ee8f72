/*
 * Pins the rules of Workout: its defaults and bounds, titles and numbering, summary line, duration
 * limit, stroke seats and JSON form. Most tests walk a table of named cases, built from the small
 * helpers below, and compare each result with a literal value. Validity is separate from the other
 * operations: summaries, durations and decoding must also cope with workouts that isValid refuses.
 * The JSON tests compare exact text, so key names and their order are part of what is fixed here.
 */
#include "model/erg.h"
#include "model/rawvalue.h"
#include "model/workout.h"
#include "platform/json.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// A fixed locale keeps the expected digit grouping independent of the machine that runs the tests.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
// Written in lower case and containing letters, so the stroke seat tests can tell whether the team
// key was really turned into upper case.
const QUuid kTeam = QUuid::fromString(u"0a1b2c3d-4e5f-4061-8293-a4b5c6d7e8f9"_s);
const QUuid kSeat = QUuid::fromString(u"11111111-2222-4333-8444-555555555555"_s);
// Differs from kSeat in the first group only, which is enough to show which of the two seats a
// lookup picked.
const QUuid kIndividualSeat = QUuid::fromString(u"99999999-2222-4333-8444-555555555555"_s);

// Fields not set here keep the defaults of a new Workout, so the rest is 60 s; the interval
// summaries and the duration sums below count on that.
Workout metres(std::int64_t amount, std::int64_t repetitions = 1)
{
    Workout w;
    w.unit = WorkUnit::metres;
    w.amount = amount;
    w.repetitions = repetitions;
    return w;
}

// Goes through metres so that the two helpers differ in nothing but the unit.
Workout seconds(std::int64_t amount, std::int64_t repetitions = 1)
{
    Workout w = metres(amount, repetitions);
    w.unit = WorkUnit::seconds;
    return w;
}

// Takes the workout by value, lets the callable change that copy and returns it, so a table row
// can set extra fields within a single expression.
template<class F>
Workout with(Workout w, F &&change)
{
    change(w);
    return w;
}

std::string toText(const QString &s)
{
    return s.toStdString();
}

} // namespace

TEST(WorkoutDefaults, NewWorkoutIsTheTwoThousandMetreRace)
{
    const Workout w;
    EXPECT_EQ(w.name, u"2,000 m race"_s);
    EXPECT_EQ(w.unit, WorkUnit::metres);
    EXPECT_EQ(w.amount, 2000);
    EXPECT_EQ(w.repetitions, 1);
    EXPECT_EQ(w.rest, 60);
    // An optional tests true as soon as it holds something, even 0 or an empty string, so this
    // proves that every one of them is unset.
    EXPECT_FALSE(w.workoutTitle || w.automaticNameIndex || w.timeLimitSeconds || w.specialMode || w.strokeSeatId
                 || w.teamStrokeSeats || w.teamScoring);
    EXPECT_TRUE(w.isValid());
}

TEST(WorkoutRules, ValidatesBoundsOfEveryField)
{
    struct Case { const char *name; Workout w; bool valid; };
    // Most rows come in pairs on either side of a bound, and the bounds themselves are valid. The
    // upper bound of the amount depends on the unit: 86,401 is too long as seconds but fine as
    // metres, where the bound is 100,000. A time limit may be absent, but once set it must be from
    // 1 to 86,400, so 0 does not mean unlimited.
    const Case kCases[] = {
        {"100,000 m", metres(100'000), true},
        {"100,001 m", metres(100'001), false},
        {"86,400 s", seconds(86'400), true},
        {"86,401 s", seconds(86'401), false},
        {"86,401 m is a distance", metres(86'401), true},
        {"amount 0", metres(0), false},
        {"amount 1", metres(1), true},
        {"negative amount", seconds(-5), false},
        {"20 repetitions", metres(500, 20), true},
        {"21 repetitions", metres(500, 21), false},
        {"0 repetitions", metres(500, 0), false},
        {"rest 3,600", with(metres(500, 2), [](Workout &w) { w.rest = 3'600; }), true},
        {"rest 3,601", with(metres(500, 2), [](Workout &w) { w.rest = 3'601; }), false},
        {"rest 0", with(metres(500, 2), [](Workout &w) { w.rest = 0; }), true},
        {"rest -1", with(metres(500, 2), [](Workout &w) { w.rest = -1; }), false},
        {"limit 86,400", with(metres(2000), [](Workout &w) { w.timeLimitSeconds = 86'400; }), true},
        {"limit 1", with(metres(2000), [](Workout &w) { w.timeLimitSeconds = 1; }), true},
        {"limit 0", with(metres(2000), [](Workout &w) { w.timeLimitSeconds = 0; }), false},
        {"limit 86,401", with(metres(2000), [](Workout &w) { w.timeLimitSeconds = 86'401; }), false},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.w.isValid(), c.valid);
    }
}

TEST(WorkoutRules, ResolvesSpecialModeAndTeamScoring)
{
    // Without an explicit scoring the unit decides: time pieces add up the team's results and
    // distance pieces take the best. A scoring that is set wins over the unit, as the 600 s piece
    // with average shows.
    EXPECT_EQ(seconds(600).resolvedTeamScoring(), TeamScoring::cumulative);
    EXPECT_EQ(metres(2000).resolvedTeamScoring(), TeamScoring::best);
    EXPECT_EQ(with(seconds(600), [](Workout &w) { w.teamScoring = TeamScoring::average; }).resolvedTeamScoring(),
              TeamScoring::average);
    EXPECT_EQ(Workout().resolvedSpecialMode(), SpecialMode::none);
    EXPECT_EQ(with(Workout(), [](Workout &w) { w.specialMode = SpecialMode::teamStrokeSeat; }).resolvedSpecialMode(),
              SpecialMode::teamStrokeSeat);
}

TEST(WorkoutTitles, NamesTypeDefaultAndDisplayTitles)
{
    struct Case { const char *name; Workout w; QString typeName; QString defaultTitle; QString display; };
    // More than one repetition makes the type Intervals, whatever the unit. The default title adds
    // the automatic index only from 2 upwards, so 4 gives "Time 4" while 1, 0 and -2 give the bare
    // name. The display title prefers the trimmed workoutTitle, and one that is blank after
    // trimming falls back to the default, here "Distance 2".
    const Case kCases[] = {
        {"distance", metres(2000), u"Distance"_s, u"Distance"_s, u"Distance"_s},
        {"time with index 4", with(seconds(600), [](Workout &w) { w.automaticNameIndex = 4; }), u"Time"_s, u"Time 4"_s, u"Time 4"_s},
        {"intervals without index", metres(500, 2), u"Intervals"_s, u"Intervals"_s, u"Intervals"_s},
        {"intervals index 3", with(seconds(60, 3), [](Workout &w) { w.automaticNameIndex = 3; }), u"Intervals"_s, u"Intervals 3"_s, u"Intervals 3"_s},
        {"index 1", with(metres(100), [](Workout &w) { w.automaticNameIndex = 1; }), u"Distance"_s, u"Distance"_s, u"Distance"_s},
        {"index 0", with(metres(100), [](Workout &w) { w.automaticNameIndex = 0; }), u"Distance"_s, u"Distance"_s, u"Distance"_s},
        {"negative index", with(metres(100), [](Workout &w) { w.automaticNameIndex = -2; }), u"Distance"_s, u"Distance"_s, u"Distance"_s},
        {"title trimmed", with(metres(100), [](Workout &w) { w.workoutTitle = u"  Sprint\n"_s; }), u"Distance"_s, u"Distance"_s, u"Sprint"_s},
        {"blank title", with(metres(100), [](Workout &w) { w.workoutTitle = u" \t\n"_s; w.automaticNameIndex = 2; }), u"Distance"_s, u"Distance 2"_s, u"Distance 2"_s},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.w.workoutTypeName(), c.typeName);
        EXPECT_EQ(c.w.defaultWorkoutTitle(), c.defaultTitle);
        EXPECT_EQ(c.w.displayWorkoutTitle(), c.display);
    }
}

TEST(WorkoutTitles, UniquelyNamedNumbersUntitledWorkoutsPerTypeName)
{
    auto titled = [](Workout w, const QString &t) { w.workoutTitle = t; return w; };
    auto indexed = [](Workout w, std::int64_t n) { w.automaticNameIndex = n; return w; };
    struct Case { const char *name; QList<Workout> input; QList<std::optional<std::int64_t>> indices; QStringList shown; };
    // Own titles and existing indices claim their names before workouts without an index are
    // numbered. In "indexed go first" the second workout therefore keeps 1 and the first gets 2.
    // Titles block a name regardless of case: "distance" takes index 1, so the next distance
    // becomes 2. When an index is already taken, the workout gets the smallest free one: of two
    // workouts with index 2, the earlier keeps it and the later gets 1.
    const Case kCases[] = {
        {"three plain distances", {metres(100), metres(200), metres(300)}, {1, 2, 3},
         {u"Distance"_s, u"Distance 2"_s, u"Distance 3"_s}},
        {"next to a title in other case", {titled(metres(100), u"distance"_s), metres(200)}, {std::nullopt, 2},
         {u"distance"_s, u"Distance 2"_s}},
        {"free index 3 is kept", {indexed(metres(100), 3)}, {3}, {u"Distance 3"_s}},
        {"taken index 3 takes the smallest free", {titled(metres(100), u"Distance 3"_s), indexed(metres(200), 3)},
         {std::nullopt, 1}, {u"Distance 3"_s, u"Distance"_s}},
        {"indexed go first", {metres(100), indexed(metres(200), 1)}, {2, 1}, {u"Distance 2"_s, u"Distance"_s}},
        {"types number separately", {metres(100), seconds(60), metres(500, 4), seconds(60)}, {1, 1, 1, 2},
         {u"Distance"_s, u"Time"_s, u"Intervals"_s, u"Time 2"_s}},
        {"blank title counts as none", {metres(100), titled(metres(200), u"   "_s)}, {1, 2},
         {u"Distance"_s, u"Distance 2"_s}},
        {"two with the same index", {indexed(metres(100), 2), indexed(metres(200), 2)}, {2, 1},
         {u"Distance 2"_s, u"Distance"_s}},
        {"empty list", {}, {}, {}},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        const QList<Workout> out = Workout::uniquelyNamed(c.input);
        // Stops here on a wrong length, because the loop uses positions in the result to index the
        // input and both expected lists.
        ASSERT_EQ(out.size(), c.input.size());
        for (qsizetype i = 0; i < out.size(); ++i) {
            SCOPED_TRACE(i);
            // Amount and title must come back untouched and in the input order, even where a later
            // workout was numbered first.
            EXPECT_EQ(out[i].amount, c.input[i].amount);
            EXPECT_EQ(out[i].workoutTitle, c.input[i].workoutTitle);
            // Index 1 is stored although the shown title leaves it out; a titled workout keeps no
            // index.
            EXPECT_EQ(out[i].automaticNameIndex, c.indices[i]);
            EXPECT_EQ(out[i].displayWorkoutTitle(), c.shown[i]);
        }
    }
}

TEST(WorkoutTitles, UniquelyNamedIsStableOnItsOwnResult)
{
    // The first pass gives the distances 1, 2 and 3 and the intervals 1. A second pass finds all
    // of these free and must keep them, so naming a list again never renumbers it.
    const QList<Workout> once = Workout::uniquelyNamed({metres(100), metres(200), seconds(60, 2), metres(300)});
    EXPECT_EQ(Workout::uniquelyNamed(once), once);
}

TEST(WorkoutSummary, DescribesThePieceInOneLine)
{
    struct Case { const char *name; Workout w; QString text; };
    // Parts are joined by a middle dot. The rest appears only with intervals, and the limit only
    // when set. Times have no hour field: 3725 s is 62 × 60 + 5, shown as 62:05. Any repetition
    // count other than 1 is listed, so the invalid 0 stays visible instead of looking like a
    // single piece.
    const Case kCases[] = {
        {"distance", metres(2000), u"2,000 m"_s},
        {"small distance", metres(500), u"500 m"_s},
        {"time", seconds(1200), u"20:00"_s},
        {"distance intervals", metres(500, 4), u"4 \u00D7 500 m \u00B7 1:00 rest"_s},
        {"time intervals", seconds(120, 6), u"6 \u00D7 2:00 \u00B7 1:00 rest"_s},
        {"with a limit", with(metres(2000), [](Workout &w) { w.timeLimitSeconds = 600; }), u"2,000 m \u00B7 10:00 limit"_s},
        {"intervals with limit", with(metres(100'000, 2), [](Workout &w) { w.rest = 90; w.timeLimitSeconds = 3725; }),
         u"2 \u00D7 100,000 m \u00B7 1:30 rest \u00B7 62:05 limit"_s},
        {"zero repetitions still lists them", metres(500, 0), u"0 \u00D7 500 m \u00B7 1:00 rest"_s},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        // Compared as std::string, which gtest prints as readable text when a case fails.
        EXPECT_EQ(toText(c.w.summary(kEnglish)), toText(c.text));
    }
}

TEST(WorkoutSummary, GroupsMetresTheLocalesWay)
{
    EXPECT_EQ(toText(metres(2000).summary(QLocale(QLocale::German, QLocale::Germany))), "2.000 m");
}

TEST(WorkoutPresets, ListsTheFiveBuiltInPiecesInOrder)
{
    // Bound by reference, because the last check compares its address with that of a second call.
    const auto &p = Workout::presets();
    ASSERT_EQ(p.size(), 5);
    const QStringList summaries{u"2,000 m"_s, u"5,000 m"_s, u"20:00"_s, u"4 \u00D7 500 m \u00B7 1:00 rest"_s,
                                u"6 \u00D7 2:00 \u00B7 1:00 rest"_s};
    const QStringList names{u"2,000 m race"_s, u"5,000 m endurance"_s, u"20-minute piece"_s, u"4 \u00D7 500 m"_s,
                            u"6 \u00D7 2 minutes"_s};
    for (qsizetype i = 0; i < p.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p[i].name, names[i]);
        EXPECT_EQ(p[i].summary(kEnglish), summaries[i]);
        EXPECT_EQ(p[i].rest, 60);
        EXPECT_TRUE(p[i].isValid());
        EXPECT_FALSE(p[i].workoutTitle || p[i].automaticNameIndex || p[i].timeLimitSeconds || p[i].specialMode
                     || p[i].strokeSeatId || p[i].teamStrokeSeats || p[i].teamScoring);
    }
    // The first preset and a new Workout must stay equal, so a change to the defaults has to be
    // made in both.
    EXPECT_EQ(p.front(), Workout());
    // Both calls must return the same list object, not one built anew each time.
    EXPECT_EQ(&Workout::presets(), &p);
}

TEST(WorkoutDuration, LimitsGroupWorkouts)
{
    const std::int64_t big = std::numeric_limits<std::int64_t>::max();
    struct Case { const char *name; Workout w; std::optional<std::int64_t> limit; };
    // A time piece lasts its repetitions plus the rests between them, so six have five rests: 6 ×
    // 120 + 5 × 60 = 1020. A single piece has no rest to add, and 1200 stays 1200. A time limit
    // can only shorten this: 900 wins over 1020, but 5000 does not. A distance has no length in
    // time of its own, so its limit is the whole answer, or none.
    const Case kCases[] = {
        {"distance without limit", metres(2000), std::nullopt},
        {"distance with limit", with(metres(2000), [](Workout &w) { w.timeLimitSeconds = 480; }), 480},
        {"one time piece ignores rest", with(seconds(1200), [](Workout &w) { w.rest = 300; }), 1200},
        {"6 x 120 s, 60 s rest", seconds(120, 6), 1020},
        {"with a smaller limit", with(seconds(120, 6), [](Workout &w) { w.timeLimitSeconds = 900; }), 900},
        {"with a larger limit", with(seconds(120, 6), [](Workout &w) { w.timeLimitSeconds = 5000; }), 1020},
        {"beyond 64 bits does not fail", with(seconds(big, big), [](Workout &w) { w.rest = big; }), big},
        {"far below does not fail", with(seconds(std::numeric_limits<std::int64_t>::min(), 3), [](Workout &) {}),
         std::numeric_limits<std::int64_t>::min()},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.w.durationLimit(), c.limit);
    }
}

TEST(ClockText, FormatsWholeMinutesAndSeconds)
{
    struct Case { const char *name; double seconds; QString text; };
    // Fractions are cut off, not rounded, so 59.9 stays 0:59. The sign is judged before cutting:
    // -0.001 gives the dash although it would cut to 0, while -0.0 equals 0 and gives 0:00.
    // Infinities and NaN give the dash too.
    const Case kCases[] = {
        {"zero", 0, u"0:00"_s},
        {"minus zero", -0.0, u"0:00"_s},
        {"negative", -1, u"\u2014"_s},
        {"tiny negative", -0.001, u"\u2014"_s},
        {"rounds down", 600.99, u"10:00"_s},
        {"under a minute", 59.9, u"0:59"_s},
        {"no hour field", 3725, u"62:05"_s},
        {"an hour", 3600, u"60:00"_s},
        {"infinite", std::numeric_limits<double>::infinity(), u"\u2014"_s},
        {"minus infinite", -std::numeric_limits<double>::infinity(), u"\u2014"_s},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), u"\u2014"_s},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(clock(c.seconds), c.text);
    }
}

TEST(ClockText, HugeValuesGiveSomeTextWithoutFailing)
{
    // 2 to the power 63 is one more than the largest signed 64-bit integer, so a plain conversion
    // would be undefined. Only the presence of some text is required here.
    EXPECT_FALSE(clock(std::ldexp(1.0, 63)).isEmpty());
    EXPECT_FALSE(clock(std::numeric_limits<double>::max()).isEmpty());
    // This value still fits: 4611686018427387904 is 60 × 76861433640456465 + 4.
    EXPECT_EQ(clock(std::ldexp(1.0, 62)), u"76861433640456465:04"_s);
}

TEST(StrokeSeat, FollowsTheGamesSeatForAnErg)
{
    // One workout is changed step by step, so each expectation depends on the assignments above
    // it. Both kinds of seat are filled in from the start, to show that the mode alone decides
    // which is used.
    Workout w;
    w.strokeSeatId = kSeat;
    w.teamStrokeSeats = std::map<QString, QUuid>{{u"0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9"_s, kSeat},
                                                 {u"individuals"_s, kIndividualSeat}};
    const Erg inTeam{.id = QUuid::createUuid(), .name = u"A"_s, .teamId = kTeam};
    const Erg alone{.id = QUuid::createUuid(), .name = u"B"_s};
    // Its random team id is not a key of the map.
    const Erg otherTeam{.id = QUuid::createUuid(), .name = u"C"_s, .teamId = QUuid::createUuid()};

    // Seats are stored, but while no mode is set they have no effect.
    EXPECT_EQ(w.strokeSeat(inTeam), std::nullopt) << "no game";
    w.specialMode = SpecialMode::none;
    EXPECT_EQ(w.strokeSeat(inTeam), std::nullopt);
    w.specialMode = SpecialMode::strokeSeat;
    EXPECT_EQ(w.strokeSeat(alone), kSeat);
    w.specialMode = SpecialMode::teamStrokeSeat;
    EXPECT_EQ(w.strokeSeat(inTeam), kSeat) << "team key is the upper-case id";
    EXPECT_EQ(w.strokeSeat(alone), kIndividualSeat);
    // A team missing from the map gets no seat; the lookup falls back neither to the individuals
    // entry nor to strokeSeatId.
    EXPECT_EQ(w.strokeSeat(otherTeam), std::nullopt);
    // strokeSeatId is still set, so this also shows that the team mode does not use it when the
    // map is gone.
    w.teamStrokeSeats.reset();
    EXPECT_EQ(w.strokeSeat(inTeam), std::nullopt);
}

TEST(StrokeSeat, TeamKeyIsUpperCaseIdOrIndividuals)
{
    // QUuid writes its text in lower case, so the key needs an explicit change to upper case. Keys
    // in another case would not be found, since the map compares them exactly.
    EXPECT_EQ(teamStrokeSeatKey(kTeam), u"0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9"_s);
    EXPECT_EQ(teamStrokeSeatKey(std::nullopt), u"individuals"_s);
}

TEST(TeamScoringTitles, TitlesAndPickerOrder)
{
    const auto cases = allCases<TeamScoring>();
    ASSERT_EQ(cases.size(), 4u);
    // Shown titles and stored values differ, as with "Fastest" and "best", so a title can be
    // reworded without touching stored data.
    const QStringList titles{u"Fastest"_s, u"Slowest"_s, u"Average"_s, u"Team total"_s};
    const QStringList raw{u"best"_s, u"slowest"_s, u"average"_s, u"cumulative"_s};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(title(cases[i]), titles[qsizetype(i)]);
        EXPECT_EQ(rawValue(cases[i]), raw[qsizetype(i)]);
        EXPECT_EQ(fromRawValue<TeamScoring>(raw[qsizetype(i)]), cases[i]);
    }
    EXPECT_EQ(fromRawValue<TeamScoring>(u"Best"_s), std::nullopt);
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(allCases<SpecialMode>(), (std::array{SpecialMode::none, SpecialMode::strokeSeat, SpecialMode::teamStrokeSeat}));
    EXPECT_EQ(allCases<WorkUnit>(), (std::array{WorkUnit::metres, WorkUnit::seconds}));
}

TEST(WorkoutJson, MinimalWorkoutHasOnlyTheFiveRequiredKeys)
{
    // The exact text also proves that unset optionals are left out, not written as null.
    const QByteArray doc = R"({"name":"2,000 m race","unit":"metres","amount":2000,"repetitions":1,"rest":60})";
    auto enc = json::encode(Workout());
    ASSERT_TRUE(enc.ok());
    EXPECT_EQ(enc.value().toStdString(), doc.toStdString());
    auto dec = json::decode<Workout>(doc);
    ASSERT_TRUE(dec.ok()) << dec.error().toStdString();
    EXPECT_EQ(dec.value(), Workout());
}

TEST(WorkoutJson, FullWorkoutRoundTripsInFieldOrder)
{
    // The fields are set in a different order from the one expected in the text, and every
    // optional is filled.
    Workout w = seconds(120, 6);
    w.workoutTitle = u"Tempo"_s;
    w.automaticNameIndex = 2;
    w.timeLimitSeconds = 900;
    w.name = u"Tuesday"_s;
    w.specialMode = SpecialMode::teamStrokeSeat;
    w.strokeSeatId = kSeat;
    w.teamStrokeSeats = std::map<QString, QUuid>{{teamStrokeSeatKey(kTeam), kSeat}, {u"individuals"_s, kIndividualSeat}};
    w.teamScoring = TeamScoring::average;
    auto enc = json::encode(w);
    ASSERT_TRUE(enc.ok());
    // Team keys come out in the map's sorted order, where the digit 0 precedes the letter i. The
    // key strokeSeatID ends in a capital D, unlike the member, and UUIDs are written without
    // braces.
    EXPECT_EQ(enc.value().toStdString(),
              R"({"workoutTitle":"Tempo","automaticNameIndex":2,"timeLimitSeconds":900,"name":"Tuesday","unit":"seconds",)"
              R"("amount":120,"repetitions":6,"rest":60,"specialMode":"teamStrokeSeat",)"
              R"("strokeSeatID":"11111111-2222-4333-8444-555555555555","teamStrokeSeats":{)"
              R"("0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9":"11111111-2222-4333-8444-555555555555",)"
              R"("individuals":"99999999-2222-4333-8444-555555555555"},"teamScoring":"average"})");
    auto dec = json::decode<Workout>(enc.value());
    ASSERT_TRUE(dec.ok()) << dec.error().toStdString();
    EXPECT_EQ(dec.value(), w);
}

TEST(WorkoutJson, NullOptionalsReadAsAbsent)
{
    // Null is accepted for optional fields only; a required field such as name refuses it in the
    // test below. The unknown key "extra" is ignored.
    auto dec = json::decode<Workout>(R"({"name":"X","unit":"seconds","amount":60,"repetitions":1,"rest":0,)"
                                     R"("workoutTitle":null,"specialMode":null,"teamStrokeSeats":null,"teamScoring":null,"extra":[1]})");
    ASSERT_TRUE(dec.ok()) << dec.error().toStdString();
    EXPECT_FALSE(dec.value().workoutTitle || dec.value().specialMode || dec.value().teamStrokeSeats || dec.value().teamScoring);
}

TEST(WorkoutJson, RefusesHostileDocuments)
{
    struct Case { const char *name; const char *doc; };
    // Each document has one fault and is otherwise complete, so a refusal can be traced to it. A
    // bad value in an optional field refuses the whole document instead of being dropped, as 9.5
    // for the time limit shows. Numbers must be whole and fit 64 bits: 1e30 is far above the
    // maximum of about 9.2e18.
    const Case kCases[] = {
        {"missing rest", R"({"name":"X","unit":"metres","amount":1,"repetitions":1})"},
        {"null name", R"({"name":null,"unit":"metres","amount":1,"repetitions":1,"rest":0})"},
        {"unknown unit", R"({"name":"X","unit":"miles","amount":1,"repetitions":1,"rest":0})"},
        {"unit in other case", R"({"name":"X","unit":"Metres","amount":1,"repetitions":1,"rest":0})"},
        {"unknown optional special mode", R"({"name":"X","unit":"metres","amount":1,"repetitions":1,"rest":0,"specialMode":"relay"})"},
        {"unknown team scoring", R"({"name":"X","unit":"metres","amount":1,"repetitions":1,"rest":0,"teamScoring":"median"})"},
        {"fractional amount", R"({"name":"X","unit":"metres","amount":2000.5,"repetitions":1,"rest":0})"},
        {"fractional optional limit", R"({"name":"X","unit":"metres","amount":1,"repetitions":1,"rest":0,"timeLimitSeconds":9.5})"},
        {"amount as text", R"({"name":"X","unit":"metres","amount":"2000","repetitions":1,"rest":0})"},
        {"amount beyond 64 bits", R"({"name":"X","unit":"metres","amount":1e30,"repetitions":1,"rest":0})"},
        {"stroke seat not a UUID", R"({"name":"X","unit":"metres","amount":1,"repetitions":1,"rest":0,"strokeSeatID":"seat"})"},
        {"team seat not a UUID", R"({"name":"X","unit":"metres","amount":1,"repetitions":1,"rest":0,"teamStrokeSeats":{"individuals":5}})"},
        {"team seats a list", R"({"name":"X","unit":"metres","amount":1,"repetitions":1,"rest":0,"teamStrokeSeats":[]})"},
        {"unit a number", R"({"name":"X","unit":0,"amount":1,"repetitions":1,"rest":0})"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        auto r = json::decode<Workout>(QByteArray(c.doc));
        EXPECT_FALSE(r.ok());
    }
}

TEST(WorkoutJson, KeepsAnInvalidWorkoutSoCallersCanRefuseIt)
{
    // All three numbers are out of bounds but have the right type, and decoding checks only the
    // type. Code that reads a workout must therefore call isValid itself before using it.
    auto r = json::decode<Workout>(R"({"name":"X","unit":"metres","amount":0,"repetitions":99,"rest":-4})");
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    EXPECT_FALSE(r.value().isValid());
}
