/*
 * Pins down how a SavedState turns into JSON text and back: which keys are written and in what
 * order, what absent or null members become, and which texts are refused whole. Tests share a pair
 * of helpers for plain decoding and encoding, and a state with its fields moved off their
 * defaults, which each test changes in its own copy. The later tests save through one
 * json::TextReuse kept across several saves, and hold every such save against a plain encode of
 * the same state. There the order of saves matters, because what one document leaves in the reuse
 * is what the next may copy.
 */
#include "model/savedstate.h"

#include "modelsamples.h"
#include "printers.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// A failed decode is recorded as a test failure and then stands in as a default SavedState, so the
// calling test runs on. EXPECT is needed here, as gtest's ASSERT macros return without a value and
// so only compile in void functions. Cases that are meant to fail call json::decode directly.
SavedState decoded(const QByteArray &text)
{
    auto s = json::decode<SavedState>(text);
    EXPECT_TRUE(s) << s.error().toStdString();
    return s ? s.take() : SavedState();
}

// Encodes without any TextReuse, which makes it the reference the reuse tests compare against. On
// failure it records the error and returns empty bytes.
QByteArray encoded(const SavedState &s)
{
    auto bytes = json::encode(s);
    EXPECT_TRUE(bytes) << bytes.error().toStdString();
    return bytes ? bytes.value() : QByteArray();
}

// Goes field by field, so a field added to SavedState is only covered once it has a line here. An
// optional must be absent, not merely hold false or an empty list.
void expectDefaults(const SavedState &s)
{
    EXPECT_EQ(s.sessionFilePath, std::nullopt);
    EXPECT_EQ(s.completedWorkoutCount, std::nullopt);
    EXPECT_EQ(s.workoutSequenceComplete, std::nullopt);
    EXPECT_EQ(s.workoutQueue, std::nullopt);
    EXPECT_EQ(s.previousWorkouts, std::nullopt);
    EXPECT_EQ(s.warmupWorkout, std::nullopt);
    EXPECT_EQ(s.warmupTimeLimitSeconds, std::nullopt);
    EXPECT_EQ(s.liveBinding, std::nullopt);
    EXPECT_EQ(s.resumeSession, std::nullopt);
    EXPECT_EQ(s.sessionKind, std::nullopt);
    EXPECT_EQ(s.eventReadOnly, std::nullopt);
    EXPECT_EQ(s.fundraisingLocalMetres, 0);
    EXPECT_EQ(s.fundraising, std::nullopt);
    EXPECT_EQ(s.donationUrl, std::nullopt);
    EXPECT_TRUE(s.configurations.isEmpty());
    EXPECT_EQ(s.activeConfigurationId, std::nullopt);
    EXPECT_EQ(s.previousConfiguration, std::nullopt);
    EXPECT_TRUE(s.ergs.isEmpty());
    EXPECT_TRUE(s.teams.isEmpty());
    EXPECT_TRUE(s.history.isEmpty());
    EXPECT_TRUE(s.workouts.isEmpty());
    EXPECT_EQ(s.selectedWorkout, Workout());
    EXPECT_TRUE(s.paceErgs.isEmpty());
    // The one flag that starts as true; fullState() therefore sets it to false.
    EXPECT_TRUE(s.autoOrder);
    EXPECT_TRUE(s.roomOrder.isEmpty());
    EXPECT_TRUE(s.teamOrder.isEmpty());
    EXPECT_TRUE(s.ergOrder.isEmpty());
    EXPECT_EQ(s.demoMode, std::nullopt);
    EXPECT_EQ(s.raceTeamMode, std::nullopt);
    EXPECT_EQ(s.raceSelection, std::nullopt);
}

