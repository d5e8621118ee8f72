// The ready check's rules: whether a monitor is live, whether the last check still matches the
// setup, whether each erg and the whole race are ready, what each erg shows while it is being
// prepared, and whether a piece may start. Read afresh on every call; the ready-check sheet
// redraws from them every 0.5 s.

#include "session/sessionstore.h"

#include "platform/clock.h"

#include <algorithm>

using namespace Qt::StringLiterals;

void SessionStore::changeReadyCheck(const std::function<void(ReadyCheck &)> &change)
{
    const ErgIds before = m_readyCheck.overrides();
    change(m_readyCheck);
    if (m_readyCheck.overrides() != before)
        Q_EMIT monitorsChanged();
}

ReadyCheck::Room SessionStore::readyCheckRoom() const
{
    return ReadyCheck::Room{
        .connected = [this](const QUuid &id) { return m_bluetooth.isConnected(id); },
        .metrics = m_bluetooth.metrics(),
        .metreReadings = m_bluetooth.metreReadings(),
        .programming = m_programming,
    };
}

bool SessionStore::receivesMetres(const Erg &erg, double now) const
{
    return ReadyCheck::receivesMetres(erg, readyCheckRoom(), now);
}

bool SessionStore::readinessMatchesSetup() const
{
    return m_readyCheck.matches(configuredWorkout(), m_selected);
}

bool SessionStore::ergIsReady(const Erg &erg) const
{
    return m_readyCheck.ergIsReady(erg, readyCheckRoom(), m_clock.now());
}

bool SessionStore::hasMissingStartErgs() const
{
    const QList<EntryConnection> rows = startEntryConnections();
    return std::any_of(rows.cbegin(), rows.cend(), [](const EntryConnection &row) { return row.connected < row.expected; });
}

bool SessionStore::raceReady() const
{
    if (m_preparationStage != EventStage::readyCheck)
        return false;
    if (m_phase == Phase::programming)
        return false;
    if (!readinessMatchesSetup())
        return false;
    if (hasMissingStartErgs())
        return false;
    return m_readyCheck.ergsReady(readinessErgs(), m_saved.paceErgs, readyCheckRoom(), m_clock.now());
}

QString SessionStore::preparationStatus(const Erg &erg) const
{
    if (!m_selected.contains(erg.id))
        return u"Not taking part"_s;
    if (erg.isDemo)
        return u"Ready for demo"_s;
    const auto programming = m_programming.constFind(erg.id);
    if (programming != m_programming.cend())
        return programming->state == ErgProgramming::State::acknowledged ? u"Workout loaded"_s : programming->text();
    const auto link = m_bluetooth.connection().constFind(erg.id);
    if (link == m_bluetooth.connection().cend())
        return u"Not connected"_s;
    if (link->isConnected())
        return u"Connected · workout not loaded"_s;
    return link->text();
}

bool SessionStore::canStart() const
{
    if (m_broadcast->connecting() || busy() || !m_workout.isValid())
        return false;
    const QList<Erg> ergs = chosenErgs();
    if (!ReadyCheck::hasSomethingToRace(ergs, m_saved.paceErgs))
        return false;
    if (m_demoMode)
        return true;
    return m_readyCheck.ergsMayStart(ergs, configuredWorkout(), m_selected, readyCheckRoom(), m_clock.now());
}
