/*
 * Runs queue edits through a whole session store, so that their side effects are checked too: the
 * saved state, the warm-up, the ready check, the result on screen and the change signal. A test
 * opens a sequence, brings the session into a state such as rowing or results, edits through the
 * queue and compares the store, often also the state read back. The current place has a name of
 * its own that passes to whichever workout moves into it, hence the expectations wrapped in
 * named(). The last fixture covers declaring an erg ready by hand.
 */
#include "programmingtesting.h"
#include "session/sessionmonitors.h"
#include "session/sessionqueue.h"
#include "session/sessionreadiness.h"
#include "session/sessionresults.h"
#include "session/sessionroster.h"
#include "session/sessionrun.h"
#include "session/sessionwarmup.h"
#include "session/setupsandbox.h"
#include "sessionstates.h"

#include <QSignalSpy>

namespace {

const Workout A = titled(u"A"_s, 500);
const Workout B = titled(u"B"_s, 600);
const Workout C = titled(u"C"_s, 700);
const Workout D = titled(u"D"_s, 800);
const Workout E = titled(u"E"_s, 900);

// `workout` as it stands in the current place, under the current place's name.
Workout named(Workout workout, const QString &name)
{
    // The parameter is a copy, so the shared constants keep their names. D named C still has D's
    // other fields, and only the name differs.
    workout.name = name;
    return workout;
}

// The offset keeps appended workouts distinct from queued ones, which are numbered from 0.
QList<Workout> manyWorkouts(int count, int from = 0)
{
    QList<Workout> list;
    for (int n = 0; n < count; ++n)
        list.append(titled(u"W%1"_s.arg(from + n), 100 + from + n));
    return list;
}

} // namespace

// A group workout in demo mode: previous A, B; current C; queue D, E.
class WorkoutQueueTest : public ProgrammingTest
{
protected:
    void SetUp() override { openSequence({A, B}, C, {D, E}); }

    // Tests call this again to replace the sequence from SetUp. The edit runs last, so it can
    // override the values set before it. It is empty by default, and calling an empty
    // std::function would throw, so it is tested first.
    void openSequence(const QList<Workout> &previous, const Workout &current, const QList<Workout> &queue,
                      const std::function<void(SavedState &)> &edit = {})
    {
        open(SessionKind::groupWorkout, {demoErg(1), demoErg(2)}, [&](SavedState &s) {
            s.demoMode = true;
            s.previousWorkouts = previous;
            s.selectedWorkout = current;
            s.workoutQueue = queue;
            if (edit)
                edit(s);
        });
    }

    // An unset list reads as empty here. A test that must tell the two apart has to look at
    // saved() itself.
    [[nodiscard]] QList<Workout> queue() const { return store->saved().workoutQueue.value_or(QList<Workout>{}); }
    [[nodiscard]] QList<Workout> previous() const
    {
        return store->saved().previousWorkouts.value_or(QList<Workout>{});
    }

    // A demo piece of the current workout that rows with both ergs.
    void rowPiece() { enterState(*store, clock, room, SessionState::rowing); }

    // A piece rowed and finished without advancing: its result on screen, the piece counted.
    void showResult() { enterState(*store, clock, room, SessionState::results); }

    // A ready check of the current workout, run to its end on the demo ergs.
    void checkReadiness()
    {
        // The probe has to stay alive until the check is done, since the condition asks it. A
        // failed ASSERT leaves only this helper, and the calling test goes on.
        TaskProbe<void> check(store->monitors()->sendWorkout());
        ASSERT_TRUE(runUntil([&] { return check.done(); }));
        ASSERT_EQ(store->preparationStage(), EventStage::readyCheck);
    }
};

// ---------------------------------------------------------------------------------------------
// Reading the sequence

