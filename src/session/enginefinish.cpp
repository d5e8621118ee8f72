// Ending what runs: a piece becomes a result at the front of the history, a cancelled
// countdown leaves no trace, and the event's stage moves back or on.

#include "session/sessionstore.h"

#include "platform/clock.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

void SessionStore::finish(AfterFinish after)
{
    // A selected warm-up takes the finish for itself: the piece checks below are not reached and
    // `after` plays no part.
    if (m_warmup.selected()) {
        finishWarmup();
        return;
    }
    if (!isActive() && m_phase != Phase::paused)
        return;

    if (m_phase == Phase::countdown) {
        // A race that never started is not published as finished: the broadcast drops it, and
        // the service goes back to the setup at rest.
        m_broadcast->abandonRace();
        setShowGo(false);
        m_announcer->stop();
        stopSessionClock();
        m_raceSounds->stop();
        setPhase(Phase::ready);
        m_run.dropParticipants();
        setScratchedEntries({});
        syncBroadcast();
        return;
    }

    // Taken first, while the phase and the run still describe the rowed piece; the phase turns to
    // results only further down.
    captureBroadcast(FrameKind::final);
    setShowGo(false);
    m_announcer->stop();
    stopSessionClock();
    m_raceSounds->finish();

    SessionResult result = m_run.result(RowingRun::Finishing{
        .date = m_clock.now(),
        .elapsed = m_elapsed,
        .paceBoats = m_saved.paceErgs,
        .savedErgs = m_saved.ergs,
        .consistency = m_consistency,
        .teamName = [this](const std::optional<QUuid> &teamId) { return m_roster->teamName(teamId); },
    });

    // Only a piece that ends with the broadcast enabled is tied to its live event.
    if (m_broadcast->enabled()) {
        result.liveEventId = m_broadcast->eventId();
        result.liveServer = m_broadcast->server();
    }

    // The latest result gets its copy before the history edit below moves `result` away.
    setLatest(result);
    editSaved(SavedArea::results, [&](SavedState &s) {
        // The newest stands first, so trimming the tail drops the oldest: a full history takes the
        // new result and loses its last.
        s.history.prepend(std::move(result));
        if (s.history.size() > kHistoryLimit)
            s.history.resize(kHistoryLimit);
    });
    save();
    setPhase(Phase::results);
    setProgramming({});

    // The effective kind: a session that stores none is a group workout.
    if (sessionKind() == SessionKind::groupWorkout) {
        if (after == AfterFinish::nextWorkout) {
            prepareNextWorkout();
        } else {
            // The same workout stays set up and is only counted: an unset count is taken as 0, so
            // the first one gives 1.
            editSaved(SavedArea::setup, [](SavedState &s) { s.completedWorkoutCount = s.completedWorkoutCount.value_or(0) + 1; });
            save();
        }
    }
}

void SessionStore::returnCompetition(EventStage stage, RestartConfirmation confirmation)
{
    if (sessionKind() == SessionKind::groupWorkout || eventReadOnly() || m_certifyingResults
        || m_phase == Phase::programming)
        return;
    if (stage != EventStage::preEvent && stage != EventStage::warmUp)
        return;
    // A running or held piece is ended only with confirmation; without it the call changes
    // nothing.
    if (isActive() || m_phase == Phase::paused) {
        if (confirmation != RestartConfirmation::confirmed)
            return;
        // A countdown is dropped here, while a rowed piece goes into the history and stays there:
        // clearResults below takes away only the latest result.
        finish(AfterFinish::sameWorkout);
    }
    if (busy())
        return;
    clearResults();
    // clearResults returns early when there is no latest result, so the resets needed in either
    // case are made again here.
    invalidateWorkout();
    // Has to follow invalidateWorkout, which puts the stage back to preEvent.
    if (stage == EventStage::warmUp)
        enterWarmUp();
    save();
    syncBroadcast();
}

void SessionStore::invalidateWorkout()
{
    setPreparationStage(EventStage::preEvent);
    changeReadyCheck([](ReadyCheck &check) { check.clear(); });
    setScratchedEntries({});
    setConsistency({});
    setProgramming({});
    m_run.dropParticipantsAndTotals();
    setElapsed(0);
    setPhase(Phase::ready);
}

void SessionStore::finishWarmup()
{
    bool finished = false;
    // A false from w.finish() leaves both the clock and the broadcast as they are.
    changeWarmup([&](WarmupTimer &w) { finished = w.finish(); });
    if (!finished)
        return;
    stopSessionClock();
    syncBroadcast();
}

void SessionStore::enterWarmUp()
{
    if (eventReadOnly()) {
        setError(u"This event is read-only. Open Results or create a new event."_s);
        return;
    }
    if (busy())
        return;
    // Comes before the stage is set, since clearResults moves it to preEvent.
    if (m_phase == Phase::results)
        clearResults();
    setPreparationStage(EventStage::warmUp);
    setProgramming({});
    changeReadyCheck([](ReadyCheck &check) { check.clear(); });
    syncBroadcast();
}

void SessionStore::clearResults()
{
    if (busy() || m_certifyingResults || !m_latest)
        return;
    m_announcer->reset();
    m_raceSounds->stop();
    setLatest(std::nullopt);
    setConsistency({});
    setLiveStats({});
    m_run.clearResults();
    setScratchedEntries({});
    setProgramming({});
    setElapsed(0);
    setCountdown(0);
    setShowGo(false);
    // A demo starts again from empty readings; otherwise the display returns to what the monitors
    // show now.
    setCurrent(m_demoMode ? ErgReadings{} : m_bluetooth.metrics());
    setPhase(Phase::ready);
    setPreparationStage(EventStage::preEvent);
    changeReadyCheck([](ReadyCheck &check) { check.clear(); });
    syncBroadcast();
}
