// What the session rows towards: the fundraising goal the setup sets, and the store's edit of the
// workout's game settings. The metres and money the run counts towards the goal are the run's
// (sessionrunfundraising.cpp), the choice of a stroke seat the roster's (rosterstrokeseat.cpp).

#include "live/oarfestbroadcast.h"
#include "session/sessionstore.h"

#include "session/rosteredits.h"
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

void SessionStore::updateGameSettings(const Workout &workout)
{
    if (busy())
        return;
    setWorkout(workout);
    editSaved(SavedArea::setup, [&](SavedState &s) { RosterEdits::storeWorkout(s, workout); });
    m_run->invalidateWorkout();
    save();
}
