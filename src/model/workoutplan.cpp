/*
 * Converts a plan to and from one JSON object, both directions using the same four keys.
 */
#include "model/workoutplan.h"

#include "platform/json.h"

void WorkoutPlan::toJson(json::Writer &w) const
{
    w.beginObject();
    w.field("id", id);
    w.field("name", name);
    w.field("warmup", warmup);
    w.field("workouts", workouts);
    w.endObject();
}

WorkoutPlan WorkoutPlan::fromJson(const json::Value &v)
{
    const auto o = v.toObject();
    // Designated initialisers must follow the order in which the struct declares its fields.
    return {
        .id = o.required<QUuid>("id"),
        .name = o.required<QString>("name"),
        .warmup = o.optional<Workout>("warmup"),
        .workouts = o.required<QList<Workout>>("workouts"),
    };
}
