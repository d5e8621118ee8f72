// How far the room has come towards the session's fundraising goal: the metres the run counts
// towards it and the money they earn.

#include "session/sessionrun.h"

#include "session/sessionresults.h"
#include "session/sessionstore.h"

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
