// What the session rows towards and how far the room has come: the fundraising goal the setup
// sets, and the metres and money the run counts towards it; and the two edits of the workout's
// game settings, the store's and the roster's choice of stroke seat.

#include "session/sessionstore.h"

#include "session/rosteredits.h"
#include "session/sessionroster.h"
#include "session/sessionrun.h"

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

double SessionRun::fundraisingMetres() const
{
    if (m_store.phase() == Phase::results) {
        const std::optional<SessionResult> &latest = m_store.results()->latest();
        if (!latest)
            return 0;
        double sum = 0;
        for (const ResultRow &row : latest->rows)
            sum += row.metres;
        return sum;
    }
    if (m_store.isActive() || m_store.phase() == Phase::paused) {
        // Pace boats count towards the fundraiser while the piece runs.
        double sum = totalMetres();
        for (const PaceErg &pace : m_rowing.paceBoats())
            sum += pace.metres(m_elapsed, m_rowing.workout());
        return sum;
    }
    return 0;
}

double SessionRun::fundraisingEarned() const
{
    const std::optional<Fundraising> &fundraising = m_store.saved().fundraising;
    if (!fundraising)
        return 0;
    return fundraising->earned(fundraisingMetres(), m_store.fundraisingGoal());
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

void SessionRoster::makeStrokeSeat(const Erg &erg)
{
    if (m_store.busy())
        return;
    const QList<Erg> roster = available();
    if (std::none_of(roster.cbegin(), roster.cend(), [&](const Erg &e) { return e.id == erg.id; }))
        return;

    // The stroke seat always takes part.
    ErgIds selected = m_store.selected();
    selected.insert(erg.id);
    m_store.setSelected(selected);

    m_store.updateGameSettings(RosterEdits::withStrokeSeat(m_store.configuredWorkout(), erg));
}
