/*
 * These tests follow RaceReadinessModel from before the workout is loaded to the start of the
 * race. Each one opens a saved race, gives the model its window context, loads the workout and
 * runs the test clock until the store reports the ready phase; the cards, counts and start button
 * are then compared with the store. Ergs are backed by simulated monitors that accept or refuse a
 * workout and stream metres, or by placeholders without a monitor. Time matters here: a live
 * reading goes stale after a few seconds of clock time, so a test has to keep it fresh or let it
 * age on purpose.
 */
#include "setuptesting.h"
#include "support/storecontext.h"

#include "session/sessionreadiness.h"
#include "session/sessionroster.h"
#include "session/uuidtext.h"
#include "setup/racereadinessmodel.h"
#include "shell/rootviewstate.h"
#include "shell/windowcontext.h"

#include <QSignalSpy>

namespace {

class ReadinessTest : public SetupModelTest
{
protected:
    // Returns the first row with this name, or null when there is none. The pointer leads into the
    // model's own rows, so fetch it again after anything that may change them. The const_cast is
    // there because ergs() cannot be called on a const model.
    const ReadinessRow *card(const RaceReadinessModel &model, const QString &name) const
    {
        for (const ReadinessRow &row : const_cast<RaceReadinessModel &>(model).ergs()->rows()) {
            if (row.name == name)
                return &row;
        }
        return nullptr;
    }
    // Asks for the load and then runs the clock until the check has finished, for at most 30
    // seconds of it. A failed assertion in a helper leaves the helper but not the test, so the
    // test's own checks still run after it.
    void load(RaceReadinessModel &model)
    {
        model.load();
        ASSERT_TRUE(runUntil([&] { return store->phase() == Phase::ready; }, 30));
    }
};

} // namespace

TEST_F(ReadinessTest, NoErgsCountNothingAndAPaceBoatLetsTheRaceStartAfterTheCheck)
{
    // A pace boat is the one thing to race here, so the ergs count as 0 of 0 and yet a start is
    // possible.
    openRace({}, {}, [](SavedState &s) { s.paceErgs = {paceBoat(u"Steady"_s, 120)}; });
    RaceReadinessModel model;
    testModel(model.ergs());
    model.setContext(contextOf(*store));
    EXPECT_EQ(model.tileCounts(), (QList<int>{0, 0, 0}));
    EXPECT_EQ(model.countText(), u"0 of 0 ergs ready"_s);
    // Even with no erg to program, the start stays blocked until a check has been run.
    EXPECT_FALSE(model.startEnabled());
    load(model);
    EXPECT_TRUE(model.startEnabled());
}

