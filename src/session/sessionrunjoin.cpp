// Joining a running piece late, leaving it early, and switching an erg in or out of the
// session's selection.

#include "session/sessionrun.h"

#include "platform/clock.h"
#include "pm5/bluetoothstore.h"
#include "session/sessionmonitors.h"
#include "session/sessionpublishing.h"
#include "session/sessionroster.h"
#include "session/sessionstore.h"
#include "session/uuidtext.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QCoro::Task<void> SessionRun::joinPiece(Erg erg)
{
    if (m_rowing.scratchedEntries().contains(u"erg:"_s + uuidText(erg.id))) {
        m_control.setError(u"This entry was scratched at the start. It can race in the next race."_s);
        co_return;
    }
    if (m_store.phase() != Phase::rowing)
        co_return;
    // A second join of an erg whose monitor is still being loaded adds nothing.
    if (m_rowing.rows(erg.id) || m_joining.contains(erg.id))
        co_return;

    if (!erg.isDemo) {
        // The piece this join belongs to: a later piece starts at another instant.
        const double piece = m_rowing.sessionStart();
        const Workout workout = m_rowing.workout();
        const auto guard = m_control.tasks().guard();
        m_joining.insert(erg.id);

        Result<void> loaded = success;
        if (!m_store.monitors()->monitorWaits(erg.id)) {
            loaded = co_await m_store.bluetooth().resetWorkout(erg.id);
            if (!guard)
                co_return;
        }
        if (loaded) {
            loaded = co_await m_store.bluetooth().program(workout, erg.id);
            if (!guard)
                co_return;
        }
        if (loaded) {
            loaded = co_await m_store.bluetooth().waitUntilReady(erg.id);
            if (!guard)
                co_return;
        }
        m_joining.remove(erg.id);
        if (!loaded) {
            m_store.monitors()->setErgProgramming(erg.id, {ErgProgramming::State::failed, loaded.error()});
            co_return;
        }
        // A piece that ended or was paused meanwhile takes nobody in; the monitor keeps the piece.
        if (m_store.phase() != Phase::rowing || m_rowing.sessionStart() != piece || m_rowing.rows(erg.id))
            co_return;
    }

    // Only what is rowed from now on counts.
    const auto reading = m_store.bluetooth().metrics().constFind(erg.id);
    m_rowing.join(erg, m_elapsed, m_store.clock().now(),
                  reading != m_store.bluetooth().metrics().cend() ? std::optional<Metrics>(*reading) : std::nullopt);
    m_store.monitors()->setErgProgramming(erg.id, ErgProgramming::State::acknowledged);
}

void SessionRun::joinRunningPiece(const QUuid &ergId)
{
    const QList<Erg> roster = m_store.roster()->available();
    const auto erg = std::find_if(roster.cbegin(), roster.cend(), [&](const Erg &e) { return e.id == ergId; });
    if (erg != roster.cend())
        TaskScope::start(joinPiece(*erg));
}

void SessionRun::toggleParticipation(const QUuid &id)
{
    if (m_store.phase() == Phase::programming)
        return;
    ErgIds selection = m_store.selected();
    if (!selection.remove(id))
        selection.insert(id);
    m_control.setSelected(selection);
    m_control.save();
    m_store.publishing().sync();
}

void SessionRun::leavePiece(const QUuid &id)
{
    m_store.publishing().capture(FrameKind::forced);
    if (!m_store.isActive() || !m_rowing.leave(id, m_elapsed))
        return;
    if (m_rowing.everyoneFinished())
        finish(AfterFinish::nextWorkout);
}
