/*
 * Works out edits to a sequence of workouts without altering the saved state: each operation
 * checks its input, builds new lists and returns a Change holding just the members to write back.
 * Two numberings are in use: select() counts from the first previous workout, while the other
 * edits count from the current one as 0, so their index less one is the place in the queue.
 */
#include "session/workoutqueue.h"

#include <algorithm>

namespace workoutqueue {

namespace {

// A saved state without a queue counts as one with an empty queue.
QList<Workout> queueOf(const SavedState &saved)
{
    return saved.workoutQueue.value_or(QList<Workout>{});
}

QList<Workout> previousOf(const SavedState &saved)
{
    return saved.previousWorkouts.value_or(QList<Workout>{});
}

bool allValid(const QList<Workout> &workouts)
{
    return std::all_of(workouts.cbegin(), workouts.cend(), [](const Workout &w) { return w.isValid(); });
}

// A whole sequence in place, the current place changed.
Change placed(QList<Workout> previous, Workout current, QList<Workout> queue)
{
    // The completed count is left absent, so rearranging the sequence never alters it.
    return Change{.workoutSequenceComplete = false,
                  .previousWorkouts = std::move(previous),
                  .workoutQueue = std::move(queue),
                  .current = std::move(current),
                  .invalidatesWorkout = true};
}

} // namespace

int position(const SavedState &saved)
{
    // Also the index of the current workout in sessionWorkouts(): with 2 previous workouts it
    // stands at 2.
    return int(previousOf(saved).size());
}

QList<Workout> ordered(const SavedState &saved, const Workout &current)
{
    QList<Workout> workouts{current};
    if (saved.workoutQueue)
        workouts.append(*saved.workoutQueue);
    return workouts;
}

QList<Workout> sessionWorkouts(const SavedState &saved, const Workout &current)
{
    return previousOf(saved) + ordered(saved, current);
}

std::optional<Change> select(const QList<Workout> &sequence, qsizetype at)
{
    if (at < 0 || at >= sequence.size())
        return std::nullopt;
    // For A, B, C, D and `at` 2, A and B become previous, C current and D the queue. At the last
    // place the queue is written back empty.
    return placed(sequence.first(at), sequence.at(at), sequence.sliced(at + 1));
}

Change prepareNext(const SavedState &saved, const Workout &current)
{
    QList<Workout> queue = queueOf(saved);
    Change change{.completedWorkoutCount = saved.completedWorkoutCount.value_or(0) + 1,
                  .workoutSequenceComplete = queue.isEmpty()};
    // With an empty queue the finished workout stays current and is not added to the previous
    // ones; append() moves it there once a new workout takes its place.
    if (!queue.isEmpty()) {
        QList<Workout> previous = previousOf(saved);
        previous.append(current);
        change.current = queue.takeFirst();
        change.previousWorkouts = std::move(previous);
        change.workoutQueue = std::move(queue);
    }
    return change;
}

std::optional<Change> replace(const SavedState &saved, const Workout &current, int at, const Workout &expected,
                              const Workout &with, Access access)
{
    if (!with.isValid())
        return std::nullopt;
    const QList<Workout> list = ordered(saved, current);
    if (at < 0 || at >= list.size() || list.at(at) != expected)
        return std::nullopt;
    if (at >= 1) {
        // A queued workout may change while a piece or the warm-up runs.
        QList<Workout> queue = queueOf(saved);
        // Index 1 of the ordered list is index 0 of the queue. The range check above covers this
        // one too, as the list is the queue with one workout in front.
        queue[at - 1] = with;
        return Change{.workoutQueue = std::move(queue)};
    }
    if (access == Access::queueOnly)
        return std::nullopt;
    return Change{.workoutSequenceComplete = false, .current = with, .invalidatesWorkout = true};
}

std::optional<Change> append(const SavedState &saved, const Workout &current, const QList<Workout> &workouts,
                             Access access)
{
    if (workouts.isEmpty() || !allValid(workouts))
        return std::nullopt;
    // Previous workouts do not count. With the current one and 45 queued, 4 more make 50 and pass;
    // 5 are refused as a whole, not cut short.
    if (ordered(saved, current).size() + workouts.size() > kMostWorkouts)
        return std::nullopt;

    QList<Workout> queue = queueOf(saved);
    queue.append(workouts);
    // With queueOnly a completed sequence stays marked complete, and the new workouts wait in the
    // queue for a later change of the current place.
    if (!saved.workoutSequenceComplete.value_or(false) || access == Access::queueOnly)
        return Change{.workoutQueue = std::move(queue)};
    // The completed workout moves behind; the first new one takes its place. Workouts queued
    // while the room was busy stay ahead of the new ones rather than being dropped.
    QList<Workout> previous = previousOf(saved);
    previous.append(current);
    // The queue cannot be empty here, since at least one workout was just appended. With A
    // completed, B queued and C new, A goes to previous, B becomes current and C stays queued.
    Workout next = queue.takeFirst();
    return placed(std::move(previous), std::move(next), std::move(queue));
}

std::optional<Change> move(const SavedState &saved, const Workout &current, int from, int to,
                           const QList<Workout> &expected, Access access)
{
    // Once the lists are known to be equal, `expected` can stand in for the saved one in the range
    // checks and the move.
    if (ordered(saved, current) != expected)
        return std::nullopt;
    if (from == to || from < 0 || to < 0 || from >= expected.size() || to >= expected.size())
        return std::nullopt;
    const bool currentPlace = from == 0 || to == 0;
    if (access == Access::queueOnly && currentPlace)
        return std::nullopt;

    QList<Workout> moved = expected;
    moved.move(from, to);
    Workout first = moved.takeFirst();
    Change change = placed(previousOf(saved), std::move(first), std::move(moved));
    // Between queued places the current workout is still first, so the completion mark and the
    // piece state must survive. Moving 2 to 1 in A, B, C gives A current and C, B queued.
    if (!currentPlace) {
        change.workoutSequenceComplete.reset();
        change.invalidatesWorkout = false;
    }
    return change;
}

std::optional<Change> remove(const SavedState &saved, const Workout &current, int at,
                             const QList<Workout> &expected)
{
    if (ordered(saved, current) != expected)
        return std::nullopt;
    if (at < 1 || at >= expected.size())
        return std::nullopt;
    // The queue is one shorter than `expected`, which was found equal to the ordered list, so `at
    // - 1` is in range.
    QList<Workout> queue = queueOf(saved);
    queue.removeAt(at - 1);
    return Change{.workoutQueue = std::move(queue)};
}

} // namespace workoutqueue