// Every field set to something other than its default.
SavedState fullState()
{
    using samples::id;
    SavedState s;
    s.sessionFilePath = u"/home/coach/Spring.row"_s;
    s.completedWorkoutCount = 2;
    // A present false differs from the absent default, so a writer that skipped false values would
    // lose it. The same holds for eventReadOnly and raceTeamMode below.
    s.workoutSequenceComplete = false;
    // Indexes up to 4 are used in this function, so the list of presets must hold at least five
    // workouts.
    s.workoutQueue = QList<Workout>{Workout::presets().at(1), Workout::presets().at(2)};
    s.previousWorkouts = QList<Workout>{Workout::presets().at(3)};
    s.warmupWorkout = Workout{.name = u"Warm-up"_s, .unit = WorkUnit::seconds, .amount = 300};
    s.warmupTimeLimitSeconds = 420;
    s.liveBinding = u"https://live.example.org/evt-42"_s;
    s.resumeSession = true;
    s.sessionKind = SessionKind::groupWorkout;
    s.eventReadOnly = false;
    s.fundraisingLocalMetres = 12345.5;
    s.fundraising = Fundraising{.pledged = 99.99, .currency = u"GBP"_s, .goalMetres = 100000};
    s.donationUrl = u"https://give.example.org"_s;
    s.configurations = {samples::fullConfiguration(), RaceConfiguration{.id = id(301), .name = u"Heat 2"_s}};
    s.activeConfigurationId = id(300);
    s.previousConfiguration = RaceConfiguration{.id = id(302), .name = u"Before"_s, .demoMode = true};
    s.ergs = {samples::erg(1), samples::erg(2, id(101))};
    s.teams = {samples::crew(1)};
    // The times and distances of the trace are whole hundredths, such as 200.25 and 1001.5. Traces
    // are stored at that precision, so finer values would come back rounded and the round trip
    // would no longer compare equal.
    ResultRow row{.id = id(1), .name = u"Erg 1"_s, .metres = 2000, .seconds = 402.5, .finishSeconds = 402.5,
                  .averageRate = 29.5, .trace = ReplayTrace({{0, 0}, {200.25, 1001.5}, {402.5, 2000}}),
                  .consistency = ConsistencyScore{.weightedTotal = 9000, .seconds = 100}, .isStrokeSeat = true};
    // The date's fraction of .125 is an eighth, which a double holds exactly; a writer that
    // dropped fractions of a second would be noticed.
    s.history = {SessionResult{.id = id(400), .date = 786'000'000.125, .workout = Workout(), .isDemo = true,
                               .rows = {row}, .certifiedAt = 786'000'100, .liveEventId = u"evt-42"_s,
                               .liveServer = u"https://live.example.org"_s}};
    s.workouts = {Workout::presets().at(4)};
    s.selectedWorkout = Workout::presets().at(3);
    s.paceErgs = {samples::paceBoat(1, true, 30)};
    s.autoOrder = false;
    // Entries are plain strings with a prefix, not ids: the first carries a UUID in upper case
    // without braces, while the second has no valid UUID at all and must still survive as it
    // stands.
    s.roomOrder = {u"team:"_s + id(101).toString(QUuid::WithoutBraces).toUpper(), u"pace:X"_s};
    s.teamOrder = {id(101)};
    // Listed with 2 before 1, so that sorting the ids on the way out or in would show.
    // raceSelection does the same.
    s.ergOrder = {id(2), id(1)};
    s.demoMode = true;
    s.raceTeamMode = false;
    s.raceSelection = QList<QUuid>{id(2), id(1)};
    return s;
}

// The 29 top-level keys in the order they must appear in the text, which differs from the order
// fullState() assigns them: previousWorkouts comes before workoutQueue, and roomOrder follows
// ergOrder. Some keys are spelled unlike their members, as donationURL for donationUrl.
// sessionFilePath is left out because it has no place in the document.
const QStringList kWrittenOrder = {
    u"completedWorkoutCount"_s, u"workoutSequenceComplete"_s, u"previousWorkouts"_s, u"workoutQueue"_s,
    u"warmupWorkout"_s, u"warmupTimeLimitSeconds"_s, u"liveBinding"_s, u"resumeSession"_s, u"sessionKind"_s,
    u"eventReadOnly"_s, u"fundraising"_s, u"fundraisingLocalMetres"_s, u"donationURL"_s, u"configurations"_s,
    u"activeConfigurationID"_s, u"previousConfiguration"_s, u"ergs"_s, u"teams"_s, u"history"_s, u"workouts"_s,
    u"selectedWorkout"_s, u"paceErgs"_s, u"autoOrder"_s, u"teamOrder"_s, u"ergOrder"_s, u"roomOrder"_s,
    u"demoMode"_s, u"raceTeamMode"_s, u"raceSelection"_s,
};

} // namespace

TEST(SavedStateDefaults, NewDocumentHoldsTheDocumentedDefaults)
{
    expectDefaults(SavedState());
}

// Even the members that are written every time may be absent when reading; no top-level key is
// required.
TEST(SavedStateDefaults, EmptyObjectReadsAsTheNewDocument)
{
    expectDefaults(decoded("{}"));
}

// Builds one object of the form {"completedWorkoutCount":null,...} from the key list, so a key
// added there is covered here too. Null is accepted for lists, numbers and flags alike, not just
// for optionals.
TEST(SavedStateDefaults, NullMembersKeepTheirDefaults)
{
    QByteArrayList members;
    for (const QString &key : kWrittenOrder)
        members.append('"' + key.toUtf8() + "\":null");
    // This key gets a real value instead of null, and the path is still expected to be absent
    // afterwards.
    members.append(R"("sessionFilePath":"/tmp/x.row")");
    expectDefaults(decoded('{' + members.join(',') + '}'));
}

