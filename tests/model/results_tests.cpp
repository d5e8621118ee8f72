/*
 * Checks the arithmetic behind a finished session and the JSON it is stored as. Rows give pace and
 * consistency, members' metres and times are combined into team scores, and PerformanceRank orders
 * the outcomes. Rows then go into a SessionResult, which is encoded and decoded as a whole.
 * Encoding refuses numbers that are not finite, so withFiniteNumbers has to be applied to a row
 * before it is stored. An absent optional carries meaning throughout: no finish, no score or no
 * key in the JSON.
 */
#include "model/results.h"
#include "platform/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace Qt::StringLiterals;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Fixed ids keep the expected JSON texts below constant.
const QUuid kRowId = QUuid::fromString(u"6F9619FF-8B86-D011-B42D-00C04FC964FF"_s);
const QUuid kResultId = QUuid::fromString(u"0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9"_s);

// Builds the smallest valid row, with the optional fields unset, so a test can add just the one it
// is about. Rows made here share an id and name, and therefore compare equal when their numbers
// do.
ResultRow row(double metres, double seconds)
{
    return {.id = kRowId, .name = u"Erg 1"_s, .metres = metres, .seconds = seconds, .averageRate = 28};
}

} // namespace

TEST(ResultRowPace, IsSecondsPerFiveHundredMetres)
{
    struct Case { const char *name; double metres; double seconds; double pace; };
    // Pace is 500 * seconds / metres: 500 * 420 / 2000 = 105. Without positive metres it is 0,
    // which avoids a division by zero and a negative pace.
    const Case kCases[] = {
        {"2,000 m in 420 s", 2000, 420, 105},
        {"no metres", 0, 420, 0},
        {"negative metres", -10, 420, 0},
        {"500 m in 90 s", 500, 90, 90},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(row(c.metres, c.seconds).pace(), c.pace);
    }
}

TEST(ConsistencyScoring, RecordsOnlyUsableSamples)
{
    struct Case { const char *name; int rate; int target; double duration; double total; double seconds; };
    // The match is 100 % less the deviation as a share of the target, times the duration: 24 at 20
    // is off by 4 / 20, so 80 % over 2 s adds 160, and 16 at 20 adds the same. From twice the
    // target on the match is 0, but the seconds still count and pull the average down. A sample
    // with a target that isn't positive, a negative rate or an unusable duration adds neither, so
    // it leaves the score as it was.
    const Case kCases[] = {
        {"24 at 20 over 2 s", 24, 20, 2, 160, 2},
        {"16 at 20 over 2 s", 16, 20, 2, 160, 2},
        {"exact match", 20, 20, 1.5, 150, 1.5},
        {"twice the target adds no match", 40, 20, 3, 0, 3},
        {"beyond twice clamps at zero", 70, 20, 3, 0, 3},
        {"rate 0 adds no match", 0, 20, 3, 0, 3},
        {"target 0", 20, 0, 2, 0, 0},
        {"negative target", 20, -20, 2, 0, 0},
        {"negative rate", -1, 20, 2, 0, 0},
        {"duration 0", 20, 20, 0, 0, 0},
        {"negative duration", 20, 20, -1, 0, 0},
        {"infinite duration", 20, 20, kInf, 0, 0},
        {"undefined duration", 20, 20, kNaN, 0, 0},
        {"extreme integers do not overflow", std::numeric_limits<int>::max(), 1, 1, 0, 1},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        ConsistencyScore s;
        s.record(c.rate, c.target, c.duration);
        EXPECT_DOUBLE_EQ(s.weightedTotal, c.total);
        EXPECT_DOUBLE_EQ(s.seconds, c.seconds);
    }
}

