// What the session rows towards and how far the room has come: the fundraising goal, the metres
// and money that count for it, the metres of the piece and of each erg; and the two edits of the
// workout's game settings.

#include "session/sessionstore.h"

#include "session/rosteredits.h"

#include <algorithm>

using namespace Qt::StringLiterals;

double SessionStore::fundraisingGoal() const
{
    if (m_saved.fundraising && m_saved.fundraising->goalMetres > 0)
        return m_saved.fundraising->goalMetres;
    const auto &settings = m_broadcast->eventSettings();
    if (m_broadcast->enabled() && settings)
        return settings->goal;
    const Workout workout = sessionWorkout();
    if (workout.unit != WorkUnit::metres)
        return 0;
    const auto boats = std::count_if(m_saved.paceErgs.cbegin(), m_saved.paceErgs.cend(),
                                     [](const PaceErg &p) { return p.enabled; });
    // Every entry and every pace boat rows the whole piece.
    return totalGoal() * double(startEntryConnections().size() + boats);
}

double SessionStore::fundraisingMetres() const
{
    if (m_phase == Phase::results) {
        const std::optional<SessionResult> &latest = m_results->latest();
        if (!latest)
            return 0;
        double sum = 0;
        for (const ResultRow &row : latest->rows)
            sum += row.metres;
        return sum;
    }
    if (isActive() || m_phase == Phase::paused) {
        // Pace boats count towards the fundraiser while the piece runs.
        double sum = totalMetres();
        for (const PaceErg &pace : m_run->rowingRun().paceBoats())
            sum += pace.metres(m_run->elapsed(), m_run->rowingRun().workout());
        return sum;
    }
    return 0;
}

double SessionStore::totalMetres() const
{
    return m_run->rowingRun().totalMetres();
}

double SessionStore::fundraisingEarned() const
{
    if (!m_saved.fundraising)
        return 0;
    return m_saved.fundraising->earned(fundraisingMetres(), fundraisingGoal());
}

double SessionStore::metres(const QUuid &ergId) const
{
    return m_run->rowingRun().metres(ergId);
}

void SessionStore::updateGameSettings(const Workout &workout)
{
    if (busy())
        return;
    setWorkout(workout);
    editSaved(SavedArea::setup, [&](SavedState &s) { RosterEdits::storeWorkout(s, workout); });
    m_run->invalidateWorkout();
    save();
}

void SessionStore::makeStrokeSeat(const Erg &erg)
{
    if (busy())
        return;
    const QList<Erg> roster = m_roster->available();
    if (std::none_of(roster.cbegin(), roster.cend(), [&](const Erg &e) { return e.id == erg.id; }))
        return;

    // The stroke seat always takes part.
    ErgIds selected = m_selected;
    selected.insert(erg.id);
    setSelected(selected);

    updateGameSettings(RosterEdits::withStrokeSeat(configuredWorkout(), erg));
}
