#pragma once

// The roster's edits of the session document: ergs registered, renamed, deleted, put into crews,
// given a monitor in place of a seat; the demo roster; the workout's game settings. Each edit
// either changes the document and says what changed, or refuses and changes nothing. The store
// checks whether the session is busy, calls them, then saves, publishes and tells observers.

#include "model/erg.h"
#include "model/savedstate.h"
#include "model/workout.h"
#include "platform/result.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace RosterEdits {

// A monitor's advertised name as the roster keeps it: printable, trimmed and short, else rebuilt
// from the advertisement; absent when nothing usable is left.
[[nodiscard]] std::optional<QString> usableMonitorName(const QString &advertised);
// The same, or the name the Bluetooth store shows for a monitor without one ("Concept2 PM5").
[[nodiscard]] QString monitorName(const QString &advertised);

// Adds every given monitor that is not yet an erg as a real erg; fails when none was new.
[[nodiscard]] Result<QList<Erg>> addDiscovered(SavedState &state, const QHash<QUuid, QString> &monitors);

// The real erg of a monitor takes the name the monitor advertises; the name shown stays what it
// was (the nickname, else the old monitor name). The erg as it is now; fails when there is no
// such erg, nothing usable was advertised, or the erg has the name already.
[[nodiscard]] Result<Erg> followAdvertisedName(SavedState &state, const QUuid &id, const QString &advertised);

// Creates the demo crews Harbor and Tide and their four ergs; fails when demo ergs exist.
[[nodiscard]] Result<void> addDemoRoster(SavedState &state);

// A real erg for a monitor, its nickname trimmed (blank: none); fails for an id in the roster.
[[nodiscard]] Result<Erg> registerErg(SavedState &state, const QUuid &id, const QString &name,
                                      const std::optional<QString> &nickname);

// Deletes the erg, if there is one; whether there was.
bool removeErg(SavedState &state, const QUuid &id);

// Puts an erg in a crew, or in none; fails for an unknown erg or crew.
[[nodiscard]] Result<void> assignTeam(SavedState &state, const QUuid &ergId, const std::optional<QUuid> &teamId);

// The erg's nickname, trimmed; blank text clears it. The nickname stored; fails for an unknown erg.
[[nodiscard]] Result<std::optional<QString>> setNickname(SavedState &state, const QUuid &ergId, const QString &name);

// Deletes a crew, if there is one; its ergs become single ergs.
void removeTeam(SavedState &state, const QUuid &teamId);

// A monitor in the place of a placeholder seat: the rower keeps seat, crew and name, the monitor
// brings its id and `monitorName` (absent: the name of the registered erg of that id). The erg
// that took the seat; fails for a seat that is not a placeholder or a monitor without a name.
[[nodiscard]] Result<Erg> assignDevice(SavedState &state, const QUuid &monitorId, const QUuid &seatId,
                                       const std::optional<QString> &monitorName);

// Keeps an edited workout among the saved workouts, in place of the one of the same name.
void storeWorkout(SavedState &state, const Workout &workout);

// The workout with the erg as its stroke seat: of the erg's crew in the team game, else of all.
[[nodiscard]] Workout withStrokeSeat(Workout workout, const Erg &erg);

} // namespace RosterEdits
