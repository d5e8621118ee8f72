/*
 * Checks the queue rules as plain functions over a saved state and the current workout. An edit
 * returns a Change that names the fields to write, or an empty optional when it is refused, so
 * comparing whole Change values also shows that no other field is written. The current workout is
 * kept outside the queue: index 0 of the ordered list is the current one and index 1 the first
 * queued one. Edits by index also take what the caller saw there, and refuse when it no longer
 * matches.
 */
#include "session/workoutqueue.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using workoutqueue::Access;
using workoutqueue::Change;

namespace {

// Title and distance both differ between the workouts below, so a list comparison notices a
// swapped or repeated entry.
Workout titled(const QString &title, std::int64_t metres)
{
    return Workout{.workoutTitle = title, .name = title, .amount = metres};
}

const Workout A = titled(u"A"_s, 500);
const Workout B = titled(u"B"_s, 600);
const Workout C = titled(u"C"_s, 700);
const Workout D = titled(u"D"_s, 800);
const Workout E = titled(u"E"_s, 900);
const Workout F = titled(u"F"_s, 1000);

// The offset keeps appended workouts distinct from queued ones: many(2, 100) gives W100 with 200 m
// and W101 with 201 m.
QList<Workout> many(int count, int from = 0)
{
    QList<Workout> list;
    for (int n = 0; n < count; ++n)
        list.append(titled(u"W%1"_s.arg(from + n), 100 + from + n));
    return list;
}

// Previous A, B; current C; queue D, E.
SavedState sequence(std::optional<bool> complete = std::nullopt)
{
    SavedState saved;
    saved.previousWorkouts = QList<Workout>{A, B};
    saved.workoutQueue = QList<Workout>{D, E};
    saved.workoutSequenceComplete = complete;
    return saved;
}

} // namespace

TEST(WorkoutQueueOps, SequenceReadsPreviousCurrentAndQueued)
{
    // Positions count from 0 over the whole sequence, so the two previous workouts put C at 2.
    EXPECT_EQ(workoutqueue::position(sequence()), 2);
    EXPECT_EQ(workoutqueue::ordered(sequence(), C), (QList<Workout>{C, D, E}));
    EXPECT_EQ(workoutqueue::sessionWorkouts(sequence(), C), (QList<Workout>{A, B, C, D, E}));
    // Lists missing from the saved state read as empty.
    EXPECT_EQ(workoutqueue::sessionWorkouts(SavedState{}, C), QList<Workout>{C});
}

TEST(WorkoutQueueOps, SelectingSplitsTheSequenceAroundThePosition)
{
    const QList<Workout> all{A, B, C, D, E};
    // The emptied queue is written as an empty list. Left unset, as in changes that do not touch
    // the queue, it would not replace D and E.
    EXPECT_EQ(workoutqueue::select(all, 4),
              (Change{.workoutSequenceComplete = false, .previousWorkouts = QList<Workout>{A, B, C, D},
                      .workoutQueue = QList<Workout>{}, .current = E, .invalidatesWorkout = true}));
    EXPECT_EQ(workoutqueue::select(all, 0)->previousWorkouts, QList<Workout>{});
    // Five workouts allow positions 0 to 4. At this level -1 is simply out of range.
    EXPECT_FALSE(workoutqueue::select(all, 5).has_value());
    EXPECT_FALSE(workoutqueue::select(all, -1).has_value());
}

TEST(WorkoutQueueOps, PreparingTheNextWorkoutCountsThePieceAndMovesTheQueueOn)
{
    // C joins the previous workouts and D leaves the queue to become current. The missing count is
    // taken as 0, which gives 1.
    EXPECT_EQ(workoutqueue::prepareNext(sequence(), C),
              (Change{.completedWorkoutCount = 1, .workoutSequenceComplete = false,
                      .previousWorkouts = QList<Workout>{A, B, C}, .workoutQueue = QList<Workout>{E}, .current = D}));

    SavedState last;
    last.completedWorkoutCount = 4;
    // Nothing is queued, so the current workout stays in place: the count goes from 4 to 5 and the
    // sequence is marked complete.
    EXPECT_EQ(workoutqueue::prepareNext(last, C),
              (Change{.completedWorkoutCount = 5, .workoutSequenceComplete = true}));
}

