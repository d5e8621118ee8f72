#include "session/sessionmonitors.h"
#include "session/sessionresults.h"
#include "session/sessionroster.h"
#include "session/sessionrun.h"
#include "sessionstates.h"

#include <cmath>

namespace {

using samples::id;

double rowedIn(const SessionResult &result)
{
    double sum = 0;
    for (const ResultRow &row : result.rows)
        sum += row.metres;
    return sum;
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
    auto store = storeWith(threeEntries(Workout{.name = u"Frozen"_s, .amount = 1000}));
    enterState(*store, clock, room, SessionState::rowing);
    store->setWorkout(Workout{.name = u"Race"_s}); // the next piece's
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
    const PaceErg pace = samples::paceBoat(1);
    const Workout frozen{.name = u"Frozen"_s, .amount = 1000};
    auto store = storeWith(threeEntries(frozen));
    EXPECT_EQ(store->run()->fundraisingMetres(), 0); // ready

    // Counting down, rowing and paused: the ergs' metres and the enabled pace boat's.
    const auto runningMetres = [&] {
        return store->run()->totalMetres() + pace.metres(store->run()->elapsed(), store->sessionWorkout());
    };
    enterState(*store, clock, room, SessionState::countdown);
    EXPECT_DOUBLE_EQ(store->run()->fundraisingMetres(), runningMetres());
    ASSERT_TRUE(runClockUntil(clock, [&] { return store->run()->elapsed() >= 60; }, 0.1, 70));
    ASSERT_EQ(store->phase(), Phase::rowing);
    EXPECT_EQ(store->sessionWorkout().name, frozen.name);
    EXPECT_GT(store->run()->totalMetres(), 0);
    EXPECT_EQ(store->run()->totalMetres(),
              store->run()->metres(id(1)) + store->run()->metres(id(2)) + store->run()->metres(id(3)));
    EXPECT_GT(pace.metres(store->run()->elapsed(), store->sessionWorkout()), 0);
    EXPECT_DOUBLE_EQ(store->run()->fundraisingMetres(), runningMetres());
    store->run()->pauseWorkout();
    ASSERT_EQ(store->phase(), Phase::paused);
    EXPECT_DOUBLE_EQ(store->run()->fundraisingMetres(), runningMetres());

    // Results: the rows of the latest result, pace boat included.
    store->run()->finish(AfterFinish::sameWorkout);
    ASSERT_EQ(store->phase(), Phase::results);
    ASSERT_TRUE(store->results()->latest());
    EXPECT_EQ(store->results()->latest()->rows.size(), 4);
    EXPECT_GT(rowedIn(*store->results()->latest()), 0);
    EXPECT_DOUBLE_EQ(store->run()->fundraisingMetres(), rowedIn(*store->results()->latest()));

    // Programming: nothing counts while a ready check loads the monitors.
    auto checking = storeWith(threeEntries(frozen));
    enterState(*checking, clock, room, SessionState::programming);
    EXPECT_EQ(checking->run()->fundraisingMetres(), 0);
}

TEST_F(GoalsTest, EarnedMoneyIsTheShareOfThePledgeAndNeverMore)
{
    // One piece rowed to its end; the fundraiser is then set against what it rowed.
    auto store = storeWith(threeEntries(Workout{.name = u"Race"_s}));
    enterState(*store, clock, room, SessionState::rowing);
    ASSERT_TRUE(runClockUntil(clock, [&] { return store->phase() == Phase::results; }, 0.1, 600));
    const double rowed = store->run()->fundraisingMetres();
    ASSERT_GT(rowed, 0);
    ASSERT_EQ(store->fundraisingGoal(), 8000); // the workout's, for three entries and a pace boat

    struct Case
    {
        const char *name;
        std::optional<Fundraising> fundraising;
        double earned;
    };
    const Case cases[] = {
        {"half the goal", Fundraising{.pledged = 100, .goalMetres = 2 * rowed}, 50},
        {"beyond the goal", Fundraising{.pledged = 100, .goalMetres = rowed / 2.5}, 100},
        {"no pledge", Fundraising{.pledged = 0, .goalMetres = 2 * rowed}, 0},
        {"goal from the workout", Fundraising{.pledged = 80, .goalMetres = 0}, 80 * std::min(1.0, rowed / 8000)},
        {"no fundraiser", std::nullopt, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        editState(*store, [&](SavedState &s) { s.fundraising = c.fundraising; });
        EXPECT_DOUBLE_EQ(store->run()->fundraisingEarned(), c.earned);
        if (c.fundraising) {
            EXPECT_LE(store->run()->fundraisingEarned(), c.fundraising->pledged);
        }
    }
}

TEST_F(GoalsTest, MetresOfAnErgThatHasNotRowedAreZero)
{
    SavedState state = threeEntries(Workout{.name = u"Race"_s});
    state.raceSelection = QList<QUuid>{id(1)};
    auto store = storeWith(state);
    EXPECT_EQ(store->run()->totalMetres(), 0);
    EXPECT_EQ(store->run()->metres(id(1)), 0);
    enterState(*store, clock, room, SessionState::rowing);
    runClockFor(clock, 20, 0.1);
    EXPECT_GT(store->run()->metres(id(1)), 0);
    EXPECT_EQ(store->run()->metres(id(2)), 0); // not in the piece
    EXPECT_EQ(store->run()->totalMetres(), store->run()->metres(id(1)));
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
    // A piece rowed and finished, then the ready check of the next one.
    enterState(*store, clock, room, SessionState::rowing);
    runClockFor(clock, 10, 0.1);
    store->run()->finish(AfterFinish::sameWorkout);
    runTask(store->monitors()->sendWorkout());
    ASSERT_EQ(store->preparationStage(), EventStage::readyCheck);
    ASSERT_FALSE(store->monitors()->programming().isEmpty());
    ASSERT_GT(store->run()->totalMetres(), 0);
    const auto published = lastSequence(*store);

    const Workout edited{.name = u"Sprint"_s, .amount = 750, .specialMode = SpecialMode::strokeSeat,
                         .teamScoring = TeamScoring::average};
    store->updateGameSettings(edited);
    EXPECT_EQ(store->workout(), edited);
    EXPECT_EQ(store->saved().workouts,
              (QList<Workout>{edited, Workout{.name = u"Final"_s}, Workout{.name = u"Sprint"_s, .amount = 250}}));
    EXPECT_EQ(store->preparationStage(), EventStage::preEvent);
    EXPECT_EQ(store->phase(), Phase::ready);
    EXPECT_TRUE(store->monitors()->programming().isEmpty());
    EXPECT_EQ(store->run()->totalMetres(), 0);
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
    for (const SessionState busy : kBusyStates) {
        SCOPED_TRACE(busy);
        SavedState state;
        state.demoMode = true;
        state.ergs = {demoErg(1), demoErg(2)};
        state.raceSelection = QList<QUuid>{id(1)};
        writeState(state);
        auto store = make();
        enterState(*store, clock, room, busy);
        forgetStateFile();
        const Workout before = store->workout();
        const SavedState saved = store->saved();
        const ErgIds selected = store->selected();
        store->updateGameSettings(Workout{.name = u"Other"_s});
        for (const Erg &erg : store->roster()->available())
            store->roster()->makeStrokeSeat(erg);
        EXPECT_EQ(store->workout(), before);
        EXPECT_EQ(store->saved().workouts, saved.workouts);
        EXPECT_EQ(store->selected(), selected);
        EXPECT_FALSE(stateWritten());
    }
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

    store->roster()->makeStrokeSeat(demoErg(2));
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

    store->roster()->makeStrokeSeat(demoErg(2));
    store->roster()->makeStrokeSeat(demoErg(4, id(101)));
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
    store->roster()->makeStrokeSeat(demoErg(2));
    store->roster()->makeStrokeSeat(samples::erg(9));
    EXPECT_TRUE(store->selected().isEmpty());
    EXPECT_FALSE(store->workout().strokeSeatId);
    EXPECT_FALSE(stateWritten());
}
