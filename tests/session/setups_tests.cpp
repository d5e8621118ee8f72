#include "sessiontesting.h"

#include <QDateTime>
#include <QLocale>

namespace {

class SetupsTest : public SessionTest
{
protected:
    void SetUp() override
    {
        store = make();
        editState(*store, [](SavedState &s) {
            s.sessionKind = SessionKind::localEvent;
            s.ergs = {demoErg(1), demoErg(2)};
        });
        Workout piece;
        piece.name = u"Heats"_s;
        piece.amount = 1000;
        store->setWorkout(piece);
        store->setSelected({demoErg(1).id});
    }

    std::unique_ptr<SessionStore> store;
};

struct BusyCase
{
    const char *name;
    Phase phase;
    bool warmupRunning = false;
    bool warmupPaused = false;
};

const BusyCase kBusyCases[] = {
    {"programming", Phase::programming},
    {"counting down", Phase::countdown},
    {"rowing", Phase::rowing},
    {"paused", Phase::paused},
    {"warm-up running", Phase::ready, true, false},
    {"warm-up paused", Phase::ready, false, true},
};

void makeBusy(SessionStore &store, const BusyCase &c)
{
    SessionStoreTesting t(store);
    t.phase(c.phase);
    t.warmup(c.warmupRunning, c.warmupPaused);
    ASSERT_TRUE(store.busy());
}

TEST_F(SetupsTest, SavingIgnoresABlankNameAndTrimsTheRest)
{
    for (const QString &blank : {QString(), u"   "_s, u" \n\t"_s}) {
        store->saveConfiguration(blank, SaveTarget::activeSetup);
        EXPECT_TRUE(store->saved().configurations.isEmpty());
    }
    store->saveConfiguration(u"  Sprints \n"_s, SaveTarget::activeSetup);
    ASSERT_EQ(store->saved().configurations.size(), 1);
    EXPECT_EQ(store->saved().configurations[0].name, u"Sprints"_s);
    EXPECT_EQ(store->saved().activeConfigurationId, store->saved().configurations[0].id);
    EXPECT_EQ(readState().configurations.size(), 1); // written to the state file
}

TEST_F(SetupsTest, SavingAgainUpdatesInPlaceAndAsNewAddsACopy)
{
    store->saveConfiguration(u"A"_s, SaveTarget::activeSetup);
    store->saveConfiguration(u"B"_s, SaveTarget::newSetup);
    const QUuid b = store->saved().configurations[1].id;
    store->saveConfiguration(u"B2"_s, SaveTarget::activeSetup);
    ASSERT_EQ(store->saved().configurations.size(), 2);
    EXPECT_EQ(store->saved().configurations[1].id, b);
    EXPECT_EQ(store->saved().configurations[1].name, u"B2"_s);
    EXPECT_NE(store->saved().configurations[0].id, b);
    EXPECT_EQ(store->saved().activeConfigurationId, b);
}

TEST_F(SetupsTest, SavingWithAnUnknownActiveIdAppendsUnderThatId)
{
    const QUuid orphan = QUuid::createUuid();
    editState(*store, [&](SavedState &s) { s.activeConfigurationId = orphan; });
    store->saveConfiguration(u"Kept id"_s, SaveTarget::activeSetup);
    ASSERT_EQ(store->saved().configurations.size(), 1);
    EXPECT_EQ(store->saved().configurations[0].id, orphan);
}

TEST_F(SetupsTest, SavingRefusesWhileBusy)
{
    for (const auto &c : kBusyCases) {
        SCOPED_TRACE(c.name);
        makeBusy(*store, c);
        store->saveConfiguration(u"Busy"_s, SaveTarget::newSetup);
        EXPECT_TRUE(store->saved().configurations.isEmpty());
    }
}

TEST_F(SetupsTest, UnsavedChangesFollowTheActiveSetup)
{
    EXPECT_TRUE(store->configurationHasChanges());
    store->saveConfiguration(u"Heats"_s, SaveTarget::activeSetup);
    EXPECT_FALSE(store->configurationHasChanges());
    Workout longer = store->workout();
    longer.amount = 2000;
    store->setWorkout(longer);
    EXPECT_TRUE(store->configurationHasChanges());
}

TEST_F(SetupsTest, CaptureWithoutFundraisingHoldsDefaults)
{
    store->saveConfiguration(u"Heats"_s, SaveTarget::activeSetup);
    const RaceConfiguration &saved = store->saved().configurations[0];
    EXPECT_EQ(saved.fundraising, (Fundraising{.pledged = 0, .currency = u"USD"_s, .goalMetres = 0}));
    EXPECT_EQ(saved.donationUrl, QString());
    store->newConfiguration();
    store->loadConfiguration(saved.id);
    EXPECT_EQ(store->saved().fundraising, (Fundraising{}));
    EXPECT_EQ(store->saved().donationUrl, QString());
}

TEST_F(SetupsTest, PreviousSetupIsNamedAfterTheActiveSetup)
{
    store->newConfiguration();
    ASSERT_TRUE(store->saved().previousConfiguration);
    EXPECT_EQ(store->saved().previousConfiguration->name, u"Previous setup"_s);
    EXPECT_EQ(store->saved().previousConfiguration->workout.name, u"Heats"_s);

    store->restorePreviousConfiguration();
    store->saveConfiguration(u"Morning"_s, SaveTarget::activeSetup);
    store->newConfiguration();
    EXPECT_EQ(store->saved().previousConfiguration->name, u"Morning"_s);
}

TEST_F(SetupsTest, RestoringTwiceSwapsBackAndForth)
{
    store->saveConfiguration(u"Heats"_s, SaveTarget::activeSetup);
    const QUuid heats = store->saved().configurations[0].id;
    Workout queued;
    queued.name = u"Final"_s;
    editState(*store, [&](SavedState &s) {
        s.workoutQueue = QList<Workout>{queued};
        s.warmupTimeLimitSeconds = 120;
    });

    store->newConfiguration();
    EXPECT_TRUE(store->saved().ergs.isEmpty());
    EXPECT_FALSE(store->saved().activeConfigurationId);

    store->restorePreviousConfiguration();
    EXPECT_EQ(store->workout().name, u"Heats"_s);
    EXPECT_EQ(store->saved().ergs, (QList<Erg>{demoErg(1), demoErg(2)}));
    EXPECT_EQ(store->selected(), ErgIds{demoErg(1).id});
    EXPECT_EQ(store->saved().sessionKind, SessionKind::localEvent);
    EXPECT_EQ(store->saved().workoutQueue, QList<Workout>{queued});
    EXPECT_EQ(store->saved().warmupTimeLimitSeconds, 120);
    EXPECT_EQ(store->saved().activeConfigurationId, heats);

    store->restorePreviousConfiguration(); // the fresh setup again
    EXPECT_TRUE(store->saved().ergs.isEmpty());
    EXPECT_EQ(store->workout().name, QString());
    EXPECT_EQ(store->saved().sessionKind, SessionKind::event);
    EXPECT_FALSE(store->saved().activeConfigurationId); // the capture was not a listed setup
}

TEST_F(SetupsTest, SetupWithoutAKindIsAppliedAsAGroupWorkout)
{
    RaceConfiguration kindless = store->configurationSnapshot(u"Old"_s);
    kindless.sessionKind.reset();
    editState(*store, [&](SavedState &s) { s.previousConfiguration = kindless; });
    store->restorePreviousConfiguration();
    EXPECT_EQ(store->saved().sessionKind, SessionKind::groupWorkout);
}

TEST_F(SetupsTest, FreshSetupResetsTheRunStateAndDisconnects)
{
    SessionStoreTesting t(*store);
    t.phase(Phase::results);
    t.preparationStage(EventStage::completed);
    t.programming({{demoErg(1).id, loading(Loading::acknowledged)}});
    t.warmup(false, false, true);
    t.editSaved([](SavedState &s) {
        s.liveBinding = u"https://live.example.org/evt-1"_s;
        s.eventReadOnly = true;
        s.sessionFilePath = u"/tmp/a.row"_s;
        s.fundraising = Fundraising{.pledged = 50};
        s.donationUrl = u"https://give.example.org"_s;
    });

    store->newConfiguration();
    EXPECT_EQ(store->phase(), Phase::ready);
    EXPECT_EQ(store->preparationStage(), EventStage::preEvent);
    EXPECT_TRUE(store->programming().isEmpty());
    EXPECT_FALSE(store->warmupCompleted());
    EXPECT_EQ(store->warmupRemaining(), 300.0);
    EXPECT_FALSE(store->saved().liveBinding);
    EXPECT_EQ(store->saved().eventReadOnly, false);
    EXPECT_FALSE(store->saved().sessionFilePath);
    EXPECT_FALSE(store->saved().fundraising);
    EXPECT_FALSE(store->saved().donationUrl);
    EXPECT_EQ(store->workout().teamScoring, TeamScoring::cumulative);
    EXPECT_TRUE(store->teamView());
    EXPECT_FALSE(store->demoMode());
}

TEST_F(SetupsTest, FreshSetupsRefuseWhileBusyAndKeepTheRunningSession)
{
    for (const auto &c : kBusyCases) {
        SCOPED_TRACE(c.name);
        makeBusy(*store, c);
        store->newConfiguration();
        store->newGroupWorkout();
        store->newLocalEvent();
        EXPECT_EQ(store->sessionKind(), SessionKind::localEvent);
        EXPECT_EQ(store->workout().name, u"Heats"_s);
        EXPECT_EQ(store->saved().ergs.size(), 2);
        EXPECT_FALSE(store->saved().previousConfiguration);
        EXPECT_EQ(store->phase(), c.phase);
    }
    editState(*store, [](SavedState &s) { s.sessionKind = SessionKind::event; });
    makeBusy(*store, kBusyCases[2]);
    store->newLocalEvent();
    EXPECT_EQ(store->sessionKind(), SessionKind::event);
}

TEST_F(SetupsTest, GroupWorkoutIsNamedFromTheDate)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QDateTime moment(QDate(2025, 3, 4), QTime(18, 30), Qt::LocalTime);
    const double at = double(moment.toMSecsSinceEpoch()) / 1000.0 - Clock::kUnixOffset;
    store->newGroupWorkout(at);
    QLocale::setDefault(before);