TEST_F(ReadinessTest, EachCardShowsItsChecksAsTheStoreReportsThem)
{
    SimulatedPM5 &good = connectedMonitor(u"PM5 430000051"_s);
    SimulatedPM5 &rejecting = connectedMonitor(u"PM5 430000052"_s);
    good.workoutState = 0;
    rejecting.answer = SimulatedPM5::Answer::Reject;
    // The position in this list matters further down: the refusing erg is second, so it is at
    // index 1 of the saved ergs.
    openRace({ergFor(good, u"Erg 10"_s), ergFor(rejecting, u"Erg 2"_s), placeholder(u"Erg 3"_s)});
    // Both monitors deliver metres, so the refused workout is what sets the two cards apart after
    // the load.
    good.startStreaming(0.5);
    rejecting.startStreaming(0.5);
    RaceReadinessModel model;
    testModel(model.ergs());
    model.setContext(contextOf(*store));

    // Before a check: connected ergs wait for the load, the placeholder for a monitor.
    EXPECT_EQ(card(model, u"Erg 10"_s)->hint, u"Load the workout to check readiness."_s);
    EXPECT_EQ(card(model, u"Erg 3"_s)->readiness, Readiness::disconnected);
    EXPECT_EQ(card(model, u"Erg 3"_s)->hint, u"Assign an erg in Race Setup."_s);
    EXPECT_FALSE(card(model, u"Erg 3"_s)->showsOverride) << "outside the ready check";
    EXPECT_EQ(model.ergs()->rowAt(0).name, u"Erg 3"_s) << "disconnected first";
    // Plain text order would put "Erg 10" ahead of "Erg 2". Within one readiness the number counts
    // as a number, so 2 comes before 10.
    EXPECT_EQ(model.ergs()->rowAt(1).name, u"Erg 2"_s) << "numbers in numeric order";

    load(model);
    const ReadinessRow *ready = card(model, u"Erg 10"_s);
    ASSERT_NE(ready, nullptr);
    EXPECT_EQ(ready->readiness, Readiness::ready);
    EXPECT_TRUE(ready->workoutPassed);
    EXPECT_TRUE(ready->liveMetres);
    EXPECT_FALSE(ready->showsOverride);
    // This erg has metres but no workout, which is what an override can make up for. The
    // placeholder has neither, so its switch is shown but cannot be used.
    const ReadinessRow *refused = card(model, u"Erg 2"_s);
    EXPECT_EQ(refused->readiness, Readiness::waiting);
    EXPECT_FALSE(refused->workoutPassed);
    EXPECT_EQ(refused->hint, store->readiness()->preparationStatus(store->saved().ergs.at(1)));
    EXPECT_TRUE(refused->showsOverride);
    EXPECT_TRUE(refused->overrideEnabled);
    EXPECT_TRUE(card(model, u"Erg 3"_s)->showsOverride);
    EXPECT_FALSE(card(model, u"Erg 3"_s)->overrideEnabled) << "a placeholder never delivers metres";
    // Three ergs in three states: Erg 10 is ready, Erg 2 is waiting and Erg 3 is disconnected.
    EXPECT_EQ(model.tileCounts(), (QList<int>{1, 1, 1}));
    EXPECT_EQ(model.ergs()->rowAt(2).name, u"Erg 10"_s) << "ready last";

    model.setOverride(uuidText(rejecting.id), true);
    // The row is looked up again, as the pointer from before the override may no longer describe
    // it.
    refused = card(model, u"Erg 2"_s);
    EXPECT_EQ(refused->workoutLine, u"Workout overridden"_s);
    EXPECT_TRUE(refused->workoutPassed);
    EXPECT_TRUE(refused->overridden);
    EXPECT_FALSE(model.overrideNotice().isEmpty());
    good.stopStreaming();
    rejecting.stopStreaming();
}

TEST_F(ReadinessTest, AStaleReadingDropsTheCardAtTheNextHalfSecond)
{
    SimulatedPM5 &monitor = connectedMonitor(u"PM5 430000061"_s);
    monitor.workoutState = 0;
    report(monitor);
    openRace({ergFor(monitor, u"Erg 1"_s)});
    RaceReadinessModel model;
    model.setContext(contextOf(*store));
    load(model);
    // The load has used up clock time, so the reading is renewed to make sure the card starts out
    // ready.
    report(monitor);
    ASSERT_EQ(model.ergs()->rowAt(0).readiness, Readiness::ready);

    // The spies are attached once the card is ready, so they count what the ageing reading causes
    // and nothing from the load.
    QSignalSpy changes(model.ergs(), &QAbstractItemModel::dataChanged);
    QSignalSpy resets(model.ergs(), &QAbstractItemModel::modelReset);
    const double last = store->bluetooth().metreReadings().value(monitor.id).receivedAt;
    // A reading lasts 3 seconds. If the last one came at 10.0, the clock runs to 13.0 here and
    // then one refresh interval further, so a refresh is certain to fall after the reading has
    // turned stale.
    runClockUntil(clock, [&] { return clock.now() >= last + 3.0; }, 0.05, 5);
    runClockFor(clock, RaceReadinessModel::kRefreshSeconds, 0.05);
    EXPECT_EQ(model.ergs()->rowAt(0).readiness, Readiness::waiting);
    EXPECT_FALSE(model.ergs()->rowAt(0).liveMetres);
    EXPECT_EQ(model.countText(), u"0 of 1 ergs ready"_s);
    EXPECT_GE(changes.count(), 1);
    EXPECT_EQ(resets.count(), 0) << "a card changes row by row, never by a reset";
}

