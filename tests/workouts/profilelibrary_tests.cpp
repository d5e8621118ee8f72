#include "../session/programmingtesting.h"
#include "support/fakeaccountservice.h"
#include "workouts/workoutplanbuildermodel.h"
#include "support/storecontext.h"

#include "platform/json.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using Route = FakeAccountService::Route;
using Fault = FakeLiveService::Fault;

const Workout A = titled(u"A"_s, 500);
const Workout B = titled(u"B"_s, 600);
const Workout C = titled(u"C"_s, 700);

// A plan as the service keeps it: the JSON the application sends.
QJsonObject stored(const WorkoutPlan &plan)
{
    return QJsonDocument::fromJson(json::encode(plan).valueOr({})).object();
}

QStringList names(const PlanListModel &plans)
{
    QStringList out;
    for (int row = 0; row < plans.rowCount(); ++row)
        out.append(plans.rowAt(row).name);
    return out;
}

} // namespace

// The builder of a group workout (current B, queue C) whose account talks to the fake account
// service on 127.0.0.1, which already holds one plan in the profile.
class ProfileLibraryTest : public ProgrammingTest
{
protected:
    void SetUp() override
    {
        open(SessionKind::groupWorkout, {demoErg(1)}, [](SavedState &s) {
            s.demoMode = true;
            s.selectedWorkout = B;
            s.workoutQueue = QList<Workout>{C};
        });
        service.plans = {stored(hills)};
        builder.setAccountServices({.transport = &transport, .site = service.site()});
        builder.setContext(contextOf(*store));
        builder.open();
    }

    // Signs in on the service as the sign-in page does; the account's refresh then loads the
    // library.
    void signIn()
    {
        builder.account()->addCookie(service.signInCookie());
        ASSERT_TRUE(spinUntil([&] { return builder.signedIn() && !builder.loading(); }));
    }

    // The library's requests so far have been answered.
    bool settled()
    {
        return spinUntil([&] { return !builder.loading(); });
    }