TEST(ConsistencyScoring, PercentIsTheTimeWeightedMatch)
{
    ConsistencyScore s;
    EXPECT_EQ(s, (ConsistencyScore{.weightedTotal = 0, .seconds = 0}));
    // No recorded time means no percentage, which differs from a true 0 % and avoids dividing by
    // zero.
    EXPECT_EQ(s.percent(), std::nullopt);
    s.record(20, 20, 3); // 100 % for 3 s
    s.record(15, 20, 1); // 75 % for 1 s
    ASSERT_TRUE(s.percent());
    // (100 * 3 + 75 * 1) / 4 = 93.75; a plain mean of the two samples would give 87.5.
    EXPECT_DOUBLE_EQ(*s.percent(), 93.75);
}

TEST(ConsistencyScoring, AveragesPercentages)
{
    EXPECT_EQ(ConsistencyScore::average({}), std::nullopt);
    EXPECT_EQ(ConsistencyScore::average({80.0}), 80.0);
    // Here each percentage weighs the same, unlike inside a single score: 270 / 3 = 90. An empty
    // list has no average.
    EXPECT_EQ(ConsistencyScore::average({80.0, 90.0, 100.0}), 90.0);
}

TEST(ConsistencyScoring, TextShowsOneDecimalOrADash)
{
    struct Case { const char *name; std::optional<double> percent; QString text; };
    // Absent and zero must look different: a dash says nothing was measured, 0.0 % says nothing
    // matched. Whole numbers keep their decimal, and 92.46 is rounded, not cut.
    const Case kCases[] = {
        {"absent", std::nullopt, u"\u2014 match"_s},
        {"rounds", 92.46, u"92.5% match"_s},
        {"whole", 100, u"100.0% match"_s},
        {"zero", 0, u"0.0% match"_s},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(consistencyText(c.percent), c.text);
    }
}

TEST(TeamScores, ScoresMembersMetres)
{
    const QList<double> members{1200, 1500, 900};
    struct Case { TeamScoring scoring; double score; };
    // By metres, best is the largest value and slowest the smallest; by finish times, in the next
    // test, the two are reversed. The sum is 3600 and the average 3600 / 3 = 1200.
    const Case kCases[] = {
        {TeamScoring::best, 1500},
        {TeamScoring::slowest, 900},
        {TeamScoring::average, 1200},
        {TeamScoring::cumulative, 3600},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(title(c.scoring).toStdString());
        EXPECT_DOUBLE_EQ(score(c.scoring, members), c.score);
        // An empty team scores 0 in every mode, so neither the average nor the search for a
        // largest or smallest value may assume a member.
        EXPECT_DOUBLE_EQ(score(c.scoring, {}), 0) << "empty team";
        EXPECT_DOUBLE_EQ(score(c.scoring, {750}), 750) << "one member";
    }
}

TEST(TeamScores, ScoresMembersFinishTimes)
{
    using Times = QList<std::optional<double>>;
    struct Case { const char *name; TeamScoring scoring; Times times; std::optional<double> finish; };
    // Best needs just one finisher and takes the smallest time. Slowest and average exist only
    // once everyone has finished, because an open time could still change them: (400 + 430 + 410)
    // / 3 = 413.33. Cumulative never gives a time, not even with everyone finished. An empty team
    // has no finish, although "everyone finished" would be trivially true of it.
    const Case kCases[] = {
        {"best with one unfinished", TeamScoring::best, {400.0, std::nullopt, 410.0}, 400},
        {"slowest with one unfinished", TeamScoring::slowest, {400.0, std::nullopt, 410.0}, std::nullopt},
        {"average with one unfinished", TeamScoring::average, {400.0, std::nullopt, 410.0}, std::nullopt},
        {"cumulative, everyone finished", TeamScoring::cumulative, {400.0, 410.0}, std::nullopt},
        {"best, nobody finished", TeamScoring::best, {std::nullopt, std::nullopt}, std::nullopt},
        {"slowest, everyone finished", TeamScoring::slowest, {400.0, 430.0, 410.0}, 430},
        {"average, everyone finished", TeamScoring::average, {400.0, 430.0, 410.0}, 413.3333333333333},
        {"best, everyone finished", TeamScoring::best, {410.0, 400.0}, 400},
        {"best, empty", TeamScoring::best, {}, std::nullopt},
        {"slowest, empty", TeamScoring::slowest, {}, std::nullopt},
        {"average, empty", TeamScoring::average, {}, std::nullopt},
        {"cumulative, empty", TeamScoring::cumulative, {}, std::nullopt},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        const auto finish = finishScore(c.scoring, c.times);
        // Has to stop the test on a mismatch: the code below reads both optionals once the first
        // holds a value.
        ASSERT_EQ(finish.has_value(), c.finish.has_value());
        if (finish) {
            EXPECT_DOUBLE_EQ(*finish, *c.finish);
        }
    }
}

