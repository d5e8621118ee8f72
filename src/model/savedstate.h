#pragma once

// The whole persisted document of one session window ("state.json" and the per-window files).
// Written compactly in one piece; read all or nothing, with every key optional.

#include "model/erg.h"
#include "model/fundraising.h"
#include "model/paceerg.h"
#include "model/raceconfiguration.h"
#include "model/results.h"
#include "model/sessionkind.h"
#include "model/workout.h"

#include "platform/json.h"
#include "platform/result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <optional>

// Not equatable: results have no equality of their own.
struct SavedState
{
    // Path of the session file last saved or opened in this window; memory only, never written.
    std::optional<QString> sessionFilePath{};

    // Progress through a group workout's sequence.
    std::optional<std::int64_t> completedWorkoutCount{};
    std::optional<bool> workoutSequenceComplete{};
    std::optional<QList<Workout>> workoutQueue{};      // still to come after the current one
    std::optional<QList<Workout>> previousWorkouts{};  // already done, in order

    std::optional<Workout> warmupWorkout{};
    std::optional<std::int64_t> warmupTimeLimitSeconds{}; // used when the warm-up piece sets none

    std::optional<QString> liveBinding{};              // service address + "/" + event id
    std::optional<bool> resumeSession{};               // kept for the session engine; absent counts as false
    std::optional<SessionKind> sessionKind{};          // absent: the session engine derives one
    std::optional<bool> eventReadOnly{};               // the bound event is closed or certified

    double fundraisingLocalMetres = 0;
    std::optional<Fundraising> fundraising{};
    std::optional<QString> donationUrl{};

    QList<RaceConfiguration> configurations{};         // saved race setups
    std::optional<QUuid> activeConfigurationId{};
    std::optional<RaceConfiguration> previousConfiguration{}; // the setup before the last replacing edit, for undo

    // The whole roster of the window, demo and real seats alike.
    QList<Erg> ergs{};
    QList<Crew> teams{};
    QList<SessionResult> history{};                    // newest first
    QList<Workout> workouts{};                         // saved for reuse
    Workout selectedWorkout{};                         // the current workout
    QList<PaceErg> paceErgs{};

    // Lane order: by performance, or the stored orders below when false.
    bool autoOrder = true;
    QStringList roomOrder{};                           // top-level rows: "erg:", "team:" or "pace:" + UUID
    QList<QUuid> teamOrder{};
    QList<QUuid> ergOrder{};

    // The window as it was at the last save; absent when never saved.
    std::optional<bool> demoMode{};
    std::optional<bool> raceTeamMode{};
    std::optional<QList<QUuid>> raceSelection{};

    friend bool operator==(const SavedState &, const SavedState &) = default;

    // The compact bytes of the state file. Fails only for a number that is not finite; the
    // caller then keeps the previous file.
    // `reuse`: the texts of the last document this state's file was written with, so that
    // traces unchanged since then are copied rather than written again.
    [[nodiscard]] Result<QByteArray> encoded(json::TextReuse *reuse = nullptr) const;

    // Optional fields only when present; every other field always, empty lists and false included.
    void toJson(json::Writer &w) const;

    // Every key optional: missing or null keeps the default above; a wrong type or a nested value
    // that breaks its own rules fails the whole document. Unknown keys (and "sessionFilePath")
    // are ignored.
    static SavedState fromJson(const json::Value &v);
};
