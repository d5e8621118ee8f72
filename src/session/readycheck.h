#pragma once

#include "model/erg.h"
#include "model/paceerg.h"
#include "model/workout.h"
#include "pm5/monitorreadings.h"
#include "session/ergprogramming.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

// The ready check: what the last check loaded and for which selection, the ergs the operator
// declared ready by hand, and the rules that say whether each erg and the whole race are ready
// and whether a piece may start. The rules read the room through `Room`, so they hold for real
// monitors and for a table of made-up readings alike.
class ReadyCheck
{
public:
    // Freshness of a monitor's metre reading: younger than this counts as live, seconds.
    static constexpr double kFreshSeconds = 3.0;

    // What the rules read of the monitors at one moment.
    struct Room
    {
        std::function<bool(const QUuid &)> connected;   // the monitor's link is up
        const MonitorMetrics &metrics;                  // the latest reading of each monitor
        const MonitorMetreReadings &metreReadings;      // the latest metres, stamped on arrival
        const ErgProgrammings &programming;             // per erg; `acknowledged`: workout loaded
    };

    [[nodiscard]] const QSet<QUuid> &overrides() const { return m_overrides; }
    [[nodiscard]] const std::optional<Workout> &checkedWorkout() const { return m_checkedWorkout; }
    [[nodiscard]] const QSet<QUuid> &checkedSelection() const { return m_checkedSelection; }

    // A check starts loading `configured` into `selection`: earlier hand overrides go.
    void record(const Workout &configured, const QSet<QUuid> &selection);
    // The setup moved on: no check stands and no erg is declared ready.
    void clear();
    // Declares an erg ready by hand, or takes that back.
    void setOverride(const QUuid &id, bool enabled);

    // A demo erg, or a connected monitor whose metre reading is younger than kFreshSeconds at
    // `now`.
    [[nodiscard]] static bool receivesMetres(const Erg &erg, const Room &room, double now);
    // The last check loaded exactly this workout into exactly this selection.
    [[nodiscard]] bool matches(const Workout &configured, const QSet<QUuid> &selection) const;
    // Not a placeholder, live metres, and a demo erg, declared ready, or loaded and waiting.
    [[nodiscard]] bool ergIsReady(const Erg &erg, const Room &room, double now) const;
    // Every erg of the check is ready; a race of pace boats alone needs one of them enabled.
    [[nodiscard]] bool ergsReady(const QList<Erg> &ergs, const QList<PaceErg> &paceBoats, const Room &room,
                                 double now) const;
    // Some erg, or an enabled pace boat, would race.
    [[nodiscard]] static bool hasSomethingToRace(const QList<Erg> &ergs, const QList<PaceErg> &paceBoats);
    // Each real erg may start: connected and loaded and waiting, or declared ready with a check
    // that matches `configured` and `selection` and live metres.
    [[nodiscard]] bool ergsMayStart(const QList<Erg> &ergs, const Workout &configured,
                                    const QSet<QUuid> &selection, const Room &room, double now) const;

private:
    [[nodiscard]] static bool loadedAndWaiting(const QUuid &id, const Room &room);

    QSet<QUuid> m_overrides;                // declared ready by hand
    std::optional<Workout> m_checkedWorkout; // what the last ready check loaded
    QSet<QUuid> m_checkedSelection;          // the selection at the last ready check; read only
                                             // beside a checked workout
};