TEST_F(WorkoutQueueTest, SequenceReadsPreviousCurrentAndQueued)
{
    EXPECT_EQ(store->queue()->position(), 2);
    EXPECT_EQ(store->queue()->ordered(), (QList<Workout>{C, D, E}));
    EXPECT_EQ(store->queue()->workouts(), (QList<Workout>{A, B, C, D, E}));
    EXPECT_FALSE(store->warmup()->selected());
    // Seeking is enough to select the warm-up; it does not have to run.
    store->warmup()->seek(0); // the warm-up, paused at its start
    EXPECT_TRUE(store->warmup()->selected());
}

TEST_F(WorkoutQueueTest, QueueSaysChangedWhenTheSequenceMovesAndOnlyThen)
{
    SessionQueue &sequence = *store->queue();
    // Two spies tell the signals apart: a nickname must reach setupChanged, which shows that the
    // edit took place, but not the queue's own signal.
    QSignalSpy changes(&sequence, &SessionQueue::changed);
    QSignalSpy setup(store.get(), &SessionStore::setupChanged);

    // A setup change outside the sequence says nothing of the queue.
    store->roster()->setNickname(store->roster()->available().first().id, u"Robin"_s);
    EXPECT_GE(setup.count(), 1);
    EXPECT_EQ(changes.count(), 0);

    // The edits build on one another. F lands at index 3 behind C, D, E and is taken out again;
    // choosing 1 makes B current with C, D, E queued; the move then swaps C and D. Of the four,
    // only the choice alters the position, from 2 to 1.
    const struct
    {
        const char *edit;
        std::function<void()> run;
        int position;
    } edits[] = {
        {"append", [&] { sequence.append({titled(u"F"_s, 1000)}); }, 2},
        {"remove", [&] { sequence.remove(3, sequence.ordered()); }, 2},
        {"choose", [&] { store->queue()->selectSessionWorkout(1); }, 1},
        {"move", [&] { (void)sequence.move(1, 2, sequence.ordered()); }, 1},
    };
    for (const auto &e : edits) {
        SCOPED_TRACE(e.edit);
        // Cleared for each edit so that an earlier signal cannot satisfy the check. At least one
        // signal is asked for, not exactly one.
        changes.clear();
        e.run();
        EXPECT_GE(changes.count(), 1);
        EXPECT_EQ(sequence.property("position").toInt(), e.position);
        EXPECT_FALSE(sequence.property("complete").toBool());
    }

    // A refused edit changes nothing and says nothing.
    changes.clear();
    // The list matches, so the refusal comes from index 0, the current workout.
    sequence.remove(0, sequence.ordered());
    EXPECT_EQ(changes.count(), 0);
}

// ---------------------------------------------------------------------------------------------
// Choosing

TEST_F(WorkoutQueueTest, ChoosingAPositionRebuildsTheSequenceUnderTheCurrentName)
{
    store->queue()->selectSessionWorkout(4);
    EXPECT_EQ(store->workout(), named(E, u"C"_s));
    EXPECT_EQ(previous(), (QList<Workout>{A, B, C, D}));
    EXPECT_TRUE(queue().isEmpty());
    // Choosing a workout also counts the warm-up as done.
    EXPECT_TRUE(store->warmup()->completed());
    EXPECT_EQ(store->saved().workoutSequenceComplete, false);
    // Saved and readable again.
    EXPECT_EQ(readState().selectedWorkout, named(E, u"C"_s));

    const SavedState before = readState();
    // Positions run from 0 to 4 here, and -1 means the warm-up, so 5 and -2 are the nearest values
    // outside the range.
    store->queue()->selectSessionWorkout(5);
    store->queue()->selectSessionWorkout(-2);
    EXPECT_EQ(store->workout(), named(E, u"C"_s));
    EXPECT_EQ(readState().previousWorkouts, before.previousWorkouts);
}

TEST_F(WorkoutQueueTest, ChoosingTheWarmupKeepsTheSequenceAndPutsTheWarmupBackToItsStart)
{
    // The warm-up lies before the first workout and belongs to none of the lists, so C stays
    // current while the warm-up is selected.
    store->queue()->selectSessionWorkout(-1);
    EXPECT_EQ(store->workout(), C);
    EXPECT_EQ(previous(), (QList<Workout>{A, B}));
    EXPECT_EQ(queue(), (QList<Workout>{D, E}));
    EXPECT_TRUE(store->warmup()->paused());
    EXPECT_FALSE(store->warmup()->completed());
    EXPECT_EQ(store->warmup()->remaining(), 300.0);
    EXPECT_EQ(store->preparationStage(), EventStage::warmUp);
}

