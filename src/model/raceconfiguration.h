#pragma once

// One complete, named session setup. Saved in the state document, carried by a session file,
// and exchanged with the live service, so its JSON form is reproduced key for key.

#include "model/erg.h"
#include "model/fundraising.h"
#include "model/paceerg.h"
#include "model/sessionkind.h"
#include "model/workout.h"

#include "platform/json.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

struct RaceConfiguration
{
    // Session settings; absent in setups that never set them.
    std::optional<QList<Workout>> workoutQueue{};    // workouts after the current one
    std::optional<Workout> warmupWorkout{};
    std::optional<std::int64_t> warmupTimeLimitSeconds{};
    std::optional<SessionKind> sessionKind{};
    std::optional<Fundraising> fundraising{};
    std::optional<QString> donationUrl{};           // as the operator typed it

    QUuid id = QUuid::createUuid();
    QString name{};
    Workout workout{};                              // the race piece
    QList<Erg> ergs{};
    QList<Crew> teams{};
    QList<PaceErg> paceErgs{};
    QSet<QUuid> selected{};                         // ids of the ergs that take part
    bool demoMode = false;

    // Keys in field order; `selected` as an array (sorted, so equal setups write equal bytes).
    void toJson(json::Writer &w) const;
    // The eight setup keys are required, the six session settings optional; a duplicated id in
    // `selected` collapses to one.
    static RaceConfiguration fromJson(const json::Value &v);

    friend bool operator==(const RaceConfiguration &, const RaceConfiguration &) = default;
};
