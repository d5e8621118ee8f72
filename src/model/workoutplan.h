#pragma once

#include "model/workout.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace json {
class Writer;
class Value;
} // namespace json

// A named plan of workouts, kept on this computer and in the operator's live-service library.
struct WorkoutPlan
{
    QUuid id;
    QString name{};
    std::optional<Workout> warmup{};
    QList<Workout> workouts{};

    // "id" as upper-case UUID text, "warmup" only when present; reading requires "id", "name"
    // and "workouts" and ignores unknown keys.
    void toJson(json::Writer &w) const;
    static WorkoutPlan fromJson(const json::Value &v);
    friend bool operator==(const WorkoutPlan &, const WorkoutPlan &) = default;
};
