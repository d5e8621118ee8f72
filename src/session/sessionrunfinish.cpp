// Ending what runs: a piece becomes a result at the front of the history, a cancelled
// countdown leaves no trace, and the event's stage moves back or on.

#include "audio/raceannouncer.h"
#include "audio/racesounds.h"
#include "live/oarfestbroadcast.h"
#include "session/sessionrun.h"

#include "platform/clock.h"
#include "session/sessionbinding.h"
#include "session/sessionmonitors.h"
#include "session/sessionpublishing.h"
#include "session/sessionqueue.h"
#include "session/sessionresults.h"
#include "session/sessionroster.h"
#include "session/sessionstore.h"
#include "session/sessionwarmup.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// Ends a piece according to the phase it is in, and takes an event back to an earlier stage by
// ending the piece first and then clearing what belonged to it. Warm-up, countdown and rowing or
// paused pieces each leave finish() by their own route, and only the last records a result.
// returnCompetition() relies on finish() for a running piece and on invalidateWorkout() for the
// reset. Phase moves can be refused, so the steps after each one run only when it succeeded.
void SessionRun::finish(AfterFinish after)
{
    if (m_store.warmup()->selected()) {
        m_store.warmup()->finishWarmup();
        return;
    }
    if (!m_store.isActive() && m_store.phase() != Phase::paused)
        return;

    if (m_store.phase() == Phase::countdown) {
        // A race that never started is not published as finished: the broadcast drops it, and
        // the service goes back to the setup at rest.
        m_store.broadcast().abandonRace();
        setShowGo(false);
        m_store.announcer().stop();
        stopClock();
        m_store.raceSounds().stop();
        // A refused move returns with the participants and scratched entries still in place, so
        // the phase and the entries it shows stay in step.
        if (!m_control.movePhase(Phase::ready))
            return;
        m_rowing.dropParticipants();
        setScratchedEntries({});
        m_store.publishing().sync();
        return;
    }

    // The last frame is captured while the phase, clock and rows still belong to the running
    // piece.
    m_store.publishing().capture(FrameKind::final);
    setShowGo(false);
    m_store.announcer().stop();
    stopClock();
    m_store.raceSounds().finish();

    // The result is built from m_elapsed and m_consistency, so it must come before anything that
    // resets them, such as invalidateWorkout() or the next start().
    SessionResult result = m_rowing.result(RowingRun::Finishing{
        .date = m_store.clock().now(),
        .elapsed = m_elapsed,
        .paceBoats = m_store.saved().paceErgs,
        .savedErgs = m_store.saved().ergs,
        .consistency = m_consistency,
        .teamName = [this](const std::optional<QUuid> &teamId) { return m_store.roster()->teamName(teamId); },
    });

    if (m_store.broadcast().enabled()) {
        result.liveEventId = m_store.broadcast().eventId();
        result.liveServer = m_store.broadcast().server();
    }

    // Recording and saving come before the phase move: if the move is refused, the result has
    // already been handed over.
    m_store.results()->record(std::move(result));
    m_control.save();
    if (!m_control.movePhase(Phase::results))
        return;
    m_store.monitors()->setProgramming({});

    // The effective kind: a session that stores none is a group workout.
    if (m_store.sessionKind() == SessionKind::groupWorkout) {
        if (after == AfterFinish::nextWorkout) {
            m_store.queue()->prepareNextWorkout();
        } else {
            // A session without a count starts from 0, so its first finished workout stores 1.
            m_control.editSaved(SavedArea::setup, [](SavedState &s) {
                s.completedWorkoutCount = s.completedWorkoutCount.value_or(0) + 1;
            });
            m_control.save();
        }
    }
}

// Moves an event back to before the start or to its warm-up; other stages are ignored. A running
// or paused piece is ended only with a confirmed restart, otherwise nothing changes.
void SessionRun::returnCompetition(EventStage stage, RestartConfirmation confirmation)
{
    if (m_store.sessionKind() == SessionKind::groupWorkout || m_store.binding()->readOnly()
        || m_store.results()->certifying() || m_store.phase() == Phase::programming)
        return;
    if (stage != EventStage::preEvent && stage != EventStage::warmUp)
        return;
    if (m_store.isActive() || m_store.phase() == Phase::paused) {
        if (confirmation != RestartConfirmation::confirmed)
            return;
        finish(AfterFinish::sameWorkout);
    }
    // Checked after finish(), which can return early and leave the phase where it was.
    if (m_store.busy())
        return;
    m_store.results()->clearResults();
    invalidateWorkout();
    // Warm-up is entered last because invalidateWorkout() sets the stage to preEvent.
    if (stage == EventStage::warmUp)
        m_store.warmup()->enterWarmUp();
    m_control.save();
    m_store.publishing().sync();
}

void SessionRun::invalidateWorkout()
{
    m_control.setPreparationStage(EventStage::preEvent);
    m_store.monitors()->changeReadyCheck([](ReadyCheck &check) { check.clear(); });
    setScratchedEntries({});
    setConsistency({});
    m_store.monitors()->setProgramming({});
    m_rowing.dropParticipantsAndTotals();
    setElapsed(0);
    (void)m_control.movePhase(Phase::ready);
}
