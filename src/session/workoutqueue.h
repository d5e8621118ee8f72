#pragma once

#include "model/savedstate.h"
#include "model/workout.h"

#include <QList>

#include <cstdint>
#include <optional>

// The sequence of a group workout as the saved state holds it: the previous workouts, the
// current one (the session's workout) and the queue. Each operation reads the sequence and says
// what to write back, or nothing when it refuses; the session store writes the change, saves and
// tells observers. Edits carry what the caller showed and apply only while it still matches, so
// an edit made on a list that has moved on changes nothing.
namespace workoutqueue {

inline constexpr int kMostWorkouts = 50; // the current workout and the queue together

// Whether an edit may change the current place: not while a piece, the warm-up or the ready
// check runs; the queue behind it may change all the same.
enum class Access { anyPlace, queueOnly };

// What an operation writes back; an absent member stays as it was.
struct Change
{
    std::optional<std::int64_t> completedWorkoutCount{};
    std::optional<bool> workoutSequenceComplete{};
    std::optional<QList<Workout>> previousWorkouts{};
    std::optional<QList<Workout>> workoutQueue{};
    // Becomes the current workout under the current workout's name: the name belongs to the
    // place, not to the workout.
    std::optional<Workout> current{};
    // The current place changed: the ready check and the piece state of the old workout go.
    bool invalidatesWorkout = false;

    friend bool operator==(const Change &, const Change &) = default;
};

[[nodiscard]] int position(const SavedState &saved); // the number of previous workouts
[[nodiscard]] QList<Workout> ordered(const SavedState &saved, const Workout &current); // current, queued
[[nodiscard]] QList<Workout> sessionWorkouts(const SavedState &saved, const Workout &current); // previous too

// `at` of `sequence` (previous, current, queued) becomes current, what lies before it previous.
[[nodiscard]] std::optional<Change> select(const QList<Workout> &sequence, qsizetype at);
// After a finished piece: counts it, and moves the next queued workout into place or marks the
// sequence complete.
[[nodiscard]] Change prepareNext(const SavedState &saved, const Workout &current);
// Replaces the workout at `at` of the ordered list (0: the current one) while it is `expected`.
[[nodiscard]] std::optional<Change> replace(const SavedState &saved, const Workout &current, int at,
                                            const Workout &expected, const Workout &with, Access access);
// Queues valid workouts up to kMostWorkouts. After a completed sequence the first of them takes
// the current place, when the current place may change.
[[nodiscard]] std::optional<Change> append(const SavedState &saved, const Workout &current,
                                           const QList<Workout> &workouts, Access access);
[[nodiscard]] std::optional<Change> move(const SavedState &saved, const Workout &current, int from, int to,
                                         const QList<Workout> &expected, Access access);
// The current workout (index 0) cannot be removed.
[[nodiscard]] std::optional<Change> remove(const SavedState &saved, const Workout &current, int at,
                                           const QList<Workout> &expected);

} // namespace workoutqueue