TEST_F(WorkoutQueueTest, ChoosingIsRefusedWhileProgrammingInReadOnlyOrOtherSessions)
{
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"programming", [&] { enterState(*store, clock, room, SessionState::programming); }},
        {"read-only", [&] { editState(*store, [](SavedState &s) { s.eventReadOnly = true; }); }},
        {"local event", [&] { editState(*store, [](SavedState &s) { s.sessionKind = SessionKind::localEvent; }); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new sequence, or the state arranged by the case before would carry
        // over.
        openSequence({A, B}, C, {D, E});
        c.arrange();
        // A direct choice, a step back and a step forward must all be refused, which leaves C at
        // position 2.
        store->queue()->selectSessionWorkout(0);
        store->queue()->previousWorkout();
        store->queue()->nextWorkout();
        EXPECT_EQ(store->workout(), C);
        EXPECT_EQ(store->queue()->position(), 2);
    }
}

TEST_F(WorkoutQueueTest, ChoosingWhileRowingFinishesThePieceWithoutAdvancing)
{
    rowPiece();
    // Compared as a difference, so results already in the history do not matter.
    const auto history = store->saved().history.size();
    // Position 3 is D. The running piece is finished first, so its result is stored and counted,
    // but it is not left on screen and the phase goes straight to ready.
    store->queue()->selectSessionWorkout(3);
    EXPECT_EQ(store->saved().history.size(), history + 1); // the piece's result was kept
    EXPECT_EQ(store->saved().completedWorkoutCount, 1);
    EXPECT_EQ(store->phase(), Phase::ready);
    EXPECT_FALSE(store->results()->latest().has_value());
    // The chosen workout is current, not the one after it.
    EXPECT_EQ(store->workout(), named(D, u"C"_s));
    EXPECT_EQ(queue(), QList<Workout>{E});
    EXPECT_FALSE(sessionClockRuns());
}

TEST_F(WorkoutQueueTest, ChoosingInvalidatesTheReadyCheck)
{
    TaskProbe<void> check(store->monitors()->sendWorkout());
    ASSERT_TRUE(runUntil([&] { return check.done(); }));
    ASSERT_EQ(store->preparationStage(), EventStage::readyCheck);
    // Asserted beforehand, so that the empty list further down shows that something was cleared.
    ASSERT_FALSE(store->monitors()->programming().isEmpty());
    // Restarting keeps C but still drops the check: the stage falls back to preEvent, and both the
    // checked workout and the programming states are gone.
    store->queue()->restartWorkout();
    EXPECT_EQ(store->preparationStage(), EventStage::preEvent);
    EXPECT_FALSE(store->monitors()->readyCheck().checkedWorkout().has_value());
    EXPECT_TRUE(store->monitors()->programming().isEmpty());
    EXPECT_EQ(store->workout(), C);
}

TEST_F(WorkoutQueueTest, PreviousAndNextWalkThroughTheWarmupAndTheWorkouts)
{
    // Starts at the first workout, so that one step back reaches the warm-up. In the sequence from
    // SetUp it would reach B.
    openSequence({}, A, {B, C});

    store->queue()->previousWorkout(); // from the first workout: the warm-up
    EXPECT_TRUE(store->warmup()->selected());
    EXPECT_EQ(store->workout(), A);

    store->queue()->restartWorkout(); // the warm-up starts over
    EXPECT_TRUE(store->warmup()->paused());
    EXPECT_EQ(store->warmup()->remaining(), 300.0);

    store->queue()->nextWorkout(); // leaves the warm-up for the current workout, not the one after
    EXPECT_FALSE(store->warmup()->selected());
    EXPECT_TRUE(store->warmup()->completed());
    EXPECT_EQ(store->workout(), A);

    store->queue()->nextWorkout();
    // The place was opened with A and keeps that name, so B and later C appear under it.
    EXPECT_EQ(store->workout(), named(B, u"A"_s));
    store->queue()->nextWorkout();
    EXPECT_EQ(store->workout(), named(C, u"A"_s));
    store->queue()->nextWorkout(); // the last one: refused
    EXPECT_EQ(store->queue()->position(), 2);

    store->queue()->previousWorkout();
    EXPECT_EQ(store->workout(), named(B, u"A"_s));
    EXPECT_EQ(store->queue()->position(), 1);
}