TEST(PerformanceOrder, FinishedLeadThenFasterThenFurther)
{
    using R = PerformanceRank;
    struct Case { const char *name; R a; R b; bool aLeads; bool bLeads; };
    // Metres decide only between two unfinished ranks or two equal times. A NaN time is still a
    // finish, so it leads an unfinished rank even with fewer metres. Against another finish it
    // leads nobody and nobody leads it, and the metres are not used to break that tie.
    const Case kCases[] = {
        {"finished over unfinished further", {.metres = 1000, .finishSeconds = 400}, {.metres = 1500}, true, false},
        {"smaller time", {.metres = 2000, .finishSeconds = 400}, {.metres = 2000, .finishSeconds = 401}, true, false},
        {"smaller time with fewer metres", {.metres = 1000, .finishSeconds = 400}, {.metres = 2000, .finishSeconds = 401}, true, false},
        {"equal times, more metres", {.metres = 2001, .finishSeconds = 400}, {.metres = 2000, .finishSeconds = 400}, true, false},
        {"equal finished ranks", {.metres = 2000, .finishSeconds = 400}, {.metres = 2000, .finishSeconds = 400}, false, false},
        {"unfinished, more metres", {.metres = 900}, {.metres = 800}, true, false},
        {"unfinished, equal metres", {.metres = 800}, {.metres = 800}, false, false},
        {"undefined finish time", {.metres = 2000, .finishSeconds = kNaN}, {.metres = 1000, .finishSeconds = 400}, false, false},
        {"both undefined", {.metres = 2000, .finishSeconds = kNaN}, {.metres = 1000, .finishSeconds = kNaN}, false, false},
        {"undefined finish time still ahead of unfinished", {.metres = 2000, .finishSeconds = kNaN}, {.metres = 3000}, true, false},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        // Asking in both directions shows that two ranks never lead each other, which a sort using
        // this as its order relies on.
        EXPECT_EQ(c.a.leads(c.b), c.aLeads);
        EXPECT_EQ(c.b.leads(c.a), c.bLeads);
    }
}

TEST(PerformanceOrder, CumulativeTeamsOrderBySummedMetresAlone)
{
    const QList<std::optional<double>> finished{400.0, 410.0};
    // The team's metres come to 4000, twice those of the single rower, but a cumulative team has
    // no finish time.
    const PerformanceRank team{.metres = score(TeamScoring::cumulative, {2000, 2000}),
                               .finishSeconds = finishScore(TeamScoring::cumulative, finished)};
    const PerformanceRank single{.metres = 2000, .finishSeconds = 390};
    EXPECT_FALSE(team.finishSeconds);
    // Having finished outweighs metres, so the single rower leads with 2000 m against 4000.
    // Cumulative teams therefore compare sensibly only with one another.
    EXPECT_TRUE(single.leads(team));
}

TEST(ResultJson, RowWithoutOptionalsWritesOnlyRequiredKeys)
{
    auto enc = json::encode(row(2000, 420));
    ASSERT_TRUE(enc.ok()) << enc.error().toStdString();
    // Unset optionals leave no key at all, not a null. The comparison is on exact text, so it also
    // fixes the key order, the id in upper case without braces, and whole numbers without a
    // decimal point.
    EXPECT_EQ(enc.value().toStdString(),
              R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"Erg 1","metres":2000,"seconds":420,"averageRate":28})");
}