TEST(WorkoutQueueOps, ReplacingAppliesOnlyToTheWorkoutShownAndKeepsTheCurrentPlaceWhileBusy)
{
    struct Case
    {
        const char *name;
        int at;
        Workout expected;
        Workout with;
        Access access;
        std::optional<Change> change;
    };
    // Indices refer to C, D, E, so index 2 replaces E and the queue becomes D, F. With queueOnly,
    // index 0 is closed but the queue stays open. The stale case expects E where D stands; without
    // that comparison, an edit based on an old view would overwrite the wrong workout.
    const Case cases[] = {
        {"queued", 2, E, F, Access::anyPlace, Change{.workoutQueue = QList<Workout>{D, F}}},
        {"queued while busy", 1, D, F, Access::queueOnly, Change{.workoutQueue = QList<Workout>{F, E}}},
        {"current", 0, C, F, Access::anyPlace,
         Change{.workoutSequenceComplete = false, .current = F, .invalidatesWorkout = true}},
        {"current while busy", 0, C, F, Access::queueOnly, std::nullopt},
        {"stale workout", 1, E, F, Access::anyPlace, std::nullopt},
        {"past the end", 3, E, F, Access::anyPlace, std::nullopt},
        {"negative", -1, C, F, Access::anyPlace, std::nullopt},
        {"invalid replacement", 1, D, Workout{.amount = 0}, Access::anyPlace, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(workoutqueue::replace(sequence(), C, c.at, c.expected, c.with, c.access), c.change);
    }
}

TEST(WorkoutQueueOps, AppendingStopsAtFiftyWorkoutsWithTheCurrentOne)
{
    struct Case
    {
        const char *name;
        int queued;
        int appended;
        bool applied;
    };
    // The limit counts current, queued and new workouts: 1 + 39 + 10 = 50 fits, 1 + 40 + 10 = 51
    // does not. A list that is too long is refused whole, not cut to fit.
    const Case cases[] = {
        {"40 + 10", 39, 10, true},  // the current workout makes 40 before the ten new ones
        {"41 + 10", 40, 10, false},
        {"1 + 49", 0, 49, true},
        {"1 + 50", 0, 50, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SavedState saved;
        saved.workoutQueue = many(c.queued);
        const auto change = workoutqueue::append(saved, A, many(c.appended, 100), Access::anyPlace);
        ASSERT_EQ(change.has_value(), c.applied);
        if (change) {
            EXPECT_EQ(change->workoutQueue, many(c.queued) + many(c.appended, 100));
        }
    }
}

TEST(WorkoutQueueOps, AppendingRefusesEmptyListsAndListsWithAnInvalidWorkout)
{
    EXPECT_FALSE(workoutqueue::append(sequence(), C, {}, Access::anyPlace).has_value());
    // One invalid entry refuses the whole list, so F is not queued either.
    EXPECT_FALSE(workoutqueue::append(sequence(), C, {F, Workout{.amount = 0}}, Access::anyPlace).has_value());
}

TEST(WorkoutQueueOps, AppendingToACompletedSequenceMovesTheFirstNewWorkoutIntoPlaceUnlessBusy)
{
    SavedState done;
    done.previousWorkouts = QList<Workout>{A};
    done.workoutQueue = QList<Workout>{C}; // queued while the room was busy
    done.workoutSequenceComplete = true;

    // With queueOnly the finished B keeps its place, and the new workouts line up behind C.
    EXPECT_EQ(workoutqueue::append(done, B, {D, E}, Access::queueOnly),
              (Change{.workoutQueue = QList<Workout>{C, D, E}}));
    // B moves to the previous workouts. C was queued first, so it becomes current ahead of D and
    // E.
    EXPECT_EQ(workoutqueue::append(done, B, {D, E}, Access::anyPlace),
              (Change{.workoutSequenceComplete = false, .previousWorkouts = QList<Workout>{A, B},
                      .workoutQueue = QList<Workout>{D, E}, .current = C, .invalidatesWorkout = true}));
    // An open sequence only queues.
    EXPECT_EQ(workoutqueue::append(sequence(false), C, {F}, Access::anyPlace),
              (Change{.workoutQueue = QList<Workout>{D, E, F}}));
}

TEST(WorkoutQueueOps, MovingRefusesStaleListsEqualOrBadIndicesAndTheCurrentPlaceWhileBusy)
{
    const QList<Workout> shown{C, D, E};
    struct Case
    {
        const char *name;
        int from;
        int to;
        QList<Workout> expected;
        Access access;
        std::optional<Change> change;
    };
    // Moving 2 to 1 swaps D and E. The change restates the previous workouts and C, but
    // invalidates nothing. Moving 2 to 0 makes E current and pushes C to the head of the queue,
    // not into the previous workouts. With queueOnly a move is refused if either end is index 0.
    const Case cases[] = {
        {"within the queue", 2, 1, shown, Access::anyPlace,
         Change{.previousWorkouts = QList<Workout>{A, B}, .workoutQueue = QList<Workout>{E, D}, .current = C}},
        {"within the queue while busy", 1, 2, shown, Access::queueOnly,
         Change{.previousWorkouts = QList<Workout>{A, B}, .workoutQueue = QList<Workout>{E, D}, .current = C}},
        {"into the first place", 2, 0, shown, Access::anyPlace,
         Change{.workoutSequenceComplete = false, .previousWorkouts = QList<Workout>{A, B},
                .workoutQueue = QList<Workout>{C, D}, .current = E, .invalidatesWorkout = true}},
        {"stale list", 2, 1, {C, E, D}, Access::anyPlace, std::nullopt},
        {"equal indices", 1, 1, shown, Access::anyPlace, std::nullopt},
        {"index past the end", 1, 3, shown, Access::anyPlace, std::nullopt},
        {"negative index", -1, 1, shown, Access::anyPlace, std::nullopt},
        {"into the first place while busy", 2, 0, shown, Access::queueOnly, std::nullopt},
        {"out of the first place while busy", 0, 2, shown, Access::queueOnly, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(workoutqueue::move(sequence(), C, c.from, c.to, c.expected, c.access), c.change);
    }
}

TEST(WorkoutQueueOps, RemovingTakesOutQueuedWorkoutsOnlyFromTheListShown)
{
    const QList<Workout> shown{C, D, E};
    struct Case
    {
        const char *name;
        int at;
        QList<Workout> expected;
        std::optional<Change> change;
    };
    // Index 1 is D, so E remains. Index 0 is refused even with a matching list: the current
    // workout can be replaced or moved, but not removed.
    const Case cases[] = {
        {"queued", 1, shown, Change{.workoutQueue = QList<Workout>{E}}},
        {"last", 2, shown, Change{.workoutQueue = QList<Workout>{D}}},
        {"the current workout", 0, shown, std::nullopt},
        {"past the end", 3, shown, std::nullopt},
        {"stale list", 1, {C, E, D}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(workoutqueue::remove(sequence(), C, c.at, c.expected), c.change);
    }
}