// ---------------------------------------------------------------------------------------------
// Advancing after a piece

TEST_F(WorkoutQueueTest, GroupWorkoutOfThreePiecesAdvancesAfterEachAndEndsComplete)
{
    openSequence({}, A, {B, C});
    // The first piece brings B forward and the second brings C. After the third nothing is queued,
    // so C stays current, which is why the last two entries are equal.
    const QList<Workout> expected[] = {
        {named(B, u"A"_s), C},
        {named(C, u"A"_s)},
        {named(C, u"A"_s)},
    };
    int piece = 0;
    for (const auto &ordered : expected) {
        SCOPED_TRACE(piece);
        rowPiece();
        store->run()->finish(); // advances by default
        ++piece;
        EXPECT_EQ(store->saved().completedWorkoutCount, piece);
        EXPECT_EQ(store->queue()->ordered(), ordered);
        EXPECT_EQ(store->phase(), Phase::ready);
        EXPECT_FALSE(store->results()->latest().has_value());
        EXPECT_EQ(store->saved().history.size(), piece);
    }
    EXPECT_EQ(store->saved().workoutSequenceComplete, true);
    // B went into the previous workouts under the name it had while current. C is missing because
    // it is still in the current place, although its piece is done.
    EXPECT_EQ(previous(), (QList<Workout>{A, named(B, u"A"_s)}));
    EXPECT_EQ(readState().completedWorkoutCount, 3);

    // Appending after the end makes the first new workout current and queues the rest.
    store->queue()->append({D, E});
    EXPECT_EQ(store->workout(), named(D, u"A"_s));
    EXPECT_EQ(queue(), QList<Workout>{E});
    EXPECT_EQ(previous(), (QList<Workout>{A, named(B, u"A"_s), named(C, u"A"_s)}));
    EXPECT_EQ(store->saved().workoutSequenceComplete, false);
}

TEST_F(WorkoutQueueTest, ACancelledSetupKeepsTheCountAndPlaceOfAPieceFinishedInIt)
{
    struct Case
    {
        const char *name;
        AfterFinish after;
        Workout current;
        QList<Workout> previous;
        QList<Workout> queue;
        Phase phase;
    };
    // After an advance D is current and no result is shown. With sameWorkout, C stays with its
    // result on screen. The cancel must keep either outcome.
    const Case cases[] = {
        {"advanced", AfterFinish::nextWorkout, named(D, u"C"_s), {A, B, C}, {E}, Phase::ready},
        {"result on screen", AfterFinish::sameWorkout, C, {A, B}, {D, E}, Phase::results},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openSequence({A, B}, C, {D, E});
        const bool teamView = store->teamView();
        // Cancelling undoes setup edits made since begin. A piece finished in between is not one
        // of them: if the old sequence came back, the history would hold a result that the count
        // and the current place know nothing of.
        store->sandbox()->begin();
        ASSERT_TRUE(store->sandbox()->editing());
        store->setTeamView(!teamView); // a setup edit, undone by the cancel
        rowPiece();
        store->run()->finish(c.after);
        store->sandbox()->cancel();
        ASSERT_FALSE(store->sandbox()->editing());

        EXPECT_EQ(store->teamView(), teamView);
        ASSERT_EQ(store->saved().history.size(), 1);
        EXPECT_EQ(store->saved().completedWorkoutCount, 1);
        EXPECT_EQ(store->workout(), c.current);
        EXPECT_EQ(previous(), c.previous);
        EXPECT_EQ(queue(), c.queue);
        EXPECT_EQ(store->phase(), c.phase);
        EXPECT_EQ(store->results()->latest().has_value(), c.phase == Phase::results);
        if (store->results()->latest()) {
            // The result on screen has to be the stored one, so the ids are compared and not just
            // the presence of a result.
            EXPECT_EQ(store->results()->latest()->id, store->saved().history[0].id);
        }
        // Written as it stands.
        const SavedState written = readState();
        EXPECT_EQ(written.history.size(), 1);
        EXPECT_EQ(written.completedWorkoutCount, 1);
        EXPECT_EQ(written.workoutQueue.value_or(QList<Workout>{}), c.queue);
        EXPECT_EQ(written.selectedWorkout, c.current);
    }
}