// The twelve are the members that are not optional: 30 fields less 18 optionals. An absent
// optional leaves no key behind, not even a null, and the comparison of lists also checks the
// order.
TEST(SavedStateDefaults, NewDocumentWritesExactlyTheTwelveAlwaysWrittenKeys)
{
    const QByteArray text = encoded(SavedState());
    EXPECT_EQ(samples::keysOf(text),
              (QStringList{u"fundraisingLocalMetres"_s, u"configurations"_s, u"ergs"_s, u"teams"_s, u"history"_s,
                           u"workouts"_s, u"selectedWorkout"_s, u"paceErgs"_s, u"autoOrder"_s, u"teamOrder"_s,
                           u"ergOrder"_s, u"roomOrder"_s}));
    EXPECT_TRUE(text.contains(R"("autoOrder":true)"));
    EXPECT_TRUE(text.contains(R"("fundraisingLocalMetres":0)"));
}

TEST(SavedStateRoundTrip, KeepsEveryFieldAndWritesKeysInOrder)
{
    const SavedState original = fullState();
    const QByteArray text = encoded(original);
    // Compares content and order together, so a key that moved fails just as a missing one does.
    EXPECT_EQ(samples::keysOf(text), kWrittenOrder);

    const SavedState back = decoded(text);
    // The only field that does not return: the original has a path, the decoded state must not.
    EXPECT_EQ(back.sessionFilePath, std::nullopt);
    EXPECT_EQ(back.completedWorkoutCount, original.completedWorkoutCount);
    EXPECT_EQ(back.workoutSequenceComplete, original.workoutSequenceComplete);
    EXPECT_EQ(back.workoutQueue, original.workoutQueue);
    EXPECT_EQ(back.previousWorkouts, original.previousWorkouts);
    EXPECT_EQ(back.warmupWorkout, original.warmupWorkout);
    EXPECT_EQ(back.warmupTimeLimitSeconds, original.warmupTimeLimitSeconds);
    EXPECT_EQ(back.liveBinding, original.liveBinding);
    EXPECT_EQ(back.resumeSession, original.resumeSession);
    EXPECT_EQ(back.sessionKind, original.sessionKind);
    EXPECT_EQ(back.eventReadOnly, original.eventReadOnly);
    EXPECT_EQ(back.fundraisingLocalMetres, original.fundraisingLocalMetres);
    EXPECT_EQ(back.fundraising, original.fundraising);
    EXPECT_EQ(back.donationUrl, original.donationUrl);
    EXPECT_EQ(back.configurations, original.configurations);
    EXPECT_EQ(back.activeConfigurationId, original.activeConfigurationId);
    EXPECT_EQ(back.previousConfiguration, original.previousConfiguration);
    EXPECT_EQ(back.ergs, original.ergs);
    EXPECT_EQ(back.teams, original.teams);
    EXPECT_EQ(back.history, original.history);
    EXPECT_EQ(back.workouts, original.workouts);
    EXPECT_EQ(back.selectedWorkout, original.selectedWorkout);
    EXPECT_EQ(back.paceErgs, original.paceErgs);
    EXPECT_EQ(back.autoOrder, original.autoOrder);
    EXPECT_EQ(back.roomOrder, original.roomOrder);
    EXPECT_EQ(back.teamOrder, original.teamOrder);
    EXPECT_EQ(back.ergOrder, original.ergOrder);
    EXPECT_EQ(back.demoMode, original.demoMode);
    EXPECT_EQ(back.raceTeamMode, original.raceTeamMode);
    EXPECT_EQ(back.raceSelection, original.raceSelection);

    // Encoding the decoded state once more must give identical bytes. This catches a loss in
    // anything the equality operators of the nested types might pass over.
    EXPECT_EQ(encoded(back), text);
}

// The member function encoded(), called without a reuse, must agree byte for byte with
// json::encode in its default style.
TEST(SavedStateRoundTrip, EncodedGivesTheCompactDocument)
{
    const SavedState s = fullState();
    auto bytes = s.encoded();
    ASSERT_TRUE(bytes) << bytes.error().toStdString();
    EXPECT_EQ(bytes.value(), encoded(s));
    EXPECT_FALSE(bytes.value().contains('\n'));
    // Looks for the space a pretty printer would put after a colon. It relies on no string in the
    // sample state containing a colon followed by a space.
    EXPECT_FALSE(bytes.value().contains(": "));

    SavedState broken = s;
    // JSON has no way to write infinity, so the save has to fail rather than put out text that
    // cannot be read back. The error must name the key, which tells where the bad number sits.
    broken.fundraisingLocalMetres = std::numeric_limits<double>::infinity();
    auto failed = broken.encoded();
    EXPECT_FALSE(failed);
    EXPECT_TRUE(failed.error().contains(u"fundraisingLocalMetres"_s)) << failed.error().toStdString();
}

