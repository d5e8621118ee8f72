// The monitors as one session sees them: the readings it shows, the programming of each erg and
// the ready check, kept up to date from what the Bluetooth store publishes.

#include "session/sessionmonitors.h"

#include "platform/clock.h"
#include "pm5/bluetoothstore.h"
#include "session/sessionreadiness.h"
#include "session/sessionstore.h"

#include <algorithm>

// Keeps one session's picture of its ergs: a reading per erg, a programming state per erg and the
// ready check's overrides. The Bluetooth store's news comes in through three handlers, and the
// setters compare before they store, so reported(id) or changed() follows only a real difference.
// The rules further down judge an erg by a room put together at the moment of asking from the
// Bluetooth store's links and readings and the programming kept here, not by the session's own
// readings.
SessionMonitors::SessionMonitors(const SessionStore &store, SessionControl &control)
    : m_store(store), m_control(control)
{
}

// ---------------------------------------------------------------------------------------------
// The Bluetooth store's subscriptions

void SessionMonitors::readingsChanged(const MonitorMetrics &metrics)
{
    // In demo mode `current` holds the simulated readings.
    if (m_store.demoMode()) {
        // Dropping the mark makes the first readings after demo mode replace the whole map, so no
        // simulated entry is left among the real ones.
        m_currentMirrorsMonitors = false;
        return;
    }
    if (m_currentMirrorsMonitors)
        return; // reportReceived() keeps each entry
    setCurrent(metrics);
    // Set after setCurrent(), which clears the mark as any other writer does; in the other order
    // reportReceived() would ignore the reports that follow.
    m_currentMirrorsMonitors = true;
}

void SessionMonitors::reportReceived(const QUuid &id)
{
    if (m_store.demoMode() || !m_currentMirrorsMonitors)
        return;
    const MonitorMetrics &metrics = m_store.bluetooth().metrics();
    const auto reading = metrics.constFind(id);
    if (reading == metrics.cend())
        return;
    setReading(id, *reading);
}

void SessionMonitors::linksChanged(const MonitorLinks &links)
{
    ErgIds lost;
    // Changed as a copy and handed over once, so three loaded ergs that drop together cause one
    // changed() for their programming, not three.
    ErgProgrammings programming = m_programming;
    for (const Erg &erg : m_store.readinessErgs()) {
        if (erg.isDemo)
            continue;
        if (links.value(erg.id).isConnected())
            continue;
        lost.insert(erg.id);
        const auto loaded = programming.find(erg.id);
        // Only an acknowledged erg moves to lostConnection; any other state stays, with the
        // sentence it carries.
        if (loaded != programming.end() && loaded->state == ErgProgramming::State::acknowledged)
            *loaded = {ErgProgramming::State::lostConnection, {}};
    }
    changeReadyCheck([&](ReadyCheck &check) {
        for (const QUuid &id : std::as_const(lost))
            check.setOverride(id, false);
    });
    setProgramming(programming);
}

// ---------------------------------------------------------------------------------------------
// Readings

void SessionMonitors::setCurrent(const ErgReadings &readings)
{
    m_currentMirrorsMonitors = false;
    if (m_current == readings)
        return;
    // Each monitor whose entry was added, changed or removed, each once.
    QList<QUuid> moved;
    for (auto it = readings.cbegin(); it != readings.cend(); ++it) {
        const auto old = m_current.constFind(it.key());
        if (old == m_current.cend() || !(*old == it.value()))
            moved.append(it.key());
    }
    // Finds what the first loop cannot: going from {A, B} to {changed B, C}, that loop collects B
    // and C, this one A.
    for (auto it = m_current.cbegin(); it != m_current.cend(); ++it) {
        if (!readings.contains(it.key()))
            moved.append(it.key());
    }
    // The whole map is replaced before the first signal, so an observer of one monitor already
    // reads the new entries of the others.
    m_current = readings;
    for (const QUuid &id : std::as_const(moved))
        Q_EMIT reported(id);
}

void SessionMonitors::setSimulatedReading(const QUuid &id, const Metrics &reading)
{
    m_currentMirrorsMonitors = false;
    setReading(id, reading);
}

void SessionMonitors::setReading(const QUuid &id, const Metrics &reading)
{
    const auto entry = m_current.constFind(id);
    if (entry != m_current.cend() && *entry == reading)
        return;
    m_current.insert(id, reading);
    Q_EMIT reported(id);
}

// ---------------------------------------------------------------------------------------------
// Programming

void SessionMonitors::setProgramming(const ErgProgrammings &programming)
{
    if (programming == m_programming)
        return;
    m_programming = programming;
    Q_EMIT changed();
}

void SessionMonitors::setErgProgramming(const QUuid &id, const ErgProgramming &programming)
{
    const auto found = m_programming.constFind(id);
    if (found != m_programming.cend() && *found == programming)
        return;
    m_programming.insert(id, programming);
    Q_EMIT changed();
}

bool SessionMonitors::monitorWaits(const QUuid &id) const
{
    const MonitorMetrics &metrics = m_store.bluetooth().metrics();
    const auto reading = metrics.constFind(id);
    // Asks the Bluetooth store's readings rather than `current`, so a simulated reading never
    // answers for a monitor.
    return reading != metrics.cend() && reading->workoutState == 0;
}

// ---------------------------------------------------------------------------------------------
// The ready check

void SessionMonitors::changeReadyCheck(const std::function<void(ReadyCheck &)> &change)
{
    // A copy, because the change works on the check in place; a change that leaves the overrides
    // equal emits nothing.
    const ErgIds before = m_readyCheck.overrides();
    change(m_readyCheck);
    if (m_readyCheck.overrides() != before)
        Q_EMIT changed();
}

ReadyCheck::Room SessionMonitors::room() const
{
    const BluetoothStore &bluetooth = m_store.bluetooth();
    // The callback refers to the Bluetooth store and asks it when called, so a room must not
    // outlive that store.
    return ReadyCheck::Room{
        .connected = [&bluetooth](const QUuid &id) { return bluetooth.isConnected(id); },
        .metrics = bluetooth.metrics(),
        .metreReadings = bluetooth.metreReadings(),
        .programming = m_programming,
    };
}

bool SessionMonitors::isConnected(const Erg &erg) const
{
    return erg.isDemo || m_store.bluetooth().isConnected(erg.id);
}

bool SessionMonitors::receivesMetres(const Erg &erg, double now) const
{
    return ReadyCheck::receivesMetres(erg, room(), now);
}

bool SessionMonitors::ergIsReady(const Erg &erg) const
{
    return m_readyCheck.ergIsReady(erg, room(), m_store.clock().now());
}

void SessionMonitors::overrideWorkout(const QUuid &id, Toggle override)
{
    if (m_store.preparationStage() != EventStage::readyCheck || m_store.busy() || !m_store.readiness()->readinessMatchesSetup())
        return;
    const QList<Erg> ergs = m_store.readinessErgs();
    const auto erg = std::find_if(ergs.cbegin(), ergs.cend(), [&](const Erg &e) { return e.id == id; });
    // Withdrawing an override passes the same gate as setting one: `off` is ignored too for an erg
    // that sends no live metres.
    if (erg == ergs.cend() || !receivesMetres(*erg, m_store.clock().now()))
        return;
    changeReadyCheck([&](ReadyCheck &check) { check.setOverride(id, override == Toggle::on); });
}