TEST_F(WorkoutQueueTest, PrepareNextWorkoutNeedsAShownResultInAGroupWorkout)
{
    // No piece has been rowed, so there is no result to move on from. The call is refused and the
    // count stays unset instead of becoming 0.
    store->queue()->prepareNextWorkout();
    EXPECT_EQ(store->workout(), C);
    EXPECT_FALSE(store->saved().completedWorkoutCount.has_value());

    // Also in a read-only session.
    showResult();
    // Read after the result is shown, so the check below measures only what prepareNextWorkout
    // adds.
    const std::int64_t counted = store->saved().completedWorkoutCount.value_or(0);
    // Read-only blocks choosing and editing, but not moving on from a result: D still comes
    // forward.
    editState(*store, [](SavedState &s) { s.eventReadOnly = true; });
    store->queue()->prepareNextWorkout();
    EXPECT_EQ(store->workout(), named(D, u"C"_s));
    EXPECT_EQ(store->saved().completedWorkoutCount, counted + 1);
    EXPECT_EQ(store->saved().workoutSequenceComplete, false);
}

TEST_F(WorkoutQueueTest, PrepareNextWorkoutWithAnEmptyQueueMarksTheSequenceComplete)
{
    openSequence({A}, B, {});
    showResult();
    const std::int64_t counted = store->saved().completedWorkoutCount.value_or(0);
    // With nothing queued B stays current. The result still leaves the screen, so the phase
    // returns to ready.
    store->queue()->prepareNextWorkout();
    EXPECT_EQ(store->workout(), B);
    EXPECT_EQ(store->saved().completedWorkoutCount, counted + 1);
    EXPECT_EQ(store->saved().workoutSequenceComplete, true);
    EXPECT_FALSE(store->results()->latest().has_value());
    EXPECT_EQ(store->phase(), Phase::ready);
}

TEST_F(WorkoutQueueTest, FinishWithoutAdvanceCountsThePieceAndKeepsTheQueue)
{
    rowPiece();
    // Counting belongs to finishing, not to advancing: the count becomes 1 although C stays in
    // place.
    store->run()->finish(AfterFinish::sameWorkout);
    EXPECT_EQ(store->phase(), Phase::results);
    EXPECT_EQ(store->saved().completedWorkoutCount, 1);
    EXPECT_EQ(store->queue()->ordered(), (QList<Workout>{C, D, E}));
}

// ---------------------------------------------------------------------------------------------
// Editing the queue

TEST_F(WorkoutQueueTest, ReplacingAQueuedWorkoutWorksWhileRowingButNotTheCurrentOne)
{
    rowPiece();
    const Workout F = titled(u"F"_s, 1000);
    // The expected workout matches, so it is the running piece that closes index 0. Index 2 is E,
    // behind it, and stays open to edits.
    EXPECT_FALSE(store->queue()->replace(0, C, F));
    EXPECT_TRUE(store->queue()->replace(2, E, F));
    EXPECT_EQ(queue(), (QList<Workout>{D, F}));
    // The edit is already in the saved state while the piece is still running.
    EXPECT_EQ(readState().workoutQueue, (QList<Workout>{D, F}));
    EXPECT_EQ(store->phase(), Phase::rowing);
}