// Both directions are checked apart, since a round trip alone would pass if just one of them
// dropped the path.
TEST(SavedStateRoundTrip, SessionFilePathIsNeverWrittenNorRead)
{
    SavedState s;
    s.sessionFilePath = u"/tmp/a.row"_s;
    EXPECT_FALSE(encoded(s).contains("sessionFilePath"));
    EXPECT_EQ(decoded(R"({"sessionFilePath":"/tmp/b.row"})").sessionFilePath, std::nullopt);
}

// A false autoOrder without any stored order is kept as it is: reading does not turn it back to
// true, and the next save still writes false.
TEST(SavedStateRoundTrip, StoredOrderWithoutRoomOrderReadsAsAnEmptyOrder)
{
    const SavedState s = decoded(R"({"autoOrder":false})");
    EXPECT_FALSE(s.autoOrder);
    EXPECT_TRUE(s.roomOrder.isEmpty());
    EXPECT_TRUE(encoded(s).contains(R"("autoOrder":false)"));
}

TEST(SavedStateRoundTrip, UnknownKeysAreIgnoredAndNotWrittenBack)
{
    // One unknown key holds nested values and the other is null, with a known key between them, so
    // the reader has to skip a whole value and carry on at the right place.
    const SavedState s = decoded(R"({"futureFeature":{"x":[1,2,3]},"ergs":[],"alsoNew":null})");
    const QByteArray text = encoded(s);
    EXPECT_FALSE(text.contains("futureFeature"));
    EXPECT_FALSE(text.contains("alsoNew"));
}

// Whether an optional is written depends on its being present, not on its value. An empty queue
// and no queue are different states and must stay so across a save.
TEST(SavedStateRoundTrip, OptionalFalseAndEmptyListsAreWrittenWhenPresent)
{
    SavedState s;
    s.workoutSequenceComplete = false;
    s.raceSelection = QList<QUuid>{};
    s.workoutQueue = QList<Workout>{};
    const QByteArray text = encoded(s);
    EXPECT_TRUE(text.contains(R"("workoutSequenceComplete":false)"));
    EXPECT_TRUE(text.contains(R"("raceSelection":[])"));
    EXPECT_TRUE(text.contains(R"("workoutQueue":[])"));
    const SavedState back = decoded(text);
    EXPECT_EQ(back.workoutSequenceComplete, false);
    // An optional equals a plain value only when it holds one, so an absent selection would fail
    // here although it too has no entries.
    EXPECT_EQ(back.raceSelection, QList<QUuid>{});
    EXPECT_EQ(back.workoutQueue, QList<Workout>{});
}

