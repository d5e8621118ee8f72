#include "sessiontesting.h"

#include <cmath>

namespace {

using samples::id;

SessionResult resultOf(std::initializer_list<double> metres)
{
    SessionResult result;
    int n = 0;
    for (const double m : metres)
        result.rows.append(ResultRow{.id = id(++n), .name = QStringLiteral("Row %1").arg(n), .metres = m});
    return result;
}

} // namespace

class GoalsTest : public SessionTest
{
protected:
    // A crew and two single ergs (three race entries), an enabled and a disabled pace boat.
    static SavedState threeEntries(const Workout &workout)
    {
        SavedState state;
        state.sessionKind = SessionKind::localEvent;
        state.demoMode = true;
        state.teams = {samples::crew(1)};
        state.ergs = {demoErg(1, id(101)), demoErg(2), demoErg(3)};
        state.paceErgs = {samples::paceBoat(1, true), samples::paceBoat(2, false)};
        state.selectedWorkout = workout;
        state.fundraising = Fundraising{.pledged = 500, .goalMetres = 0};
        return state;
    }

    std::unique_ptr<SessionStore> storeWith(const SavedState &state)
    {
        writeState(state);
        return make();
    }

    [[nodiscard]] bool stateWritten() const { return QFile::exists(stateFile()); }
    void forgetStateFile() { QFile::remove(stateFile()); }
};

// ---------------------------------------------------------------------------------------------
// Fundraising goal