TEST_F(WorkoutQueueTest, ReplacingTheCurrentWorkoutKeepsItsNameAndDropsTheReadyCheck)
{
    // Starts as complete so that the false below shows that the replacement reopened the sequence.
    editState(*store, [](SavedState &s) { s.workoutSequenceComplete = true; });
    checkReadiness();
    const Workout F = titled(u"F"_s, 1000);
    // F takes over the name C. The check was made for the old workout, so the stage falls back
    // from readyCheck to preEvent.
    EXPECT_TRUE(store->queue()->replace(0, C, F));
    EXPECT_EQ(store->workout(), named(F, u"C"_s));
    EXPECT_EQ(store->saved().workoutSequenceComplete, false);
    EXPECT_EQ(store->preparationStage(), EventStage::preEvent);
}

TEST_F(WorkoutQueueTest, ReplacingRefusesStaleEntriesInvalidWorkoutsAndBadIndices)
{
    const Workout F = titled(u"F"_s, 1000);
    struct Case
    {
        const char *name;
        int at;
        Workout expected;
        Workout with;
    };
    // Index 1 holds D, so a caller that expects E there has seen another list. Index 3 is one past
    // E, and an amount of 0 makes a workout invalid even where index and expected entry are right.
    const Case cases[] = {
        {"entry changed since shown", 1, E, F},
        {"invalid new workout", 1, D, Workout{.amount = 0}},
        {"index past the end", 3, E, F},
        {"negative index", -1, C, F},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(store->queue()->replace(c.at, c.expected, c.with));
        EXPECT_EQ(store->queue()->ordered(), (QList<Workout>{C, D, E}));
    }
}