// A state file as the program wrote it before traces were packed, every point listed as an
// object of "seconds" and "metres": a club's history from then reads whole, each trace kept at
// hundredths of a second and centimetres, and the next save writes it packed.
TEST(SavedStateEarlierFiles, AFileWithTracesPointByPointReadsWholeAndSavesPacked)
{
    // KEELWISE_MODEL_SAMPLES must be a string literal supplied by the build, as it is joined to
    // the file name at compile time.
    QFile sample(QStringLiteral(KEELWISE_MODEL_SAMPLES "/state-point-traces.json"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QByteArray old = sample.readAll();
    const SavedState s = decoded(old);
    // The sizes are asserted, not just expected, because the loops and the checks after them index
    // into these lists.
    ASSERT_EQ(s.history.size(), 2);

    // The points as the file lists them, read apart from the document.
    const QJsonArray results = QJsonDocument::fromJson(old).object().value(u"history"_s).toArray();
    ASSERT_EQ(results.size(), 2);
    // Gives the value a kept point should have: 120.346 becomes 12034.6, rounds to 12035 and ends
    // as 120.35. The comparisons below are exact, so unpacking has to arrive at the very same
    // double.
    const auto hundredths = [](double value) { return std::round(value * 100) / 100; };
    // Counts the traces that were compared, so that a sample without any could not pass unnoticed.
    int traces = 0;
    for (qsizetype r = 0; r < s.history.size(); ++r) {
        const QJsonArray rows = results.at(r).toObject().value(u"rows"_s).toArray();
        ASSERT_EQ(rows.size(), s.history.at(r).rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "result " << r << ", row " << i);
            const ResultRow &row = s.history.at(r).rows.at(i);
            const QJsonObject listed = rows.at(i).toObject();
            // A row that lists no trace must stay without one. That is not the same as an empty
            // list, which counts as a trace below.
            if (!listed.contains(u"trace"_s)) {
                EXPECT_FALSE(row.trace);
                continue;
            }
            ++traces;
            // Stops the test before the trace is dereferenced. An empty trace has to be present
            // too, with no points in it.
            ASSERT_TRUE(row.trace);
            const QJsonArray points = listed.value(u"trace"_s).toArray();
            const QList<ReplayPoint> kept = row.trace->points();
            ASSERT_EQ(kept.size(), points.size());
            for (qsizetype p = 0; p < kept.size(); ++p) {
                const QJsonObject point = points.at(p).toObject();
                EXPECT_EQ(kept.at(p).seconds, hundredths(point.value(u"seconds"_s).toDouble())) << p;
                EXPECT_EQ(kept.at(p).metres, hundredths(point.value(u"metres"_s).toDouble())) << p;
            }
        }
    }
    EXPECT_EQ(traces, 5) << "three rowers of the newest result, two of the older (one trace empty)";
    // Everything else as it was written.
    EXPECT_EQ(s.ergs.size(), 3);
    EXPECT_EQ(s.teams.size(), 1);
    ASSERT_EQ(s.paceErgs.size(), 1);
    EXPECT_EQ(s.paceErgs[0].recording, (QList<ReplayPoint>{{0, 0}, {60, 250.5}, {120.3, 512.2}}));
    EXPECT_EQ(s.history[0].rows[4].status, u"Not started"_s);
    EXPECT_EQ(s.history[1].certifiedAt, 785'990'200.25);
    EXPECT_EQ(s.history[1].liveEventId, u"evt-42"_s);

    const QByteArray now = encoded(s);
    // The quotes are part of the search, so "packedTrace" does not count as a match for "trace".
    EXPECT_FALSE(now.contains("\"trace\""));
    // The same five as above, which means the empty trace is written as well.
    EXPECT_EQ(now.count("\"packedTrace\""), 5);
    EXPECT_LT(now.size(), old.size());
    const SavedState again = decoded(now);
    // The first read already rounded the points, so packing them again must not move them any
    // further. Without this, a history would drift a little with every save.
    EXPECT_EQ(again.history, s.history);
    EXPECT_EQ(again.paceErgs, s.paceErgs);
    EXPECT_EQ(encoded(again), now);
}

// One wrong value anywhere refuses the whole document instead of falling back to a default, so
// damaged content is not quietly replaced. Null is the exception for top-level members, as tested
// above.
TEST(SavedStateHostile, WrongValuesFailTheWholeDocument)
{
    struct Case { const char *name; const char *text; };
    // Each text has one thing wrong. The count of 1e30 is far past a 64-bit integer, which ends
    // near 9.2e18, and 1e400 is past the largest double, about 1.8e308. An id in braces is refused
    // although QUuid itself can parse that form. The UTF-8 case needs an ordinary literal for its
    // escapes: C3 opens a two-byte sequence and 28 cannot continue it.
    const Case cases[] = {
        {"unknown session kind", R"({"sessionKind":"race"})"},
        {"erg without isDemo", R"({"ergs":[{"id":"0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9","name":"Erg"}]})"},
        {"autoOrder as text", R"({"autoOrder":"true"})"},
        {"autoOrder as number", R"({"autoOrder":1})"},
        {"ergs as object", R"({"ergs":{}})"},
        {"roomOrder with a number", R"({"roomOrder":["erg:x",5]})"},
        {"teamOrder with a bad id", R"({"teamOrder":["team-1"]})"},
        {"fractional count", R"({"completedWorkoutCount":1.5})"},
        {"count beyond the integer range", R"({"completedWorkoutCount":1e30})"},
        {"count as text", R"({"completedWorkoutCount":"2"})"},
        {"metres as text", R"({"fundraisingLocalMetres":"12"})"},
        {"selected workout as list", R"({"selectedWorkout":[]})"},
        {"selected workout missing unit", R"({"selectedWorkout":{"name":"x","amount":1,"repetitions":1,"rest":0}})"},
        {"history row without seconds",
         R"({"history":[{"id":"0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9","date":1,"workout":{"name":"x","unit":"metres","amount":1,"repetitions":1,"rest":0},"isDemo":false,"rows":[{"id":"0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9","name":"a","metres":1,"averageRate":0}]}]})"},
        {"configuration with unknown kind",
         R"({"configurations":[{"sessionKind":"race","id":"0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9","name":"x","workout":{"name":"x","unit":"metres","amount":1,"repetitions":1,"rest":0},"ergs":[],"teams":[],"paceErgs":[],"selected":[],"demoMode":false}]})"},
        {"active id malformed", R"({"activeConfigurationID":"{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}"})"},
        {"top-level list", R"([])"},
        {"top-level null", R"(null)"},
        {"top-level text", R"("state")"},
        {"truncated", R"({"ergs":[{"id":"0A1B2C3D-4E5F)"},
        {"NaN literal", R"({"fundraisingLocalMetres":NaN})"},
        {"Infinity literal", R"({"fundraisingLocalMetres":Infinity})"},
        {"number beyond double range", R"({"fundraisingLocalMetres":1e400})"},
        {"trailing garbage", R"({} {})"},
        {"empty file", ""},
        {"invalid UTF-8", "{\"liveBinding\":\"\xC3\x28\"}"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Decodes directly, since the helper would report the expected failure as a test failure.
        auto s = json::decode<SavedState>(QByteArray(c.text));
        EXPECT_FALSE(s);
        EXPECT_FALSE(s.error().isEmpty());
    }
}

TEST(SavedStateHostile, DeepNestingFailsWithoutCrashing)
{
    // The brackets balance, so the text is not cut short; it is 100,000 levels deep. A reader that
    // recursed once per level without a limit could run out of stack here instead of returning an
    // error.
    const QByteArray deep = "{\"ergs\":" + QByteArray(100'000, '[') + QByteArray(100'000, ']') + '}';
    EXPECT_FALSE(json::decode<SavedState>(deep));
}

TEST(SavedStateHostile, NumbersThatAreNotFiniteCannotBeWritten)
{
    // Plain function pointers are enough, because the lambdas capture nothing.
    struct Case { const char *name; void (*change)(SavedState &); };
    // The bad numbers sit at different depths, from a top-level member to a point inside a
    // recording of a saved setup, and cover NaN and both infinities. The changes dereference
    // optionals, so they depend on the sample state having a previous setup and a recording of at
    // least two points.
    const Case cases[] = {
        {"local metres", [](SavedState &s) { s.fundraisingLocalMetres = std::numeric_limits<double>::quiet_NaN(); }},
        {"recording point", [](SavedState &s) { (*s.configurations[0].paceErgs[0].recording)[1].metres = std::numeric_limits<double>::infinity(); }},
        {"pace boat", [](SavedState &s) { s.paceErgs[0].pace = std::numeric_limits<double>::quiet_NaN(); }},
        {"previous setup pledge", [](SavedState &s) { s.previousConfiguration->fundraising = Fundraising{.pledged = -std::numeric_limits<double>::infinity()}; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new state for every case, so that the failure comes from this case's number and not
        // from one left over.
        SavedState s = fullState();
        c.change(s);
        auto bytes = json::encode(s);
        EXPECT_FALSE(bytes);
        EXPECT_FALSE(bytes.error().isEmpty());
    }
}

// A save copies the recordings its file's last document holds (a replaying pace boat keeps its
// points as points). Whatever happened to the state in between, the bytes must be those a fresh
// encode gives.
namespace {

// Point i lies at i * pace / 10 + 0.01 seconds and i * 5 + 0.1 metres. With a pace of 100 the
// first points are (0.01, 0.1) and (10.01, 5.1). The pace only changes the times, so two traces of
// equal length can differ in their seconds alone.
QList<ReplayPoint> traceOf(int points, double pace)
{
    QList<ReplayPoint> trace;
    for (int i = 0; i < points; ++i)
        trace.append({i * pace / 10.0 + 0.01, i * 5.0 + 0.1});
    return trace;
}

// A boat replaying a recording of `points` points.
PaceErg replayBoat(int n, int points = 40)
{
    // The number sets the pace as well as the name, so boats with different numbers get different
    // recordings. The usual 40 points are well above the 16 from which a recording's text is
    // remembered.
    return PaceErg{.name = u"Replay %1"_s.arg(n), .pace = 100.0 + n, .recording = traceOf(points, 100 + n)};
}

SessionResult resultWithTraces(int rows, double date)
{
    SessionResult result{.date = date};
    for (int r = 0; r < rows; ++r) {
        ResultRow row;
        // Random ids mean that two calls with the same arguments give different results, so a test
        // has to compare encodings of one state and not build the state twice.
        row.id = QUuid::createUuid();
        row.name = u"Rower %1"_s.arg(r + 1);
        row.metres = 500;
        row.seconds = 100 + r;
        // The date goes into the pace too, so the same row of two results gets different times.
        // These traces are packed when written and do not count among the remembered recordings.
        row.trace = ReplayTrace(traceOf(40, 100 + r + date));
        result.rows.append(std::move(row));
    }
    return result;
}

} // namespace

TEST(SavedStateTextReuse, EverySaveWritesTheBytesOfAFreshEncode)
{
    SavedState s = fullState();
    s.history = {resultWithTraces(3, 1), resultWithTraces(3, 2)};
    // Four boats, each with a recording long enough to be remembered; the steps below address them
    // by position.
    s.paceErgs = {replayBoat(0), replayBoat(1), replayBoat(2), PaceErg{.name = u"Replay"_s, .pace = 110, .recording = traceOf(30, 110)}};

    struct Step
    {
        const char *name;
        std::function<void(SavedState &)> change;
    };
    // The steps build on one another, so their order and indexes belong together. After the first
    // boat is dropped, the renamed boat is at index 1, the replay at 2 and the sharing boat at 3;
    // that is why a later step replaces the recording at index 2.
    const Step steps[] = {
        {"first save", [](SavedState &) {}},
        {"nothing changed", [](SavedState &) {}},
        {"a boat added", [](SavedState &s) { s.paceErgs.append(replayBoat(4)); }},
        {"a point of a recording changed in place", [](SavedState &s) { (*s.paceErgs[0].recording)[5].metres += 1; }},
        {"a point appended to a recording", [](SavedState &s) { s.paceErgs[1].recording->append({99, 999}); }},
        {"one recording shared by two boats", [](SavedState &s) { s.paceErgs[4].recording = s.paceErgs[2].recording; }},
        {"a recording cut short", [](SavedState &s) { s.paceErgs[1].recording->resize(3); }},
        {"a boat renamed, its recording untouched", [](SavedState &s) { s.paceErgs[2].name = u"Renamed"_s; }},
        {"the first boat dropped", [](SavedState &s) { s.paceErgs.removeFirst(); }},
        {"a result added", [](SavedState &s) { s.history.append(resultWithTraces(3, 3)); }},
        {"the oldest result dropped", [](SavedState &s) { s.history.removeFirst(); }},
        {"the replay's recording replaced", [](SavedState &s) { s.paceErgs[2].recording = traceOf(30, 90); }},
        {"a recording emptied", [](SavedState &s) { s.paceErgs[0].recording = QList<ReplayPoint>(); }},
    };

    // Declared outside the loop so that each save meets what the one before it left behind.
    json::TextReuse reuse;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // A change in place can leave a recording's length as it was, and its address too when no
        // other list shares the data. The reuse must still notice that the old text no longer
        // fits.
        step.change(s);
        const SavedState snapshot = s; // what a save hands over: shared data, as the store's
        auto reused = snapshot.encoded(&reuse);
        ASSERT_TRUE(reused) << reused.error().toStdString();
        // Comparing whole documents finds a stale copy wherever it is, and also a copied text put
        // in the wrong place.
        EXPECT_EQ(reused.value(), encoded(snapshot));
    }
    // What the last document holds of 16 points or more: the renamed boat's recording (the
    // last boat shares it) and the replay's new one. The one cut short and the emptied one are
    // written each time.
    EXPECT_EQ(reuse.remembered(), 2u);
}

// A save that fails must neither clear the remembered texts nor mix its own into them.
TEST(SavedStateTextReuse, AFailedSaveLeavesTheLastDocumentToCopyFrom)
{
    SavedState s;
    s.paceErgs = {replayBoat(1), replayBoat(2)};
    json::TextReuse reuse;
    ASSERT_TRUE(s.encoded(&reuse));
    ASSERT_EQ(reuse.remembered(), 2u);

    SavedState broken = s;
    // Appending to the copy leaves s with its two boats. The third recording is new to the reuse
    // and holds the bad number.
    broken.paceErgs.append(replayBoat(3));
    (*broken.paceErgs[2].recording)[0].seconds = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(broken.encoded(&reuse));
    // Still two: not three, as if the failed document had been taken over, and not zero.
    EXPECT_EQ(reuse.remembered(), 2u);

    // Only the name changes, so both recordings can be copied from the save before the failure.
    s.paceErgs[0].name = u"After the failure"_s;
    auto again = s.encoded(&reuse);
    ASSERT_TRUE(again);
    EXPECT_EQ(again.value(), encoded(s));
}

// About 10 MB of recordings in saved setups: more than one thread writes them and puts the
// document together.
TEST(SavedStateTextReuse, ALargeStateGivesTheBytesOfAPlainEncode)
{
    SavedState s;
    s.history = {resultWithTraces(10, 1)};
    // 25 setups of 10 boats with 1,000 points each make 250,000 points. The boats of one setup
    // have equal values but separate lists, and the counts expected below go by list, not by
    // value.
    for (int c = 0; c < 25; ++c) {
        RaceConfiguration setup{.name = u"Setup %1"_s.arg(c + 1)};
        for (int b = 0; b < 10; ++b)
            setup.paceErgs.append(PaceErg{.name = u"Replay %1"_s.arg(b), .pace = 90.0 + c, .recording = traceOf(1000, 90 + c)});
        s.configurations.append(std::move(setup));
    }
    // Assigning a QList shares its data, so two boats now refer to one list and the setups hold
    // 249 different ones.
    s.configurations[3].paceErgs[4].recording = s.configurations[1].paceErgs[2].recording; // one recording in two boats
    s.paceErgs.append(PaceErg{.name = u"Replay"_s, .pace = 95, .recording = traceOf(2000, 95)});

    json::TextReuse reuse;
    // Captures the state by reference, so every call saves it as it stands then. A failed ASSERT
    // in here leaves only the lambda, not the test.
    const auto expectPlainBytes = [&](const char *when, std::size_t lists) {
        SCOPED_TRACE(when);
        const SavedState snapshot = s;
        auto bytes = snapshot.encoded(&reuse);
        ASSERT_TRUE(bytes) << bytes.error().toStdString();
        EXPECT_EQ(bytes.value(), encoded(snapshot));
        EXPECT_EQ(reuse.remembered(), lists);
    };
    expectPlainBytes("first save: every recording new", 250); // 249 in the setups and the boat's
    // Replaces 50 of the recordings with others of the same length, at paces of 80 to 84 instead
    // of 90 to 94. Both boats that shared a list are in these setups and each gets its own, which
    // raises the count from 250 to 251.
    for (int c = 0; c < 5; ++c)
        for (PaceErg &boat : s.configurations[c].paceErgs)
            boat.recording = traceOf(1000, 80 + c);
    expectPlainBytes("a fifth of the recordings new, the rest copied", 251); // none shared now

    // A number that is not finite, in the very last point, fails the save as a plain encode
    // does, and the texts stay those of the last good document.
    SavedState broken = s;
    (*broken.paceErgs[0].recording)[1999].metres = std::numeric_limits<double>::infinity();
    auto failed = broken.encoded(&reuse);
    ASSERT_FALSE(failed);
    // The error must read the same as that of a plain encode, however the work was divided among
    // threads.
    EXPECT_EQ(failed.error(), json::encode(broken).error());
    // Renames the last boat of the last setup, which touches no recording, so the count stays at
    // 251.
    s.configurations[24].paceErgs[9].name = u"After the failure"_s;
    expectPlainBytes("after a failed save", 251);
}

TEST(SavedStateTextReuse, OneDocumentAtATime)
{
    SavedState s;
    // Two boats here and three in the other state, so the final count shows whose recordings were
    // kept.
    s.paceErgs = {replayBoat(1), replayBoat(2)};
    SavedState other;
    other.paceErgs = {replayBoat(3), replayBoat(4), replayBoat(5)};

    // A document encoded while another has the texts is written plainly and leaves them be.
    json::TextReuse reuse;
    QByteArray inner;
    auto outer = reuse.encode([&](json::Writer &w) {
        // Runs the inner encode once, even if the callback is called again. A failure leaves the
        // word "failed" in inner, which keeps it from being empty and makes the comparison below
        // fail.
        if (inner.isEmpty()) {
            auto bytes = other.encoded(&reuse);
            inner = bytes ? bytes.value() : QByteArray("failed");
        }
        // Written after the inner document is finished, so this also shows that the inner one did
        // not end or disturb the outer one's use of the texts.
        s.toJson(w);
    });
    ASSERT_TRUE(outer);
    EXPECT_EQ(outer.value(), encoded(s));
    EXPECT_EQ(inner, encoded(other));
    EXPECT_EQ(reuse.remembered(), 2u) << "the outer document's recordings only";

    // A sorted document writes its recordings itself, without the reuse.
    auto pretty = json::encode(s, json::Writer::Style::SortedPretty);
    ASSERT_TRUE(pretty);
    // 5.1 metres is the second point of a recording, 1 * 5 + 0.1. The space before the colon
    // belongs to the sorted style, so text copied from a compact document would not match.
    EXPECT_TRUE(pretty.value().contains("\"metres\" : 5.1"));
}