TEST_F(ReadinessTest, AGroupWorkoutIsWordedAsAWorkout)
{
    // The session kind is all that differs from a race; the titles and button texts have to follow
    // it.
    openRace({}, {}, [](SavedState &s) { s.sessionKind = SessionKind::groupWorkout; });
    RaceReadinessModel model;
    model.setContext(contextOf(*store));
    EXPECT_EQ(model.title(), u"Workout Ready Check"_s);
    EXPECT_EQ(model.backTitle(), u"Back to Workout Warm-up"_s);
    EXPECT_EQ(model.startTitle(), u"Start workout"_s);
    EXPECT_EQ(model.loadTitle(), u"Load workout / Retry check"_s);
}

TEST_F(ReadinessTest, StartRaceClosesOnlyWhenTheRaceBegan)
{
    openRace({}, {}, [](SavedState &s) { s.demoMode = true; });
    store->roster()->setMode(RosterMode::demo);
    RaceReadinessModel model;
    model.setContext(contextOf(*store));
    QSignalSpy dismissed(&model, &RaceReadinessModel::dismissed);
    // Nothing has been loaded yet, so this start is refused: the sheet stays open and gives its
    // reason.
    model.startRace();
    EXPECT_EQ(dismissed.count(), 0);
    EXPECT_EQ(model.error(), u"Race is not ready. Check each erg's workout and live metre signal."_s);
    load(model);
    ASSERT_TRUE(model.startEnabled());
    model.startRace();
    // The count covers both attempts, none from the refused one and one from this.
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_TRUE(store->isActive());
}

// "Start race" waits for more than the cards show: an entry without an erg has no card, and a
// race needs something to row. The sheet says so in the setup's own words while the start is
// disabled, and says nothing once it can start.
TEST_F(ReadinessTest, AStartNoCardExplainsIsToldInTheSetupsWords)
{
    struct Case
    {
        const char *name;
        std::function<void(SavedState &)> edit;
        QString reason;
    } const cases[] = {
        {"a crew without an erg",
         [](SavedState &s) {
             Crew night = crew(u"Night Crew"_s);
             night.isDemo = false;
             s.teams = {night};
             // The boat gives the race something to row, so the crew without an erg is the one
             // thing left to hold up the start.
             s.paceErgs = {paceBoat(u"Steady"_s, 120)};
         },
         u"Night Crew: assign at least one erg."_s},
        {"a seat without a monitor", [](SavedState &s) { s.ergs = {placeholder(u"Erg 3"_s)}; }, u"Erg 3: assign an erg."_s},
        {"nothing to race", [](SavedState &) {}, u"Add a race entry and connect an erg, or enable a pace boat."_s},
        {"a pace boat alone, once checked", [](SavedState &s) { s.paceErgs = {paceBoat(u"Steady"_s, 120)}; }, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openRace({}, {}, c.edit);
        // Selects all ergs of the roster, so that the placeholder takes part in the race and can
        // block it. In the cases without ergs the set stays empty.
        ErgIds all;
        for (const Erg &erg : store->roster()->available())
            all.insert(erg.id);
        store->setSelected(all);
        RaceReadinessModel model;
        model.setContext(contextOf(*store));
        load(model);
        // An empty reason and an enabled start go together; a case that expects a reason also
        // expects the button to be off.
        EXPECT_EQ(model.startEnabled(), c.reason.isEmpty());
        EXPECT_EQ(model.startBlockedReason(), c.reason);
    }
}

// The window's status strip shows the sheet's count while the sheet is up: the sheet hands it
// over on every change and takes it back as it goes.
TEST_F(ReadinessTest, TheSheetLendsItsCountToTheWindowWhileItLives)
{
    openRace({placeholder(u"Erg 1"_s), placeholder(u"Erg 2"_s)});
    WindowContext *context = contextOf(*store);
    RootViewState &state = *context->state();
    using Count = RootViewState::ReadyCheckCount;
    {
        // The model lives in this inner block so that it is destroyed at the closing brace while
        // the window state lives on and can be asked afterwards.
        RaceReadinessModel model;
        model.setContext(context);
        EXPECT_EQ(state.readyCheckCount(), (Count{.ready = 0, .total = 2}));
        // Leaving the window has to clear the count at once, without waiting for the model to be
        // destroyed.
        model.setContext(nullptr);
        EXPECT_FALSE(state.readyCheckCount().has_value()) << "taken back from a window it left";
        model.setContext(context);
        EXPECT_TRUE(state.readyCheckCount().has_value());
    }
    EXPECT_FALSE(state.readyCheckCount().has_value()) << "taken back as the sheet goes";
}