    EXPECT_EQ(store->sessionKind(), SessionKind::groupWorkout);
    EXPECT_EQ(store->workout().name, u"Group Workout · Mar 4, 2025 · 18:30"_s);
    EXPECT_FALSE(store->teamView());
    EXPECT_EQ(readState().sessionKind, SessionKind::groupWorkout);
}

TEST_F(SetupsTest, DeactivatingAWorkoutErgLeavesItsMonitorConnected)
{
    SimulatedPM5 &monitor = connectedMonitor(u"PM5 430000001"_s);
    store->activateWorkoutErg(monitor.id, Toggle::on);
    EXPECT_TRUE(store->selected().contains(monitor.id));
    store->activateWorkoutErg(monitor.id, Toggle::off);
    EXPECT_FALSE(store->selected().contains(monitor.id));
    EXPECT_TRUE(bluetooth->isConnected(monitor.id));
}

TEST_F(SetupsTest, LoadingNeedsAKnownIdAndMakesItActive)
{
    store->saveConfiguration(u"Heats"_s, SaveTarget::activeSetup);
    const QUuid heats = store->saved().configurations[0].id;
    store->newConfiguration();
    store->loadConfiguration(QUuid::createUuid());
    EXPECT_TRUE(store->saved().ergs.isEmpty());

    store->loadConfiguration(heats);
    EXPECT_EQ(store->saved().activeConfigurationId, heats);
    EXPECT_EQ(store->workout().name, u"Heats"_s);
    EXPECT_EQ(store->saved().previousConfiguration->name, u"Previous setup"_s);
    EXPECT_FALSE(store->configurationHasChanges());
}

TEST_F(SetupsTest, LoadingAndRestoringRefuseWhileBusy)
{
    store->saveConfiguration(u"Heats"_s, SaveTarget::activeSetup);
    const QUuid heats = store->saved().configurations[0].id;
    store->newConfiguration();
    makeBusy(*store, kBusyCases[3]);
    store->loadConfiguration(heats);
    store->restorePreviousConfiguration();
    EXPECT_TRUE(store->saved().ergs.isEmpty());
}

} // namespace