TEST_F(GoalsTest, FundraisingGoalIsTheWholeFieldRowingTheWorkout)
{
    struct Case
    {
        const char *name;
        Workout workout;
        double goal;
    };
    const Case cases[] = {
        {"2,000 m, three entries and one pace boat", Workout{.name = u"Race"_s}, 8000},
        {"4 × 500 m", Workout{.name = u"Race"_s, .amount = 500, .repetitions = 4}, 8000},
        {"1,000 m", Workout{.name = u"Race"_s, .amount = 1000}, 4000},
        {"timed piece", Workout{.name = u"Race"_s, .unit = WorkUnit::seconds, .amount = 1200}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto store = storeWith(threeEntries(c.workout));
        ASSERT_EQ(store->startEntryConnections().size(), 3);
        EXPECT_EQ(store->fundraisingGoal(), c.goal);
    }
}

TEST_F(GoalsTest, FundraisingGoalOfTheRunningPieceUsesItsFrozenWorkout)
{
    auto store = storeWith(threeEntries(Workout{.name = u"Race"_s}));
    SessionStoreTesting t(*store);
    t.activeWorkout(Workout{.name = u"Frozen"_s, .amount = 1000});
    t.phase(Phase::rowing);
    EXPECT_EQ(store->fundraisingGoal(), 4000);
}

TEST_F(GoalsTest, ALiveEventsGoalComesBeforeTheWorkoutButAfterTheFundraisersOwn)
{
    writeBroadcastState(enabledBroadcast(ConnectedEvent{.title = u"Regatta"_s, .mode = u"live"_s, .goal = 5000}));
    SavedState state = threeEntries(Workout{.name = u"Race"_s, .unit = WorkUnit::seconds, .amount = 600});
    EXPECT_EQ(storeWith(state)->fundraisingGoal(), 5000);

    state.fundraising->goalMetres = 42195;
    EXPECT_EQ(storeWith(state)->fundraisingGoal(), 42195);
}

TEST_F(GoalsTest, ALiveEventsGoalCountsEvenWhenItIsZero)
{
    writeBroadcastState(enabledBroadcast(ConnectedEvent{.title = u"Regatta"_s, .mode = u"live"_s, .goal = 0}));
    EXPECT_EQ(storeWith(threeEntries(Workout{.name = u"Race"_s}))->fundraisingGoal(), 0);
}

TEST_F(GoalsTest, AnEventThatIsNotPublishedGivesNoGoal)
{
    BroadcastDiskState broadcast = enabledBroadcast(ConnectedEvent{.title = u"Regatta"_s, .goal = 5000});
    broadcast.enabled = false;
    writeBroadcastState(broadcast);
    EXPECT_EQ(storeWith(threeEntries(Workout{.name = u"Race"_s}))->fundraisingGoal(), 8000);
}

// ---------------------------------------------------------------------------------------------
// Metres and money

TEST_F(GoalsTest, FundraisingMetresFollowThePhase)
{
    auto store = storeWith(threeEntries(Workout{.name = u"Race"_s}));
    SessionStoreTesting t(*store);
    const PaceErg pace = samples::paceBoat(1);
    const Workout frozen{.name = u"Frozen"_s, .amount = 1000};
    t.totals({{id(1), 300.0}, {id(2), 200.0}});
    t.activePaceErgs({pace});
    t.activeWorkout(frozen);
    t.elapsed(60);

    struct Case
    {
        Phase phase;
        std::optional<SessionResult> latest;
        double metres;
    };
    const Case cases[] = {
        {Phase::ready, std::nullopt, 0},
        {Phase::programming, std::nullopt, 0},
        {Phase::countdown, std::nullopt, 500 + pace.metres(60, frozen)},
        {Phase::rowing, std::nullopt, 500 + pace.metres(60, frozen)},
        {Phase::paused, std::nullopt, 500 + pace.metres(60, frozen)},
        {Phase::results, std::nullopt, 0},
        {Phase::results, resultOf({500, 750.5, 0}), 1250.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.phase);
        t.latest(c.latest);
        t.phase(c.phase);
        EXPECT_DOUBLE_EQ(store->fundraisingMetres(), c.metres);
    }
    EXPECT_GT(pace.metres(60, frozen), 0);
    EXPECT_EQ(store->totalMetres(), 500);
}

TEST_F(GoalsTest, EarnedMoneyIsTheShareOfThePledgeAndNeverMore)
{
    struct Case
    {
        const char *name;
        std::optional<Fundraising> fundraising;
        double rowed;
        double earned;
    };
    const Case cases[] = {
        {"half the goal", Fundraising{.pledged = 100, .goalMetres = 1000}, 500, 50},
        {"beyond the goal", Fundraising{.pledged = 100, .goalMetres = 1000}, 2500, 100},
        {"no pledge", Fundraising{.pledged = 0, .goalMetres = 1000}, 500, 0},
        {"goal from the workout", Fundraising{.pledged = 80, .goalMetres = 0}, 2000, 20},
        {"no fundraiser", std::nullopt, 500, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SavedState state = threeEntries(Workout{.name = u"Race"_s});
        state.fundraising = c.fundraising;
        auto store = storeWith(state);
        SessionStoreTesting t(*store);
        t.latest(resultOf({c.rowed}));
        t.phase(Phase::results);
        EXPECT_DOUBLE_EQ(store->fundraisingEarned(), c.earned);
        if (c.fundraising) {
            EXPECT_LE(store->fundraisingEarned(), c.fundraising->pledged);
        }
    }
}

TEST_F(GoalsTest, MetresOfAnErgThatHasNotRowedAreZero)
{
    auto store = make();
    EXPECT_EQ(store->totalMetres(), 0);
    SessionStoreTesting(*store).totals({{id(1), 812.5}});
    EXPECT_EQ(store->metres(id(1)), 812.5);
    EXPECT_EQ(store->metres(id(2)), 0);
}

// ---------------------------------------------------------------------------------------------
// Game settings

TEST_F(GoalsTest, UpdatingGameSettingsReplacesTheNamedWorkoutOrAddsIt)
{
    writeBroadcastState(enabledBroadcast());
    SavedState state;
    state.workouts = {Workout{.name = u"Sprint"_s, .amount = 500}, Workout{.name = u"Final"_s},
                      Workout{.name = u"Sprint"_s, .amount = 250}};
    writeState(state);
    auto store = make();
    SessionStoreTesting t(*store);
    t.preparationStage(EventStage::readyCheck);
    t.programming({{id(1), loading(Loading::acknowledged)}});
    t.totals({{id(1), 100.0}});
    t.phase(Phase::results);
    const auto published = lastSequence(*store);

    const Workout edited{.name = u"Sprint"_s, .amount = 750, .specialMode = SpecialMode::strokeSeat,
                         .teamScoring = TeamScoring::average};
    store->updateGameSettings(edited);
    EXPECT_EQ(store->workout(), edited);
    EXPECT_EQ(store->saved().workouts,
              (QList<Workout>{edited, Workout{.name = u"Final"_s}, Workout{.name = u"Sprint"_s, .amount = 250}}));
    EXPECT_EQ(store->preparationStage(), EventStage::preEvent);
    EXPECT_EQ(store->phase(), Phase::ready);
    EXPECT_TRUE(store->programming().isEmpty());
    EXPECT_EQ(store->totalMetres(), 0);
    EXPECT_EQ(readState().selectedWorkout, edited);
    EXPECT_EQ(readState().workouts, store->saved().workouts);
    EXPECT_EQ(lastSequence(*store), published); // not published

    const Workout added{.name = u"Relay"_s};
    store->updateGameSettings(added);
    EXPECT_EQ(store->saved().workouts.size(), 4);
    EXPECT_EQ(store->saved().workouts.last(), added);
}

TEST_F(GoalsTest, GameSettingsAndStrokeSeatAreRefusedWhileBusy)
{
    for (const Phase phase : {Phase::countdown, Phase::rowing, Phase::paused, Phase::programming}) {
        SCOPED_TRACE(phase);
        SavedState state;
        state.demoMode = true;
        state.ergs = {demoErg(1)};
        state.raceSelection = QList<QUuid>{};
        writeState(state);
        auto store = make();
        SessionStoreTesting(*store).phase(phase);
        forgetStateFile();
        const Workout before = store->workout();
        store->updateGameSettings(Workout{.name = u"Other"_s});
        store->makeStrokeSeat(demoErg(1));
        EXPECT_EQ(store->workout(), before);
        EXPECT_TRUE(store->saved().workouts.isEmpty());
        EXPECT_TRUE(store->selected().isEmpty());
        EXPECT_FALSE(stateWritten());
    }
    SavedState state;
    writeState(state);
    auto store = make();
    SessionStoreTesting(*store).warmup(true, false);
    store->updateGameSettings(Workout{.name = u"Other"_s});
    EXPECT_NE(store->workout().name, u"Other"_s);
}

TEST_F(GoalsTest, MakingTheStrokeSeatSelectsTheErgAndSetsTheSeat)
{
    SavedState state;
    state.demoMode = true;
    state.ergs = {demoErg(1), demoErg(2)};
    state.raceSelection = QList<QUuid>{id(1)};
    state.selectedWorkout = Workout{.name = u"Follow"_s, .specialMode = SpecialMode::strokeSeat};
    writeState(state);
    auto store = make();

    store->makeStrokeSeat(demoErg(2));
    EXPECT_EQ(store->selected(), (ErgIds{id(1), id(2)}));
    EXPECT_EQ(store->workout().strokeSeatId, id(2));
    EXPECT_EQ(readState().selectedWorkout.strokeSeatId, id(2));
    ASSERT_EQ(store->saved().workouts.size(), 1);
    EXPECT_EQ(store->saved().workouts.first().strokeSeatId, id(2));
}

TEST_F(GoalsTest, InTheTeamGameTheStrokeSeatLeadsItsOwnCrew)
{
    SavedState state;
    state.demoMode = true;
    state.teams = {samples::crew(1)};
    state.ergs = {demoErg(1), demoErg(2), demoErg(3, id(101)), demoErg(4, id(101))};
    state.selectedWorkout = Workout{.name = u"Teams"_s, .specialMode = SpecialMode::teamStrokeSeat};
    writeState(state);
    auto store = make();

    store->makeStrokeSeat(demoErg(2));
    store->makeStrokeSeat(demoErg(4, id(101)));
    const auto &seats = store->workout().teamStrokeSeats;
    ASSERT_TRUE(seats);
    EXPECT_EQ(seats->at(u"individuals"_s), id(2));
    EXPECT_EQ(seats->at(id(101).toString(QUuid::WithoutBraces).toUpper()), id(4));
    EXPECT_EQ(seats->size(), 2u);
}

TEST_F(GoalsTest, AnErgOutsideTheCurrentRosterCannotBeTheStrokeSeat)
{
    SavedState state;
    state.demoMode = false;
    state.ergs = {samples::erg(1), demoErg(2)};
    state.raceSelection = QList<QUuid>{};
    state.selectedWorkout = Workout{.name = u"Follow"_s, .specialMode = SpecialMode::strokeSeat};
    writeState(state);
    auto store = make();
    forgetStateFile();
    store->makeStrokeSeat(demoErg(2));
    store->makeStrokeSeat(samples::erg(9));
    EXPECT_TRUE(store->selected().isEmpty());
    EXPECT_FALSE(store->workout().strokeSeatId);
    EXPECT_FALSE(stateWritten());
}