TEST(ResultJson, FullResultRoundTripsInFieldOrder)
{
    ConsistencyScore consistency;
    consistency.record(24, 20, 2);
    ResultRow r = row(1999.5, 421.25);
    r.teamName = u"Otters"_s;
    r.finishSeconds = 421.25;
    r.trace = ReplayTrace({{.seconds = 0, .metres = 0}, {.seconds = 10.5, .metres = 41.2}});
    r.status = u"Scratched"_s;
    r.consistency = consistency;
    r.isStrokeSeat = true;
    // The fractions used in this result (.5 and .25) are exact in binary, so they print as written
    // here and the decoded result can be compared with ==. The second row has no optionals, which
    // shows that they are decided for each row separately.
    const SessionResult result{.id = kResultId, .date = 790'000'000.5, .workout = Workout(), .isDemo = true,
                               .rows = {r, row(0, 0)}, .certifiedAt = 790'000'100.0,
                               .liveEventId = u"https://live.example/E1"_s, .liveServer = u"https://live.example"_s};
    auto enc = json::encode(result);
    ASSERT_TRUE(enc.ok()) << enc.error().toStdString();
    // Key names are part of the stored format and don't always follow the members: trace is
    // written as packedTrace and liveEventId as liveEventID. Renaming a key or changing how traces
    // are packed would make this fail, and results already saved would no longer read back the
    // same.
    EXPECT_EQ(enc.value().toStdString(),
              R"({"id":"0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9","date":790000000.5,)"
              R"("workout":{"name":"2,000 m race","unit":"metres","amount":2000,"repetitions":1,"rest":60},"isDemo":true,)"
              R"("rows":[{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"Erg 1","teamName":"Otters","metres":1999.5,)"
              R"("seconds":421.25,"finishSeconds":421.25,"averageRate":28,"packedTrace":"AA0hCwhI",)"
              R"("status":"Scratched","consistency":{"weightedTotal":160,"seconds":2},)"
              R"("isStrokeSeat":true},{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"Erg 1","metres":0,"seconds":0,)"
              R"("averageRate":28}],"certifiedAt":790000100,"liveEventID":"https://live.example/E1",)"
              R"("liveServer":"https://live.example"})");
    auto dec = json::decode<SessionResult>(enc.value());
    ASSERT_TRUE(dec.ok()) << dec.error().toStdString();
    // Equality covers the whole result, so a field that is written but not read back, or read into
    // the wrong place, shows up here.
    EXPECT_EQ(dec.value(), result);
}

TEST(ResultJson, ResultWithoutCertificationWritesNoSuchKey)
{
    const SessionResult result{.id = kResultId, .date = 1, .workout = Workout(), .isDemo = false, .rows = {}};
    auto enc = json::encode(result);
    ASSERT_TRUE(enc.ok());
    const std::string text = enc.value().toStdString();
    // Searching for the bare name finds the key whatever its value, so a key written with null
    // would fail too.
    EXPECT_EQ(text.find("certifiedAt"), std::string::npos);
    EXPECT_EQ(text.find("liveEventID"), std::string::npos);
    EXPECT_EQ(text.find("liveServer"), std::string::npos);
}

TEST(ResultJson, NewResultHasAFreshId)
{
    const SessionResult a{.workout = Workout(), .isDemo = false, .rows = {}};
    const SessionResult b{.workout = Workout(), .isDemo = false, .rows = {}};
    // The id is left out of both initialisers, so its default has to be made anew for each object;
    // a shared default would give two sessions the same identity.
    EXPECT_NE(a.id, b.id);
    EXPECT_FALSE(a.certifiedAt || a.liveEventId || a.liveServer);
}

TEST(ResultJson, RefusesToWriteNumbersThatAreNotFinite)
{
    struct Case { const char *name; ResultRow r; };
    // JSON has no way to write NaN or infinity. The cases reach plain fields, an optional one and
    // a number nested inside consistency, because a check on the top level alone would miss the
    // last.
    const Case kCases[] = {
        {"NaN metres", row(kNaN, 420)},
        {"infinite seconds", row(2000, kInf)},
        {"NaN finish", [] { auto r = row(2000, 420); r.finishSeconds = kNaN; return r; }()},
        {"infinite consistency", [] { auto r = row(2000, 420); r.consistency = ConsistencyScore{.weightedTotal = kInf, .seconds = 1}; return r; }()},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        auto enc = json::encode(c.r);
        EXPECT_FALSE(enc.ok());
        EXPECT_FALSE(enc.error().isEmpty());
        const SessionResult result{.id = kResultId, .date = 1, .workout = Workout(), .isDemo = false, .rows = {c.r}};
        // One bad row makes the whole result fail instead of being left out silently.
        EXPECT_FALSE(json::encode(result).ok());
    }
    // The date belongs to the result itself, so it is tested with no rows that could cause the
    // failure.
    const SessionResult undated{.id = kResultId, .date = kNaN, .workout = Workout(), .isDemo = false, .rows = {}};
    EXPECT_FALSE(json::encode(undated).ok());
}

TEST(ResultRows, BuiltRowsHoldOnlyFiniteNumbers)
{
    // A row that could not be written would fail every later save of the history it joins.
    struct Case { const char *name; ResultRow built; ResultRow expected; };
    const auto withTrace = [](ResultRow r, const QList<ReplayPoint> &trace) { r.trace = ReplayTrace(trace); return r; };
    const auto withFinish = [](ResultRow r, std::optional<double> finish) { r.finishSeconds = finish; return r; };
    const auto withRate = [](ResultRow r, double rate) { r.averageRate = rate; return r; };
    const auto withConsistency = [](ResultRow r, ConsistencyScore score) { r.consistency = score; return r; };
    // Plain numbers that are not finite become 0, but a finish becomes absent: as 0 it would be
    // the fastest time possible and lead every real one. A bad consistency is reset to an empty
    // score, which has no percentage, while the field itself stays set. The bad trace points are
    // gone before the function runs, since ReplayTrace drops them when it is built.
    const Case kCases[] = {
        {"finite row", row(2000, 420), row(2000, 420)},
        {"infinite metres", row(kInf, 420), row(0, 420)},
        {"NaN metres", row(kNaN, 420), row(0, 420)},
        {"infinite seconds", row(2000, -kInf), row(2000, 0)},
        {"NaN average rate", withRate(row(2000, 420), kNaN), withRate(row(2000, 420), 0)},
        {"infinite finish: did not finish", withFinish(row(2000, 420), kInf), withFinish(row(2000, 420), std::nullopt)},
        {"trace point past infinity left out",
         withTrace(row(2000, 420), {{0, 0}, {1, kInf}, {2, 8}, {kNaN, 9}}), withTrace(row(2000, 420), {{0, 0}, {2, 8}})},
        {"consistency that is not finite",
         withConsistency(row(2000, 420), ConsistencyScore{.weightedTotal = kInf, .seconds = 1}),
         withConsistency(row(2000, 420), ConsistencyScore{})},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        // Finite rows must come through unchanged, as the first case checks, so the function can
        // be applied without looking at the row first.
        const ResultRow finite = withFiniteNumbers(c.built);
        EXPECT_EQ(finite, c.expected);
        // Ties the function to its purpose: whatever it returns must be accepted by the encoder
        // that refused such rows in the test before.
        EXPECT_TRUE(json::encode(finite).ok());
    }
}

TEST(ResultJson, RefusesHostileDocuments)
{
    // These pieces are valid by themselves, so each document below has a single fault and is
    // refused for that fault alone. When a required key is added to the format, it has to be added
    // here too, or the cases would pass for the wrong reason.
    const std::string w = R"("workout":{"name":"X","unit":"metres","amount":1,"repetitions":1,"rest":0})";
    const std::string id = R"("id":"0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9")";
    const std::string rowId = R"("id":"6F9619FF-8B86-D011-B42D-00C04FC964FF")";
    struct Case { const char *name; std::string doc; };
    // Refusal has to reach every depth: a fault in a trace point or in a row's consistency fails
    // the whole session. Types are not converted, so "1" is no number and {} is no list. An
    // optional key may be absent, but once present it must be well formed, as the last case shows.
    const Case kCases[] = {
        {"missing rows", "{" + id + R"(,"date":1,)" + w + R"(,"isDemo":false})"},
        {"date as text", "{" + id + R"(,"date":"2024-01-01",)" + w + R"(,"isDemo":false,"rows":[]})"},
        {"workout with unknown unit", "{" + id + R"(,"date":1,"workout":{"name":"X","unit":"laps","amount":1,"repetitions":1,"rest":0},"isDemo":false,"rows":[]})"},
        {"row missing averageRate", "{" + id + R"(,"date":1,)" + w + R"(,"isDemo":false,"rows":[{)" + rowId + R"(,"name":"A","metres":1,"seconds":1}]})"},
        {"row metres as text", "{" + id + R"(,"date":1,)" + w + R"(,"isDemo":false,"rows":[{)" + rowId + R"(,"name":"A","metres":"1","seconds":1,"averageRate":0}]})"},
        {"trace point missing metres", "{" + id + R"(,"date":1,)" + w + R"(,"isDemo":false,"rows":[{)" + rowId + R"(,"name":"A","metres":1,"seconds":1,"averageRate":0,"trace":[{"seconds":1}]}]})"},
        {"packed trace with a byte outside its alphabet", "{" + id + R"(,"date":1,)" + w + R"(,"isDemo":false,"rows":[{)" + rowId + R"(,"name":"A","metres":1,"seconds":1,"averageRate":0,"packedTrace":"AA+A"}]})"},
        {"packed trace a list", "{" + id + R"(,"date":1,)" + w + R"(,"isDemo":false,"rows":[{)" + rowId + R"(,"name":"A","metres":1,"seconds":1,"averageRate":0,"packedTrace":[]}]})"},
        {"consistency missing seconds", "{" + id + R"(,"date":1,)" + w + R"(,"isDemo":false,"rows":[{)" + rowId + R"(,"name":"A","metres":1,"seconds":1,"averageRate":0,"consistency":{"weightedTotal":1}}]})"},
        {"status a number", "{" + id + R"(,"date":1,)" + w + R"(,"isDemo":false,"rows":[{)" + rowId + R"(,"name":"A","metres":1,"seconds":1,"averageRate":0,"status":3}]})"},
        {"rows an object", "{" + id + R"(,"date":1,)" + w + R"(,"isDemo":false,"rows":{}})"},
        {"certifiedAt as text", "{" + id + R"(,"date":1,)" + w + R"(,"isDemo":false,"rows":[],"certifiedAt":"now"})"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(json::decode<SessionResult>(QByteArray::fromStdString(c.doc)).ok());
    }
}

TEST(ResultJson, NullOptionalsReadAsAbsent)
{
    // A null counts as a missing key for the optionals, although the encoder doesn't write one.
    // The trace is accepted under two keys, trace and packedTrace, and both being null leaves it
    // unset. The unknown key, even with an object as its value, is skipped, so a document with
    // additional fields still reads.
    auto dec = json::decode<ResultRow>(R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"A","metres":1,"seconds":2,)"
                                       R"("averageRate":3,"teamName":null,"finishSeconds":null,"trace":null,"packedTrace":null,"status":null,)"
                                       R"("consistency":null,"isStrokeSeat":null,"unknown":{"a":1}})");
    ASSERT_TRUE(dec.ok()) << dec.error().toStdString();
    const ResultRow &r = dec.value();
    // The optionals are tested for presence, not content, so an empty status or a false
    // isStrokeSeat made from null would fail here.
    EXPECT_FALSE(r.teamName || r.finishSeconds || r.trace || r.status || r.consistency || r.isStrokeSeat);
}