TEST_F(WorkoutQueueTest, AppendingHonoursTheFiftyWorkoutLimit)
{
    struct Case
    {
        const char *name;
        int queued; // besides the current workout
        int appended;
        bool applied;
    };
    // The limit of 50 includes the current workout: 1 + 39 + 10 and 1 + 48 + 1 just fit, while 1 +
    // 40 + 10 and 1 + 49 + 1 are one too many.
    const Case cases[] = {
        {"40 plus 10", 39, 10, true},
        {"41 plus 10", 40, 10, false},
        {"49 plus 1", 48, 1, true},
        {"50 plus 1", 49, 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        openSequence({}, A, manyWorkouts(c.queued));
        const QList<Workout> more = manyWorkouts(c.appended, 100);
        store->queue()->append(more);
        const qsizetype expected = 1 + c.queued + (c.applied ? c.appended : 0);
        EXPECT_EQ(store->queue()->ordered().size(), expected);
        // The saved queue leaves out the current workout. 39 + 10 gives 50 in order but 49 saved;
        // after a refusal the 40 queued ones remain.
        EXPECT_EQ(readState().workoutQueue.value_or(QList<Workout>{}).size(), c.applied ? expected - 1 : c.queued);
    }
}

TEST_F(WorkoutQueueTest, AppendingRefusesEmptyListsAndListsWithAnInvalidWorkout)
{
    store->queue()->append({});
    // F is appended alone further down and accepted, so here it is the invalid entry that refuses
    // both.
    store->queue()->append({titled(u"F"_s, 1000), Workout{.amount = 0}});
    EXPECT_EQ(queue(), (QList<Workout>{D, E}));
    store->queue()->append({titled(u"F"_s, 1000)});
    EXPECT_EQ(queue(), (QList<Workout>{D, E, titled(u"F"_s, 1000)}));
}

TEST_F(WorkoutQueueTest, AppendingToACompletedSequenceWhileBusyOnlyQueuesAndKeepsEarlierQueuedWorkouts)
{
    openSequence({A}, B, {}, [](SavedState &s) { s.workoutSequenceComplete = true; });
    // A running warm-up makes the session busy just as a piece does, so C may queue but not take
    // the place of B.
    store->warmup()->begin(clock.now()); // busy
    store->queue()->append({C});
    EXPECT_EQ(store->workout(), B);
    EXPECT_EQ(queue(), QList<Workout>{C});

    // Ending the warm-up does not bring C forward by itself. The next append does: C waited
    // longest and becomes current, B joins the previous workouts, and D and E queue.
    store->warmup()->finishWarmup();
    store->queue()->append({D, E});
    EXPECT_EQ(store->workout(), named(C, u"B"_s));
    EXPECT_EQ(queue(), (QList<Workout>{D, E}));
    EXPECT_EQ(previous(), (QList<Workout>{A, B}));
}

TEST_F(WorkoutQueueTest, MovingIntoTheFirstPlaceMakesANewCurrentWorkoutUnderTheOldName)
{
    checkReadiness();
    const QList<Workout> shown = store->queue()->ordered();
    // E goes from index 2 to 0 and pushes C back to index 1. C was not finished, so it does not
    // join the previous workouts, and the new current workout needs a new ready check.
    EXPECT_TRUE(store->queue()->move(2, 0, shown));
    EXPECT_EQ(store->queue()->ordered(), (QList<Workout>{named(E, u"C"_s), C, D}));
    EXPECT_EQ(store->preparationStage(), EventStage::preEvent);
    EXPECT_EQ(previous(), (QList<Workout>{A, B}));
}

TEST_F(WorkoutQueueTest, MovingWithinTheQueueLeavesTheReadyCheck)
{
    checkReadiness();
    // C stays current, so the check made for it still holds.
    EXPECT_TRUE(store->queue()->move(2, 1, store->queue()->ordered()));
    EXPECT_EQ(store->queue()->ordered(), (QList<Workout>{C, E, D}));
    EXPECT_EQ(store->preparationStage(), EventStage::readyCheck);
}

TEST_F(WorkoutQueueTest, MovingRefusesStaleListsEqualOrBadIndicesAndTheCurrentPlaceWhileBusy)
{
    // Taken once for the whole test: refused moves change nothing, so this list stays valid up to
    // the accepted move at the end.
    const QList<Workout> shown = store->queue()->ordered();
    struct Case
    {
        const char *name;
        int from;
        int to;
        QList<Workout> expected;
        bool busy;
    };
    const Case cases[] = {
        {"stale list", 2, 1, {C, E, D}, false},
        {"equal indices", 1, 1, shown, false},
        {"index past the end", 1, 3, shown, false},
        {"negative index", -1, 1, shown, false},
        {"into the first place while busy", 2, 0, shown, true},
        {"out of the first place while busy", 0, 2, shown, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The second busy case finds the piece already running and must not enter rowing again.
        if (c.busy && store->phase() != Phase::rowing) // the busy cases come last
            rowPiece();
        // Makes sure that the idle cases are refused for their list or indices and not because the
        // session is busy.
        ASSERT_EQ(store->busy(), c.busy);
        EXPECT_FALSE(store->queue()->move(c.from, c.to, c.expected));
        EXPECT_EQ(store->queue()->ordered(), shown);
    }
    // While busy, the queue behind the current workout can still be reordered.
    EXPECT_TRUE(store->queue()->move(1, 2, shown));
    EXPECT_EQ(store->queue()->ordered(), (QList<Workout>{C, E, D}));
}

TEST_F(WorkoutQueueTest, RemovingTakesOutQueuedWorkoutsOnlyFromTheListShown)
{
    const QList<Workout> shown = store->queue()->ordered();
    // remove returns nothing, so a refusal shows only in the unchanged order.
    store->queue()->remove(0, shown); // the current workout stays
    store->queue()->remove(3, shown);
    store->queue()->remove(1, {C, E, D}); // stale
    EXPECT_EQ(store->queue()->ordered(), shown);

    rowPiece(); // allowed while a piece runs
    store->queue()->remove(1, shown);
    EXPECT_EQ(store->queue()->ordered(), (QList<Workout>{C, E}));
    EXPECT_EQ(readState().workoutQueue, QList<Workout>{E});

    // The list has changed since it was shown: nothing more goes.
    store->queue()->remove(1, shown);
    EXPECT_EQ(store->queue()->ordered(), (QList<Workout>{C, E}));
}

TEST_F(WorkoutQueueTest, QueueEditsRefuseInAReadOnlySession)
{
    editState(*store, [](SavedState &s) { s.eventReadOnly = true; });
    const QList<Workout> shown = store->queue()->ordered();
    // The indices and lists are right for this sequence, so the read-only flag alone refuses the
    // four edits.
    EXPECT_FALSE(store->queue()->replace(1, D, titled(u"F"_s, 1000)));
    EXPECT_FALSE(store->queue()->move(1, 2, shown));
    store->queue()->remove(1, shown);
    store->queue()->append({titled(u"F"_s, 1000)});
    EXPECT_EQ(store->queue()->ordered(), shown);
}

// ---------------------------------------------------------------------------------------------
// The hand override

class OverrideTest : public ProgrammingTest
{
protected:
    SimulatedPM5 *monitor = nullptr;

    // The order matters: the erg is built from the monitor, the check needs the open session, and
    // the report comes last so that live metres are there when a test starts.
    void SetUp() override
    {
        monitor = &reportingMonitor(u"PM5 1"_s);
        open(SessionKind::localEvent, {ergFor(*monitor, u"A"_s)});
        runCheck();
        report(*monitor);
    }

    // A real ready check of the current setup, loaded into the monitor.
    void runCheck()
    {
        // The probe must outlive the check, and the second assertion makes sure that the finished
        // check belongs to the present setup.
        TaskProbe<void> check(store->monitors()->sendWorkout());
        ASSERT_TRUE(runUntil([&] { return check.done(); }));
        ASSERT_TRUE(store->readiness()->readinessMatchesSetup());
    }
};

TEST_F(OverrideTest, ErgWithLiveMetresCanBeDeclaredReadyAndUndeclared)
{
    store->monitors()->overrideWorkout(monitor->id, Toggle::on);
    EXPECT_EQ(store->monitors()->readinessOverrides(), ErgIds{monitor->id});
    // Toggle::off takes back just this declaration, so the set is empty again.
    store->monitors()->overrideWorkout(monitor->id, Toggle::off);
    EXPECT_TRUE(store->monitors()->readinessOverrides().isEmpty());
}

TEST_F(OverrideTest, RefusedOutsideACurrentCheckWhileBusyOrWithoutLiveMetres)
{
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        QUuid id;
    };
    // A second ready check started and not yet answered: the first stays current meanwhile.
    std::optional<TaskProbe<void>> recheck;
    // Each case takes away one condition: the stage, a check that fits the setup, an idle session,
    // fresh metres or an erg that the check knows. Advancing the clock by 3 s without another
    // report is enough for the metres to count as no longer live.
    const Case cases[] = {
        {"not in the ready check",
         [&] {
             store->warmup()->enterWarmUp();
             ASSERT_EQ(store->preparationStage(), EventStage::warmUp);
         },
         monitor->id},
        {"stale check", [&] { store->setWorkout(Workout{.amount = 500}); }, monitor->id},
        {"busy",
         [&] {
             // Started but not waited for, so the override is tried while the phase is still
             // programming.
             recheck.emplace(store->monitors()->sendWorkout());
             ASSERT_EQ(store->phase(), Phase::programming);
         },
         monitor->id},
        {"no live metres", [&] { clock.advance(3.0); }, monitor->id},
        {"not a readiness erg", [] {}, QUuid::createUuid()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the 500 m workout of the stale case. With the new check and report the override
        // would be accepted, so a refusal comes from what arrange does or from the id.
        store->setWorkout(Workout{});
        runCheck();
        report(*monitor);
        c.arrange();
        store->monitors()->overrideWorkout(c.id, Toggle::on);
        EXPECT_TRUE(store->monitors()->readinessOverrides().isEmpty());
        // Lets the pending check run out before the next case, which starts a check of its own.
        if (recheck) {
            ASSERT_TRUE(runUntil([&] { return recheck->done(); }));
            recheck.reset();
        }
    }
}
