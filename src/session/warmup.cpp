// The warm-up of a group workout as the session sees it: the timer is WarmupTimer's; here it
// meets the session's stage, the session clock, the ready check and the broadcast.

#include "session/sessionstore.h"

#include "platform/clock.h"

#include <cmath>

using namespace Qt::StringLiterals;

// Applies `change` to the timer and then emits one signal for each field that came out different.
// Changes to the timer made in the functions below go through here, so none of them has to know
// which fields it altered. A change that leaves the state as it was emits nothing.
void SessionStore::changeWarmup(const std::function<void(WarmupTimer &)> &change)
{
    // A copy, because state() gives a reference into the timer that `change` is about to alter.
    const WarmupTimer::State before = m_warmup.state();
    change(m_warmup);
    const WarmupTimer::State &after = m_warmup.state();
    if (after.remaining != before.remaining)
        Q_EMIT warmupRemainingChanged();
    if (after.running != before.running)
        Q_EMIT warmupRunningChanged();
    if (after.paused != before.paused)
        Q_EMIT warmupPausedChanged();
    if (after.completed != before.completed)
        Q_EMIT warmupCompletedChanged();
}

int SessionStore::warmupDuration() const
{
    return WarmupTimer::duration(m_saved);
}

void SessionStore::beginWarmupTimer(double now)
{
    if (sessionKind() != SessionKind::groupWorkout || busy() || eventReadOnly())
        return;
    setPreparationStage(EventStage::warmUp);
    changeWarmup([&](WarmupTimer &w) { w.begin(now, warmupDuration()); });
    startSessionClock();
}

bool SessionStore::tickWarmup(double now)
{
    // Kept outside the lambda so that the result survives it. When the deadline is reached,
    // observers hear of the 0 remaining before finishWarmup() runs.
    WarmupTimer::Tick tick = WarmupTimer::Tick::idle;
    changeWarmup([&](WarmupTimer &w) { tick = w.tick(now); });
    if (tick == WarmupTimer::Tick::ended)
        finishWarmup();
    return tick != WarmupTimer::Tick::idle;
}

void SessionStore::pauseWarmup()
{
    // With no warm-up running, pause() gives false and the session clock is left as it is.
    bool paused = false;
    changeWarmup([&](WarmupTimer &w) { paused = w.pause(); });
    if (paused)
        stopSessionClock();
}

void SessionStore::resumeWarmup(double now)
{
    if (eventReadOnly())
        return;
    bool resumed = false;
    changeWarmup([&](WarmupTimer &w) { resumed = w.resume(now); });
    if (resumed)
        startSessionClock();
}

void SessionStore::seekWarmup(double position)
{
    if (sessionKind() != SessionKind::groupWorkout || !std::isfinite(position) || eventReadOnly())
        return;
    if (isActive() || m_phase == Phase::paused || m_phase == Phase::programming)
        return;
    // Goes through pauseWarmup() although seek() also pauses, because only this one stops the
    // session clock.
    pauseWarmup();
    setPreparationStage(EventStage::warmUp);
    changeReadyCheck([](ReadyCheck &check) { check.clear(); });
    changeWarmup([&](WarmupTimer &w) { (void)w.seek(position, warmupDuration()); });
    syncBroadcast();
}

QCoro::Task<void> SessionStore::playWarmup()
{
    // A partly rowed warm-up goes on; one at its full length is prepared and started afresh.
    if (m_warmup.paused() && m_warmup.remaining() < warmupDuration()) {
        resumeWarmup(m_clock.now());
        co_return;
    }
    // A hold at the very start also comes here: of 300 seconds 300 remain, which is not less than
    // the duration, so the hold is dropped.
    changeWarmup([](WarmupTimer &w) { w.dropPause(); });
    co_await sendWarmup();
}

void SessionStore::playOrResumeWarmup()
{
    TaskScope::start(playWarmup());
}
