/*
 * Ends a piece by calling finish(), or by returning the competition to an earlier stage, and
 * checks the phase, the result, the history and the state file afterwards. In most tests
 * enterState() first brings the opened store to rowing or paused. Finishing puts the result at the
 * front of the history and writes the file without a call to save(). Clearing the results later
 * resets the piece but leaves the history, so the two are checked apart.
 */
#include "enginetesting.h"
#include "session/sessionmonitors.h"
#include "session/sessionresults.h"
#include "session/sessionrun.h"
#include "session/sessionwarmup.h"

#include <cmath>

// A demo piece started and rowing (or held), finished by hand.
class FinishTest : public EngineTest
{
};

TEST_F(FinishTest, ResultIsDatedByTheSessionClock)
{
    open(demoSetup(1, Workout{.amount = 2000}));
    enterState(*store, clock, room, SessionState::rowing);
    store->run()->finish();
    // The manual clock stands years away from the wall clock, so a wall-clock date shows.
    EXPECT_EQ(store->results()->latest().value().date, clock.now());
}

// What a result holds (average rates, pace boats, rows of ergs that did not row) is the run's:
// see rowingrun_tests.cpp.
TEST_F(FinishTest, FinishingOnceMakesAResultAndASecondFinishDoesNothing)
{
    open(demoSetup(2, Workout{.amount = 2000}));
    enterState(*store, clock, room, SessionState::rowing);
    store->run()->finish();
    const SessionResult &result = store->results()->latest().value();
    EXPECT_EQ(result.rows.size(), 2);
    EXPECT_EQ(store->phase(), Phase::results);

    // A copy, because the list can go on growing: a second finish that sounded again would make
    // the two differ.
    const QList<RaceSoundCue> before = *cues;
    store->run()->finish(); // a second finish does nothing
    EXPECT_EQ(*cues, before);
    EXPECT_EQ(store->saved().history.size(), 1);
}

TEST_F(FinishTest, HistoryKeepsTheNewestHundred)
{
    SavedState state = demoSetup(1, Workout{.amount = 2000});
    // Newest first, as the store keeps them: dates fall from 100 to 1, so the last entry is the
    // oldest and the one to go.
    for (int i = 0; i < 100; ++i)
        state.history.append(SessionResult{.date = double(100 - i)});
    open(state);
    const QUuid oldest = store->saved().history.constLast().id;
    const QUuid newestBefore = store->saved().history.constFirst().id;
    enterState(*store, clock, room, SessionState::rowing);
    store->run()->finish();
    ASSERT_EQ(store->saved().history.size(), 100);
    EXPECT_EQ(store->saved().history.constFirst().id, store->results()->latest()->id);
    EXPECT_EQ(store->saved().history.at(1).id, newestBefore);
    // The size stays 100 whichever entry is dropped, so the ids have to show that it was the
    // oldest.
    for (const SessionResult &r : store->saved().history)
        EXPECT_NE(r.id, oldest);
    EXPECT_EQ(readState().history.size(), 100);
}

TEST_F(FinishTest, GroupWorkoutCountsThePieceWhetherOrNotTheQueueAdvances)
{
    struct Case
    {
        const char *name;
        std::optional<SessionKind> kind;
        AfterFinish after;
        // Unset means that the piece is not counted at all, which is not the same as a count of 0.
        std::optional<std::int64_t> count;
        Phase phase;
    };
    const Case cases[] = {
        // Advancing moves on to the next workout at once; the result stays in the history.
        {"stored group workout, queue advance", SessionKind::groupWorkout, AfterFinish::nextWorkout, 1, Phase::ready},
        {"stored group workout, no advance", SessionKind::groupWorkout, AfterFinish::sameWorkout, 1, Phase::results},
        {"no stored kind counts as a group workout", std::nullopt, AfterFinish::sameWorkout, 1, Phase::results},
        {"local event", SessionKind::localEvent, AfterFinish::sameWorkout, std::nullopt, Phase::results},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SavedState state = demoSetup(1, Workout{.amount = 2000});
        state.sessionKind = c.kind;
        open(state);
        enterState(*store, clock, room, SessionState::rowing);
        // The argument decides only where the store goes next; the count follows the session kind,
        // so both stored group workouts end at 1.
        store->run()->finish(c.after);
        EXPECT_EQ(store->phase(), c.phase);
        EXPECT_EQ(store->saved().history.size(), 1);
        EXPECT_EQ(store->saved().completedWorkoutCount, c.count);
        EXPECT_EQ(readState().completedWorkoutCount, c.count);
        store.reset();
    }
}

