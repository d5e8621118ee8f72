#include "model/workoutplan.h"
#include "platform/json.h"
#include "platform/preferences.h"
#include "platform/settingspreferences.h"
#include "workouts/localplans.h"
#include "workouts/planlists.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kPlanId = u"6F1C2B1E-3A4D-4E5F-8A9B-0C1D2E3F4A5B"_s;
const QByteArray kWorkout = R"({"name":"2,000 m race","unit":"metres","amount":2000,"repetitions":1,"rest":60})";

QByteArray planJson(const QByteArray &members)
{
    return "{" + members + "}";
}

WorkoutPlan plan(const QString &name, int workouts = 1)
{
    WorkoutPlan p{.id = QUuid::createUuid(), .name = name};
    for (int n = 0; n < workouts; ++n)
        p.workouts.append(Workout{.amount = 500 + n});
    return p;
}

QByteArray data(const Preferences &preferences)
{
    return preferences.dataValue(u"localWorkoutPlans"_s).value_or(QByteArray());
}

} // namespace

TEST(WorkoutPlanFormat, WritesIdUpperCaseAndWarmupOnlyWhenPresent)
{
    const WorkoutPlan p{.id = QUuid(kPlanId.toLower()), .name = u"Tuesday"_s, .workouts = {Workout{}}};
    const QByteArray written = json::encode(p).take();
    EXPECT_TRUE(written.contains(kPlanId.toUtf8())) << written.toStdString();
    EXPECT_FALSE(written.contains("warmup"));
    EXPECT_TRUE(written.startsWith(R"({"id":)"));

    WorkoutPlan withWarmup = p;
    withWarmup.warmup = Workout{.unit = WorkUnit::seconds, .amount = 300};
    const QByteArray again = json::encode(withWarmup).take();
    EXPECT_TRUE(again.contains(R"("warmup":{)"));
    EXPECT_EQ(json::decode<WorkoutPlan>(again).take(), withWarmup);
}