    const WorkoutPlan hills{.id = QUuid::createUuid(), .name = u"Hills"_s, .warmup = titled(u"Easy"_s, 1000),
                            .workouts = {A, A}};
    FakeAccountService service;
    WorkoutPlanBuilderModel builder;
    QAbstractItemModelTester tester{builder.profilePlans(), QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(ProfileLibraryTest, SavesListsUsesAndDeletesProfilePlans)
{
    // Signed out, the tab still loads; the refusal leaves the local plans in reach.
    builder.openLibrary();
    ASSERT_TRUE(spinUntil([&] { return builder.message() == WorkoutPlanBuilderModel::kProfileUnavailable; }));
    ASSERT_TRUE(settled());
    EXPECT_FALSE(builder.signedIn());
    EXPECT_FALSE(builder.canSaveProfile());
    EXPECT_EQ(builder.profilePlans()->rowCount(), 0);

    signIn();
    EXPECT_EQ(names(*builder.profilePlans()), QStringList{u"Hills"_s});
    EXPECT_EQ(builder.message(), QString()); // a load that succeeds clears the earlier failure

    // Saved to the profile: the service holds the drafted sequence, and the plan comes first.
    builder.setPlanName(u"  Tuesday  "_s);
    ASSERT_TRUE(builder.canSaveProfile());
    builder.saveProfile();
    ASSERT_TRUE(settled());
    EXPECT_EQ(builder.message(), u"Saved to your profile"_s);
    EXPECT_EQ(builder.planName(), QString());
    EXPECT_EQ(names(*builder.profilePlans()), (QStringList{u"Tuesday"_s, u"Hills"_s}));
    ASSERT_EQ(service.plans.size(), 2);
    EXPECT_EQ(service.plans[0].value(u"name"_s).toString(), u"Tuesday"_s);
    EXPECT_FALSE(service.plans[0].contains(u"warmup"_s)); // "Just Row"
    EXPECT_EQ(service.requests(Route::WorkoutLibrary).last().method, QByteArray("POST"));

    // Listed again from the service, as another day's builder would.
    builder.openLibrary();
    ASSERT_TRUE(settled());
    EXPECT_EQ(names(*builder.profilePlans()), (QStringList{u"Tuesday"_s, u"Hills"_s}));

    // "Use Plan" brings the plan's workouts and warm-up into the drafts.
    builder.usePlan(true, 1);
    EXPECT_FALSE(builder.library());
    EXPECT_EQ(builder.draftWorkouts().size(), 2);
    EXPECT_FALSE(builder.justRow());
    EXPECT_EQ(builder.warmupForm()->workout(), *hills.warmup);

    // Deleted on the service and from the list.
    builder.deletePlan(true, 0);
    ASSERT_TRUE(spinUntil([&] { return builder.profilePlans()->rowCount() == 1; }));
    EXPECT_EQ(names(*builder.profilePlans()), QStringList{u"Hills"_s});
    ASSERT_EQ(service.plans.size(), 1);
    EXPECT_EQ(service.plans[0].value(u"name"_s).toString(), u"Hills"_s);
}

TEST_F(ProfileLibraryTest, TheServicesRefusalIsShownAndChangesNothing)
{
    signIn();
    const qsizetype requestsBefore = service.requests(Route::WorkoutLibrary).size();

    // A refused save keeps the name for another try and lists nothing new.
    service.setFault(Route::WorkoutLibrary, Fault::withStatus(507, u"Your workout library is full."_s), 1);
    builder.setPlanName(u"Tuesday"_s);
    builder.saveProfile();
    ASSERT_TRUE(spinUntil([&] { return service.requests(Route::WorkoutLibrary).size() > requestsBefore && !builder.loading(); }));
    EXPECT_EQ(builder.message(), u"Your workout library is full."_s);
    EXPECT_EQ(builder.planName(), u"Tuesday"_s);
    EXPECT_EQ(names(*builder.profilePlans()), QStringList{u"Hills"_s});

    // A refused delete keeps the plan, on the service and in the list.
    service.setFault(Route::WorkoutLibrary, Fault::withStatus(500, u"The library is resting."_s), 1);
    builder.deletePlan(true, 0);
    ASSERT_TRUE(spinUntil([&] { return builder.message() == u"The library is resting."_s; }));
    EXPECT_EQ(names(*builder.profilePlans()), QStringList{u"Hills"_s});
    EXPECT_EQ(service.plans.size(), 1);

    // A load that fails keeps what was listed and says the local plans still work.
    service.setFault(Route::WorkoutLibrary, Fault::withStatus(503), 1);
    builder.openLibrary();
    ASSERT_TRUE(spinUntil([&] { return builder.message() == WorkoutPlanBuilderModel::kProfileUnavailable; }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(names(*builder.profilePlans()), QStringList{u"Hills"_s});
}

TEST_F(ProfileLibraryTest, AProfilePlanWithAnInvalidWorkoutIsNotUsed)
{
    WorkoutPlan broken{.id = QUuid::createUuid(), .name = u"Broken"_s, .workouts = {A}};
    QJsonObject json = stored(broken);
    QJsonArray workouts = json.value(u"workouts"_s).toArray();
    QJsonObject workout = workouts[0].toObject();
    workout[u"amount"_s] = 0; // well typed, yet no workout
    workouts[0] = workout;
    json[u"workouts"_s] = workouts;
    service.plans.prepend(json);
    signIn();
    ASSERT_EQ(names(*builder.profilePlans()), (QStringList{u"Broken"_s, u"Hills"_s}));
    const auto *plans = builder.profilePlans();
    EXPECT_FALSE(plans->rowAt(0).usable);
    EXPECT_TRUE(plans->rowAt(1).usable);

    const QList<Workout> before = builder.draftWorkouts();
    builder.usePlan(true, 0);
    builder.addPlan(true, 0);
    EXPECT_EQ(builder.draftWorkouts(), before);
}
