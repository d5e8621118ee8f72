#pragma once

#include "model/erg.h"
#include "pm5/monitorreadings.h"
#include "session/ergprogramming.h"
#include "session/readycheck.h"
#include "session/sessionoptions.h"
#include "session/sessiontypes.h"

#include <QList>
#include <QObject>
#include <QUuid>
#include <QtQmlIntegration/qqmlintegration.h>

#include <QCoroTask>

#include <functional>
#include <optional>

class SessionControl;
class SessionStore;

// The monitors as one session sees them: the latest reading of each (or of each simulated erg),
// how far loading a workout into each erg got, and the ready check's last check and hand
// overrides, with the rules that read them for one erg. The Bluetooth store holds the links and
// the readings as they arrive; the store hands them over here. The runs that program the monitors
// (the ready check's and the warm-up's) are the monitors' too: they await each monitor and move
// the session's phase through the store. The rules that read the setup as well (the race is
// ready, a piece may start, the status counts) are the readiness'.
class SessionMonitors final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A window's session store holds its monitors.")

public:
    // Freshness of a monitor's metre reading: younger than this counts as live, seconds.
    static constexpr double kFreshSeconds = ReadyCheck::kFreshSeconds;

    SessionMonitors(const SessionStore &store, SessionControl &control);

    [[nodiscard]] const ErgReadings &current() const { return m_current; }
    // Per erg; only `acknowledged` counts as loaded.
    [[nodiscard]] const ErgProgrammings &programming() const { return m_programming; }
    // The last check and the hand overrides, for reading; the verbs of the session change them.
    [[nodiscard]] const ReadyCheck &readyCheck() const { return m_readyCheck; }
    [[nodiscard]] const ErgIds &readinessOverrides() const { return m_readyCheck.overrides(); }

    // The monitors as the ready check's rules read them.
    [[nodiscard]] ReadyCheck::Room room() const;
    // A demo erg, or a monitor whose link is connected.
    [[nodiscard]] bool isConnected(const Erg &erg) const;
    // A demo erg, or a connected monitor whose metre reading is younger than kFreshSeconds at
    // `now`, seconds since 2001.
    [[nodiscard]] bool receivesMetres(const Erg &erg, double now) const;
    // At the clock's now: not a placeholder, live metres, and a demo erg, declared ready by hand,
    // or loaded and waiting for the start.
    [[nodiscard]] bool ergIsReady(const Erg &erg) const;

    // The ready check's hand override of one erg with live metres: only in the ready-check stage
    // of a check that still matches the setup, and refused while the session is busy.
    Q_INVOKABLE void overrideWorkout(const QUuid &id, Toggle override);

    // --- Programming the monitors (programming.cpp) ---------------------------------------------
    // The ready check and the warm-up. Each run awaits one monitor at a time: a monitor's failure
    // becomes its erg's state in `programming` with the link's sentence, a refused run a sentence
    // in the store's `error` or nothing at all. Each moves the session's phase through the store.

    // Loads the current workout into every chosen erg, or only into those of `to`.
    [[nodiscard]] QCoro::Task<void> sendWorkout(std::optional<ErgIds> to = std::nullopt);
    [[nodiscard]] QCoro::Task<void> prepareAndStart();
    // Enters the warm-up stage, prepares every selected monitor and starts the warm-up clock.
    [[nodiscard]] QCoro::Task<void> sendWarmup();
    // The screens' verbs for the runs above; each starts its run and returns at once.
    Q_INVOKABLE void prepareAndStartRace();
    Q_INVOKABLE void resendWorkout(const QList<QUuid> &ergIds);
    Q_INVOKABLE void prepareAndStartWarmup();

    // --- What the rest of the session does to the monitors (sessionmonitors.cpp) ----------------
    // The store hands over what the Bluetooth store publishes and resets the area with the run
    // state; the run programs a late erg, writes the readings a start takes and its clock steps
    // the demo ergs; the roster's mode, the sandbox's rollback and the warm-up's seek and entry
    // reset or restore what the session saw.

    // The Bluetooth store's subscriptions. `current` takes every monitor's reading when it no
    // longer mirrors them (a reset, a restored setup, a demo), and afterwards one monitor's
    // reading as it reports; a lost link withdraws the erg's override and its loaded workout.
    void readingsChanged(const MonitorMetrics &metrics);
    void reportReceived(const QUuid &id);
    void linksChanged(const MonitorLinks &links);

    // Each tells observers only of a real change: changed() for the programming and the
    // overrides, reported(id) for each monitor whose reading moved.
    void setCurrent(const ErgReadings &readings);
    // A demo erg's step: `current` holds the simulated readings from now on.
    void setSimulatedReading(const QUuid &id, const Metrics &reading);
    void setProgramming(const ErgProgrammings &programming);
    void setErgProgramming(const QUuid &id, const ErgProgramming &programming);
    void setErgProgramming(const QUuid &id, ErgProgramming::State state) { setErgProgramming(id, {state, {}}); }
    // The one way the ready check changes: changed() follows a real change of the overrides.
    void changeReadyCheck(const std::function<void(ReadyCheck &)> &change);

    // A monitor that reports workout state 0 waits for a workout; one without a reading does not.
    [[nodiscard]] bool monitorWaits(const QUuid &id) const;

Q_SIGNALS:
    // The monitors as the session sees them changed: an erg's programming, or the ready check's
    // hand overrides; a lost link withdraws the erg's loaded workout and its override. Covers
    // programming(), readinessOverrides(), readyCheck(), the store's chosenErgs() and
    // startEntryConnections(), and the readiness' preparationStatus(), hasMissingStartErgs() and
    // needsReplacement(). A link that moves nothing here is told by the Bluetooth store's
    // connectionChanged alone, which isConnected() follows.
    void changed();
    // One monitor's entry of current() changed (a report, a simulated step, a reset): that
    // monitor alone. Covers current().value(id), receivesMetres() and the run's metres(id).
    void reported(const QUuid &id);

private:
    // One monitor's entry of `current`; reported(id) when it moved.
    void setReading(const QUuid &id, const Metrics &reading);

    // The ready check and the warm-up share one run of the store's tasks: a newer one of either
    // supersedes the other, and the store's end ends both.
    enum class RunKind { programming };

    const SessionStore &m_store; // read through its getters
    SessionControl &m_control;   // what the area changes of what the store keeps
    ErgReadings m_current; // the latest reading of each monitor, or of each simulated erg
    // Whether `current` holds exactly the Bluetooth store's readings, so that one monitor's
    // report changes only its own entry; every other writer of `current` clears it.
    bool m_currentMirrorsMonitors = false;
    ErgProgrammings m_programming; // per erg
    ReadyCheck m_readyCheck;       // changed only through changeReadyCheck()
};
