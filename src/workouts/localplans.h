#pragma once

#include "model/workoutplan.h"
#include "platform/result.h"

#include <QByteArray>
#include <QList>
#include <QUuid>

class Preferences;

// The workout plans kept on this computer: a JSON array under the user default
// "localWorkoutPlans", newest first.
//
// Plans are read one by one, so one unreadable plan hides only itself. Whatever cannot be read
// is copied, byte for byte, to a key of its own ("localWorkoutPlansUnreadable", then "…2", …)
// before the value is ever rewritten, so no stored plan is lost to a rewrite. Every change
// re-reads the stored list and applies only itself to it: two windows that each save a plan
// keep both.
namespace localplans {

inline constexpr auto kKey = "localWorkoutPlans";
inline constexpr auto kUnreadableKey = "localWorkoutPlansUnreadable";

struct Contents
{
    QList<WorkoutPlan> plans;
    bool unreadable = false; // some or all of the stored value could not be read as plans
};

// The readable plans of a stored value, in its order; a value that is no array reads as none.
[[nodiscard]] Contents decode(const QByteArray &data);
[[nodiscard]] Result<QByteArray> encode(const QList<WorkoutPlan> &plans);

[[nodiscard]] QList<WorkoutPlan> read(const Preferences &preferences);
// Each returns the list as stored afterwards, or fails with a sentence when the change did not
// reach the user defaults; then the stored list is as it was.
[[nodiscard]] Result<QList<WorkoutPlan>> insert(Preferences &preferences, const WorkoutPlan &plan); // at the front
[[nodiscard]] Result<QList<WorkoutPlan>> remove(Preferences &preferences, const QUuid &id);

} // namespace localplans
