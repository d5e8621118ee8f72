// What the race announcer hears on every rowing tick: the live ergs and the enabled pace boats
// with their metres, until the first boat has rowed the whole distance of a distance piece.

#include "audio/raceannouncer.h"
#include "pm5/bluetoothstore.h"
#include "session/sessionmonitors.h"
#include "session/sessionrun.h"
#include "session/sessionstore.h"

using namespace Qt::StringLiterals;

void SessionRun::updateAnnouncements(double now)
{
    const RowingRun &run = m_rowing;
    const bool distance = run.workout().unit == WorkUnit::metres;
    if (distance) {
        const double goal = m_store.totalGoal(); // of the workout in effect
        for (const Erg &erg : run.participants()) {
            if (run.metres(erg.id) >= goal) {
                // The commentary is over for this piece once anyone has rowed it all.
                m_store.announcer().stop();
                return;
            }
        }
    }

    QList<AnnouncementBoat> boats;
    boats.reserve(run.participants().size() + m_store.saved().paceErgs.size());
    for (const Erg &erg : run.participants()) {
        if (run.finished(erg.id))
            continue;
        if (!run.isDemo()) {
            if (!m_store.bluetooth().isConnected(erg.id))
                continue;
            const auto reading = m_store.monitors()->current().constFind(erg.id);
            // A reading stamped after now (another clock's rounding) still counts as fresh.
            if (reading == m_store.monitors()->current().cend() || !reading->updatedAt
                || !(now - *reading->updatedAt < SessionMonitors::kFreshSeconds))
                continue;
        }
        boats.append(AnnouncementBoat{erg.id, erg.displayName(), run.metres(erg.id)});
    }

    const double goal = m_store.totalGoal();
    for (const PaceErg &boat : std::as_const(m_store.saved().paceErgs)) {
        if (!boat.enabled)
            continue;
        const double metres = boat.metres(m_elapsed, run.workout());
        if (distance && metres >= goal) {
            m_store.announcer().stop();
            return;
        }
        boats.append(AnnouncementBoat{boat.id, boat.name, metres});
    }

    m_store.announcer().update(boats, run.workout().name, now);
}
