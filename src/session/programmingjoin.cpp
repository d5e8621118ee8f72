// Joining a running piece late, and switching an erg in or out of the session's selection.

#include "session/sessionstore.h"

#include "session/uuidtext.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QCoro::Task<void> SessionStore::joinPiece(Erg erg)
{
    if (m_run.scratchedEntries().contains(u"erg:"_s + uuidText(erg.id))) {
        setError(u"This entry was scratched at the start. It can race in the next race."_s);
        co_return;
    }
    if (m_phase != Phase::rowing)
        co_return;
    // A second join of an erg whose monitor is still being loaded adds nothing.
    if (m_run.rows(erg.id) || m_joining.contains(erg.id))
        co_return;

    if (!erg.isDemo) {
        // The piece this join belongs to: a later piece starts at another instant.
        const double piece = m_run.sessionStart();
        const Workout workout = m_run.workout();
        const auto guard = m_tasks.guard();
        m_joining.insert(erg.id);

        Result<void> loaded = success;
        if (!monitorWaits(erg.id)) {
            loaded = co_await m_bluetooth.resetWorkout(erg.id);
            if (!guard)
                co_return;
        }
        if (loaded) {
            loaded = co_await m_bluetooth.program(workout, erg.id);
            if (!guard)
                co_return;
        }
        if (loaded) {
            loaded = co_await m_bluetooth.waitUntilReady(erg.id);
            if (!guard)
                co_return;
        }
        m_joining.remove(erg.id);
        if (!loaded) {
            setErgProgramming(erg.id, {ErgProgramming::State::failed, loaded.error()});
            co_return;
        }
        // A piece that ended or was paused meanwhile takes nobody in; the monitor keeps the piece.
        if (m_phase != Phase::rowing || m_run.sessionStart() != piece || m_run.rows(erg.id))
            co_return;
    }

    // Only what is rowed from now on counts.
    const auto reading = m_bluetooth.metrics().constFind(erg.id);
    m_run.join(erg, m_elapsed,
               reading != m_bluetooth.metrics().cend() ? std::optional<Metrics>(*reading) : std::nullopt);
    setErgProgramming(erg.id, ErgProgramming::State::acknowledged);
}

void SessionStore::joinRunningPiece(const QUuid &ergId)
{
    const QList<Erg> roster = m_roster->available();
    const auto erg = std::find_if(roster.cbegin(), roster.cend(), [&](const Erg &e) { return e.id == ergId; });
    if (erg != roster.cend())
        TaskScope::start(joinPiece(*erg));
}

void SessionStore::toggleParticipation(const QUuid &id)
{
    if (m_phase == Phase::programming)
        return;
    ErgIds selection = m_selected;
    if (!selection.remove(id))
        selection.insert(id);
    setSelected(selection);
    save();
    syncBroadcast();
}