TEST_F(FinishTest, PausedPieceFinishesIntoAResult)
{
    open(demoSetup(1, Workout{.amount = 2000}));
    enterState(*store, clock, room, SessionState::paused);
    store->run()->finish();
    EXPECT_EQ(store->phase(), Phase::results);
    EXPECT_TRUE(store->results()->latest());
}

TEST_F(FinishTest, ClearingResultsResetsThePieceAndKeepsTheHistory)
{
    open(demoSetup(1, Workout{.amount = 2000}));
    store->run()->start(std::nullopt, false);
    // Three seconds of countdown and one of rowing, 10 s of session time, so that there is an
    // elapsed time to reset.
    clock.advance(4);
    store->run()->finish();
    ASSERT_TRUE(store->results()->latest());
    store->results()->clearResults();
    EXPECT_FALSE(store->results()->latest());
    EXPECT_EQ(store->phase(), Phase::ready);
    EXPECT_TRUE(store->monitors()->current().isEmpty()); // demo mode
    EXPECT_EQ(store->run()->elapsed(), 0);
    EXPECT_EQ(store->saved().history.size(), 1);
    EXPECT_TRUE(store->run()->rowingRun().participants().isEmpty());
}

TEST_F(FinishTest, EnterWarmUpFromResultsClearsThemFirst)
{
    open(demoSetup(1, Workout{.amount = 2000}));
    enterState(*store, clock, room, SessionState::rowing);
    store->run()->finish();
    // Called with the result still showing: entering warm-up has to clear it by itself.
    store->warmup()->enterWarmUp();
    EXPECT_FALSE(store->results()->latest());
    EXPECT_EQ(store->phase(), Phase::ready);
    EXPECT_EQ(store->preparationStage(), EventStage::warmUp);
}

TEST_F(FinishTest, ReturningTheCompetitionEndsARunningPieceOnlyWhenConfirmed)
{
    open(demoSetup(1, Workout{.amount = 2000}));
    enterState(*store, clock, room, SessionState::rowing);
    // A confirmation alone does not end the piece: racing is no step back for one that is rowing.
    store->run()->returnCompetition(EventStage::racing, RestartConfirmation::confirmed);
    EXPECT_EQ(store->phase(), Phase::rowing);
    // The same target without and then with confirmation: only the second call ends the piece.
    store->run()->returnCompetition(EventStage::warmUp, RestartConfirmation::unconfirmed);
    EXPECT_EQ(store->phase(), Phase::rowing);
    store->run()->returnCompetition(EventStage::warmUp, RestartConfirmation::confirmed);
    EXPECT_EQ(store->phase(), Phase::ready);
    EXPECT_EQ(store->preparationStage(), EventStage::warmUp);
    // The ended piece is kept in the history even though the phase is ready, not results.
    EXPECT_EQ(store->saved().history.size(), 1);
}

TEST_F(FinishTest, PaceBoatOfAnAbsurdPaceLeavesAResultThatCanBeSaved)
{
    // A state file written before paces were checked may hold one; its timed piece would give
    // the boat infinite metres, and a row that cannot be written fails every later save.
    const Workout minute{.name = u"One minute"_s, .unit = WorkUnit::seconds, .amount = 60};
    open(demoSetup(1, minute, {paceBoat(u"Rocket"_s, 1e-306)}));
    const QUuid rocket = store->saved().paceErgs.constFirst().id;
    enterState(*store, clock, room, SessionState::rowing);
    // Two clock seconds are 20 s of session time. At 1e-306 s per 500 m that is 500 x 20 / 1e-306
    // = 1e310 m, above the largest double of about 1.8e308, so a plain calculation gives infinity.
    clock.advance(2);
    store->run()->finish();
    ASSERT_TRUE(store->results()->latest());
    const ResultRow *boat = row(*store->results()->latest(), rocket);
    ASSERT_TRUE(boat);
    EXPECT_TRUE(std::isfinite(boat->metres));
    // An empty error text and a readable history together show that the write went through.
    EXPECT_EQ(store->errorText(), QString());
    ASSERT_EQ(readState().history.size(), 1);

    // Later edits are written too.
    store->setWorkout(Workout{.name = u"Renamed"_s, .unit = WorkUnit::seconds, .amount = 60});
    store->save();
    EXPECT_EQ(store->errorText(), QString());
    EXPECT_EQ(readState().selectedWorkout.name, u"Renamed"_s);
}
