// Stand-ins until the engine's finishing and session clock land: the least of finish(),
// finishWarmup(), enterWarmUp(), clearResults(), invalidateWorkout() and the 0.1 s clock that
// the queue and the warm-up need. The engine's own versions replace this whole file.

#include "session/sessionstore.h"

#include "platform/clock.h"

#include <QMetaObject>
#include <QPointer>

using namespace Qt::StringLiterals;

// stand-in until the engine's finishing lands
void SessionStore::finish(bool advanceQueue)
{
    if (m_warmupRunning || m_warmupPaused) {
        finishWarmup();
        return;
    }
    if (!isActive() && m_phase != u"Paused"_s)
        return;
    captureBroadcast(true, false);
    setShowGo(false);
    m_announcer->stop();
    stopSessionClock();
    if (m_phase == u"Countdown"_s) {
        m_raceSounds->stop();
        setPhase(u"Ready"_s);
        m_participants.clear();
        setScratchedEntries({});
        return;
    }
    m_raceSounds->finish();
    SessionResult result;
    result.date = m_clock.now();
    result.workout = m_activeWorkout;
    result.isDemo = m_activeDemo;
    for (const Erg &erg : std::as_const(m_participants)) {
        ResultRow row;
        row.id = erg.id;
        row.name = erg.displayName();
        row.metres = m_totals.value(erg.id);
        row.seconds = m_workSeconds.value(erg.id);
        if (m_finishes.contains(erg.id))
            row.finishSeconds = m_finishes.value(erg.id);
        result.rows.append(row);
    }
    setLatest(result);
    editSaved([&](SavedState &s) {
        s.history.prepend(result);
        if (s.history.size() > 100)
            s.history.resize(100);
    });
    save();
    setPhase(u"Results"_s);
    setProgramming({});
    if (m_saved.sessionKind == SessionKind::groupWorkout) {
        if (advanceQueue) {
            prepareNextWorkout();
        } else {
            editSaved([](SavedState &s) { s.completedWorkoutCount = s.completedWorkoutCount.value_or(0) + 1; });
            save();
        }
    }
}

// stand-in until the engine's finishing lands
void SessionStore::finishWarmup()
{
    if (!m_warmupRunning && !m_warmupPaused)
        return;
    setWarmupRunning(false);
    setWarmupPaused(false);
    setWarmupCompleted(true);
    setWarmupRemaining(0);
    m_warmupDeadline.reset();
    stopSessionClock();
    syncBroadcast();
}

// stand-in until the engine's finishing lands
void SessionStore::enterWarmUp()
{
    if (eventReadOnly()) {
        setError(u"This event is read-only. Open Results or create a new event."_s);
        return;
    }
    if (busy())
        return;
    if (m_phase == u"Results"_s)
        clearResults();
    setPreparationStage(EventStage::warmUp);
    setProgramming({});
    setReadinessOverrides({});
    m_checkedWorkout.reset();
    syncBroadcast();
}

// stand-in until the engine's finishing lands
void SessionStore::clearResults()
{
    if (busy() || m_certifyingResults || !m_latest)
        return;
    m_announcer->reset();
    m_raceSounds->stop();
    setLatest(std::nullopt);
    setConsistency({});
    setLiveStats({});
    m_participants.clear();
    m_raceRoster.clear();
    setScratchedEntries({});
    setProgramming({});
    m_totals.clear();
    m_workSeconds.clear();
    m_rateTotals.clear();
    m_rateSamples.clear();
    m_previous.clear();
    m_finishes.clear();
    m_traces.clear();
    m_joinedAt.clear();
    m_endingSince.clear();
    setElapsed(0);
    setCountdown(0);
    setShowGo(false);
    setCurrent(m_demoMode ? ErgReadings{} : m_bluetooth.metrics());
    setPhase(u"Ready"_s);
    setPreparationStage(EventStage::preEvent);
    m_checkedWorkout.reset();
    setReadinessOverrides({});
    syncBroadcast();
}

// stand-in until the engine's finishing lands
void SessionStore::invalidateWorkout()
{
    setPreparationStage(EventStage::preEvent);
    m_checkedWorkout.reset();
    setReadinessOverrides({});
    setScratchedEntries({});
    setConsistency({});
    setProgramming({});
    m_participants.clear();
    m_totals.clear();
    setElapsed(0);
    setPhase(u"Ready"_s);
}

// stand-in until the engine's session clock lands
void SessionStore::startSessionClock()
{
    stopSessionClock();
    m_timer = m_clock.createTimer();
    const QPointer<SessionStore> self(this);
    // The firing only schedules the tick, so a tick never runs inside another operation.
    QObject::connect(m_timer.get(), &Timer::fired, this, [self] {
        QMetaObject::invokeMethod(
            self, [self] {
                if (self)
                    self->tick(self->m_clock.now());
            },
            Qt::QueuedConnection);
    });
    m_timer->start(0.1, true);
}

// stand-in until the engine's session clock lands
void SessionStore::stopSessionClock()
{
    if (m_timer)
        m_timer->stop();
    m_timer.reset();
}

// stand-in until the engine's session clock lands: only the warm-up is counted here.
void SessionStore::tick(double now)
{
    if (tickWarmup(now))
        return;
    m_lastTick = now;
}