TEST(WorkoutPlanFormat, ReadsTheKeysItNeedsAndIgnoresTheRest)
{
    struct Case { const char *name; QByteArray json; bool reads; bool hasWarmup; qsizetype workouts; };
    const QByteArray id = "\"id\":\"" + kPlanId.toUtf8() + "\"";
    const QByteArray lowerId = "\"id\":\"" + kPlanId.toLower().toUtf8() + "\"";
    const Case cases[] = {
        {"all keys", planJson(id + R"(,"name":"A","warmup":)" + kWorkout + R"(,"workouts":[)" + kWorkout + "]"), true, true, 1},
        {"lower-case id", planJson(lowerId + R"(,"name":"A","workouts":[])"), true, false, 0},
        {"null warm-up", planJson(id + R"(,"name":"A","warmup":null,"workouts":[])"), true, false, 0},
        {"missing warm-up", planJson(id + R"(,"name":"A","workouts":[)" + kWorkout + "]"), true, false, 1},
        {"keys in another order", planJson(R"("workouts":[],"name":"A",)" + id), true, false, 0},
        {"unknown keys", planJson(id + R"(,"name":"A","workouts":[],"owner":"club","created":12)"), true, false, 0},
        {"no name", planJson(id + R"(,"workouts":[])"), false, false, 0},
        {"no workouts", planJson(id + R"(,"name":"A")"), false, false, 0},
        {"no id", planJson(R"("name":"A","workouts":[])"), false, false, 0},
        {"id not a UUID", planJson(R"("id":"plan-7","name":"A","workouts":[])"), false, false, 0},
        {"name a number", planJson(id + R"(,"name":7,"workouts":[])"), false, false, 0},
        {"bad workout", planJson(id + R"(,"name":"A","workouts":[{"unit":"furlongs"}])"), false, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto read = json::decode<WorkoutPlan>(c.json);
        ASSERT_EQ(read.ok(), c.reads) << read.error().toStdString();
        if (!read)
            continue;
        EXPECT_EQ(read.value().id, QUuid(kPlanId));
        EXPECT_EQ(read.value().warmup.has_value(), c.hasWarmup);
        EXPECT_EQ(read.value().workouts.size(), c.workouts);
    }
}

TEST(LocalPlans, ReadsEachPlanOnItsOwnSoOneBadPlanHidesOnlyItself)
{
    struct Case { const char *name; QByteArray stored; qsizetype readable; bool unreadable; };
    const QByteArray good = json::encode(plan(u"Good"_s)).take();
    const Case cases[] = {
        {"empty array", "[]", 0, false},
        {"two good plans", "[" + good + "," + good + "]", 2, false},
        {"a plan without a name among good ones", "[" + good + R"(,{"id":")" + kPlanId.toUtf8() + R"(","workouts":[]},)" + good + "]", 2, true},
        {"not an array", R"({"plans":[]})", 0, true},
        {"not JSON", "garbled\x01", 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto contents = localplans::decode(c.stored);
        EXPECT_EQ(contents.plans.size(), c.readable);
        EXPECT_EQ(contents.unreadable, c.unreadable);
    }
}

TEST(LocalPlans, AWriteKeepsUnreadableDataAsideAndNeverLosesIt)
{
    MemoryPreferences preferences;
    const WorkoutPlan kept = plan(u"Kept"_s);
    const QByteArray stored = "[" + json::encode(kept).take() + R"(,{"name":"broken"}])";
    EXPECT_TRUE(preferences.setData(u"localWorkoutPlans"_s, stored));

    EXPECT_EQ(localplans::read(preferences), QList<WorkoutPlan>{kept});
    const WorkoutPlan added = plan(u"New"_s);
    EXPECT_EQ(localplans::insert(preferences, added), (QList<WorkoutPlan>{added, kept}));
    EXPECT_EQ(preferences.dataValue(u"localWorkoutPlansUnreadable"_s), stored);
    EXPECT_EQ(localplans::read(preferences), (QList<WorkoutPlan>{added, kept}));

    // A second unreadable value goes beside the first rather than over it.
    EXPECT_TRUE(preferences.setData(u"localWorkoutPlans"_s, "not json"));
    (void)localplans::insert(preferences, plan(u"Later"_s));
    EXPECT_EQ(preferences.dataValue(u"localWorkoutPlansUnreadable"_s), stored);
    EXPECT_EQ(preferences.dataValue(u"localWorkoutPlansUnreadable2"_s), QByteArray("not json"));
}

// A change the user defaults do not take fails with their sentence and leaves what is stored as
// it was, unreadable bytes included; the same holds over a settings file that cannot be written.
TEST(LocalPlans, AChangeThatIsNotWrittenFailsAndKeepsWhatIsStored)
{
    const WorkoutPlan kept = plan(u"Kept"_s);
    const QByteArray stored = "[" + json::encode(kept).take() + R"(,{"name":"broken"}])";
    QTemporaryDir dir;
    QFile blocker(dir.filePath(u"folder"_s)); // where the settings file's folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString unwritable = dir.filePath(u"folder/prefs.json"_s);

    MemoryPreferences memory;
    EXPECT_TRUE(memory.setData(u"localWorkoutPlans"_s, stored));
    memory.setWriteFailure(u"The disk is full."_s);
    SettingsPreferences settings(unwritable);
    struct Case
    {
        const char *name;
        Preferences &preferences;
        std::optional<QByteArray> before;
        QString error;
    } const cases[] = {
        {"refused by the defaults", memory, stored, u"The disk is full."_s},
        {"an unwritable settings file", settings, std::nullopt,
         u"The settings file \u201C"_s + unwritable + u"\u201D could not be written."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto inserted = localplans::insert(c.preferences, plan(u"New"_s));
        EXPECT_FALSE(inserted);
        EXPECT_EQ(inserted.error(), c.error);
        const auto removed = localplans::remove(c.preferences, kept.id);
        EXPECT_FALSE(removed);
        EXPECT_EQ(removed.error(), c.error);
        EXPECT_EQ(c.preferences.dataValue(u"localWorkoutPlans"_s), c.before);
        EXPECT_FALSE(c.preferences.dataValue(u"localWorkoutPlansUnreadable"_s).has_value());
    }
}

TEST(LocalPlans, NewestFirstAndTwoWritersKeepEachOthersPlans)
{
    MemoryPreferences preferences;
    const WorkoutPlan first = plan(u"First"_s);
    const WorkoutPlan second = plan(u"Second"_s);
    // Two windows each read the library empty, then each saves: both plans stay.
    const auto windowA = localplans::read(preferences);
    const auto windowB = localplans::read(preferences);
    ASSERT_TRUE(windowA.isEmpty() && windowB.isEmpty());
    (void)localplans::insert(preferences, first);
    EXPECT_EQ(localplans::insert(preferences, second), (QList<WorkoutPlan>{second, first}));

    EXPECT_EQ(localplans::remove(preferences, second.id), QList<WorkoutPlan>{first});
    EXPECT_EQ(localplans::remove(preferences, first.id), QList<WorkoutPlan>{});
    EXPECT_EQ(data(preferences), QByteArray("[]")); // the last plan gone: an empty array
}

TEST(LocalPlans, APlanIsUsableOnlyWhenEveryWorkoutIsValidAndItFitsFifty)
{
    struct Case { const char *name; WorkoutPlan plan; bool usable; };
    WorkoutPlan badWorkout = plan(u"Bad"_s);
    badWorkout.workouts.append(Workout{.amount = 0});
    WorkoutPlan badWarmup = plan(u"Warm"_s);
    badWarmup.warmup = Workout{.repetitions = 21};
    const Case cases[] = {
        {"three valid workouts", plan(u"Three"_s, 3), true},
        {"no workouts", plan(u"Empty"_s, 0), true},
        {"fifty", plan(u"Fifty"_s, 50), true},
        {"fifty-one", plan(u"Too many"_s, 51), false},
        {"a zero-metre workout", badWorkout, false},
        {"an invalid warm-up", badWarmup, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(planUsable(c.plan), c.usable);
    }
}
