// The derived views of the session: which ergs are in play, which workout is in effect and how
// the entries stand for the start. Each is computed afresh on every read; the roster's own reads
// are the roster's.

#include "session/sessionmonitors.h"
#include "session/sessionroster.h"
#include "session/sessionrun.h"
#include "session/sessionstore.h"

#include "session/uuidtext.h"

using namespace Qt::StringLiterals;

namespace {

bool isPlaceholder(const Erg &erg)
{
    // An erg whose flag was never set counts as a real erg.
    return erg.isPlaceholder.value_or(false);
}

} // namespace

QList<Erg> SessionStore::readinessErgs() const
{
    QList<Erg> ergs;
    for (const Erg &erg : m_saved.ergs) {
        // Demo and real ergs never mix here: an erg of the other kind is left out even while its
        // id is still selected. Connection plays no part, so an unconnected erg stays in the list.
        if (erg.isDemo == m_demoMode && m_selected.contains(erg.id))
            ergs.append(erg);
    }
    return ergs;
}

QList<Erg> SessionStore::entries() const
{
    // Once the run has participants they are the entries, so a later change of selection no longer
    // alters them.
    return m_run->rowingRun().participants().isEmpty() ? readinessErgs() : m_run->rowingRun().participants();
}

Workout SessionStore::configuredWorkout() const
{
    return m_workout.assigningDefaultStrokeSeats(readinessErgs(), m_saved.paceErgs);
}

Workout SessionStore::sessionWorkout() const
{
    // A piece under way or paused answers with the run's own workout, so editing the setup does
    // not move its goal.
    if (isActive() || phase() == Phase::paused)
        return m_run->rowingRun().workout();
    return configuredWorkout();
}

double SessionStore::totalGoal() const
{
    const Workout workout = sessionWorkout();
    // Both factors become double before the multiplication: an amount of 500 with 8 repetitions
    // gives 4000.
    return double(workout.amount) * double(workout.repetitions);
}

QList<Erg> SessionStore::chosenErgs() const
{
    QList<Erg> ergs;
    for (const Erg &erg : m_roster->available()) {
        if (!isPlaceholder(erg) && m_selected.contains(erg.id) && m_monitors->isConnected(erg))
            ergs.append(erg);
    }
    return ergs;
}

QList<EntryConnection> SessionStore::startEntryConnections() const
{
    const QList<Erg> ergs = m_roster->available();
    QList<EntryConnection> rows;
    for (const Crew &crew : m_roster->raceTeams()) {
        int members = 0;
        int connected = 0;
        for (const Erg &erg : ergs) {
            // An erg without a crew fails the first test, since an empty teamId equals no crew's
            // id.
            if (erg.teamId != crew.id || !m_selected.contains(erg.id) || isPlaceholder(erg))
                continue;
            ++members;
            if (m_monitors->isConnected(erg))
                ++connected;
        }
        // A crew with four selected ergs, three of them connected, reads 3 of 4; one with no
        // selected ergs reads 0 of 1, so it never looks complete.
        rows.append({u"team:"_s + uuidText(crew.id), crew.displayName(), connected, std::max(members, 1)});
    }
    for (const Erg &erg : ergs) {
        if (!m_selected.contains(erg.id) || erg.teamId)
            continue;
        // Unlike in a crew's count, a selected placeholder keeps its row here, as 0 of 1.
        const int connected = !isPlaceholder(erg) && m_monitors->isConnected(erg) ? 1 : 0;
        rows.append({u"erg:"_s + uuidText(erg.id), erg.displayName(), connected, 1});
    }
    return rows;
}
