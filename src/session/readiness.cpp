// The ready check's rules that read the setup as well as the monitors: whether the last check
// still matches the setup, whether the whole race is ready, what each erg shows while it is being
// prepared, and whether a piece may start; whether one monitor is live or ready is the monitors'
// (sessionmonitors.cpp). Read afresh on every call; the ready-check sheet redraws from them every
// 0.5 s.

#include "session/sessionstore.h"

#include "platform/clock.h"

#include <algorithm>

using namespace Qt::StringLiterals;

bool SessionStore::readinessMatchesSetup() const
{
    return m_monitors->readyCheck().matches(configuredWorkout(), m_selected);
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
    return m_monitors->readyCheck().ergsReady(readinessErgs(), m_saved.paceErgs, m_monitors->room(), m_clock.now());
}

QString SessionStore::preparationStatus(const Erg &erg) const
{
    if (!m_selected.contains(erg.id))
        return u"Not taking part"_s;
    if (erg.isDemo)
        return u"Ready for demo"_s;
    const ErgProgrammings &programmings = m_monitors->programming();
    const auto programming = programmings.constFind(erg.id);
    if (programming != programmings.cend())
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
    return m_monitors->readyCheck().ergsMayStart(ergs, configuredWorkout(), m_selected, m_monitors->room(),
                                                 m_clock.now());
}
