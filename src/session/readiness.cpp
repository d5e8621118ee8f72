// The ready check's rules: whether a monitor is live, whether the last check still matches the
// setup, whether each erg and the whole race are ready, what each erg shows while it is being
// prepared, and whether a piece may start. Read afresh on every call; the ready-check sheet
// redraws from them every 0.5 s.

#include "session/sessionstore.h"

#include "platform/clock.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool isLoaded(const ErgProgrammings &programming, const QUuid &id)
{
    const auto found = programming.constFind(id);
    return found != programming.cend() && found->state == ErgProgramming::State::acknowledged;
}

bool isPlaceholder(const Erg &erg)
{
    return erg.isPlaceholder.value_or(false);
}

bool hasEnabledPaceBoat(const QList<PaceErg> &paceBoats)
{
    return std::any_of(paceBoats.cbegin(), paceBoats.cend(), [](const PaceErg &p) { return p.enabled; });
}

} // namespace

bool SessionStore::receivesMetres(const Erg &erg, double now) const
{
    if (erg.isDemo)
        return true;
    if (!m_bluetooth.isConnected(erg.id))
        return false;
    const auto reading = m_bluetooth.metreReadings().constFind(erg.id);
    if (reading == m_bluetooth.metreReadings().cend())
        return false;
    // A reading stamped after `now` is as good as a fresh one.
    return now - reading->receivedAt < kFreshSeconds;
}

bool SessionStore::readinessMatchesSetup() const
{
    return m_checkedWorkout && *m_checkedWorkout == configuredWorkout() && m_checkedSelection == m_selected;
}

bool SessionStore::ergIsReady(const Erg &erg) const
{
    if (isPlaceholder(erg))
        return false;
    if (!receivesMetres(erg, m_clock.now()))
        return false;
    if (erg.isDemo || m_readinessOverrides.contains(erg.id))
        return true;
    // Loaded, and the monitor waits for the start of the programmed piece.
    const auto metrics = m_bluetooth.metrics().constFind(erg.id);
    return isLoaded(m_programming, erg.id) && metrics != m_bluetooth.metrics().cend()
        && metrics->workoutState == 0;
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
    const QList<Erg> ergs = readinessErgs();
    // A race of pace boats alone needs one of them enabled.
    if (ergs.isEmpty())
        return hasEnabledPaceBoat(m_saved.paceErgs);
    return std::all_of(ergs.cbegin(), ergs.cend(), [this](const Erg &erg) { return ergIsReady(erg); });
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
    if (ergs.isEmpty() && !hasEnabledPaceBoat(m_saved.paceErgs))
        return false;
    if (m_demoMode)
        return true;
    // The loaded path asks for no fresh reading and no matching setup; a hand override does.
    const bool matches = readinessMatchesSetup();
    return std::all_of(ergs.cbegin(), ergs.cend(), [&](const Erg &erg) {
        if (!m_bluetooth.isConnected(erg.id))
            return false;
        const auto metrics = m_bluetooth.metrics().constFind(erg.id);
        if (isLoaded(m_programming, erg.id) && metrics != m_bluetooth.metrics().cend()
            && metrics->workoutState == 0)
            return true;
        return matches && m_readinessOverrides.contains(erg.id) && receivesMetres(erg, m_clock.now());
    });
}
