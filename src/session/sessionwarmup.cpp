// The warm-up of a group workout as its own area of the session: the timer is WarmupTimer's;
// here it meets the session's stage, the session clock, the ready check and the broadcast.

#include "session/sessionwarmup.h"

#include "platform/clock.h"
#include "session/sessionbinding.h"
#include "session/sessionmonitors.h"
#include "session/sessionpublishing.h"
#include "session/sessionresults.h"
#include "session/sessionrun.h"
#include "session/sessionstore.h"

#include <cmath>

using namespace Qt::StringLiterals;

SessionWarmup::SessionWarmup(const SessionStore &store, SessionControl &control)
    : m_store(store), m_control(control)
{
}

void SessionWarmup::change(const std::function<void(WarmupTimer &)> &edit)
{
    // The state is copied before the edit to have something to compare with. The signals go out
    // only after the whole edit, so a slot that reads one property finds the others up to date
    // too.
    const WarmupTimer::State before = m_timer.state();
    edit(m_timer);
    const WarmupTimer::State &after = m_timer.state();
    if (after.remaining != before.remaining)
        Q_EMIT remainingChanged();
    if (after.running != before.running)
        Q_EMIT runningChanged();
    if (after.paused != before.paused)
        Q_EMIT pausedChanged();
    if (after.completed != before.completed)
        Q_EMIT completedChanged();
}

int SessionWarmup::duration() const
{
    return WarmupTimer::duration(m_store.saved());
}

void SessionWarmup::begin(double now)
{
    if (m_store.sessionKind() != SessionKind::groupWorkout || m_store.busy() || m_store.binding()->readOnly())
        return;
    // The stage moves before the timer begins, so whoever hears the timer's signals already finds
    // the session in its warm-up stage. The clock starts last, once there is a begun warm-up for
    // it to count.
    m_control.setPreparationStage(EventStage::warmUp);
    change([&](WarmupTimer &w) { w.begin(now, duration()); });
    m_store.run()->startClock();
}

bool SessionWarmup::tick(double now)
{
    WarmupTimer::Tick tick = WarmupTimer::Tick::idle;
    change([&](WarmupTimer &w) { tick = w.tick(now); });
    // The end is handled after change() has returned, so the tick's own signals come before those
    // of finishing.
    if (tick == WarmupTimer::Tick::ended)
        finishWarmup();
    return tick != WarmupTimer::Tick::idle;
}

void SessionWarmup::pause()
{
    bool paused = false;
    change([&](WarmupTimer &w) { paused = w.pause(); });
    // The session clock belongs to the run, so it stops only when the timer really went into its
    // pause; otherwise this call leaves it alone.
    if (paused)
        m_store.run()->stopClock();
}

void SessionWarmup::resume(double now)
{
    if (m_store.binding()->readOnly())
        return;
    bool resumed = false;
    change([&](WarmupTimer &w) { resumed = w.resume(now); });
    if (resumed)
        m_store.run()->startClock();
}

void SessionWarmup::seek(double position)
{
    // NaN and infinite positions are turned away before they can reach the timer.
    if (m_store.sessionKind() != SessionKind::groupWorkout || !std::isfinite(position) || m_store.binding()->readOnly())
        return;
    if (m_store.isActive() || m_store.phase() == Phase::paused || m_store.phase() == Phase::programming)
        return;
    // Pausing first stops the clock of a running warm-up, so no tick counts on while the position
    // is moved.
    pause();
    m_control.setPreparationStage(EventStage::warmUp);
    m_store.monitors()->changeReadyCheck([](ReadyCheck &check) { check.clear(); });
    // The timer's answer is dropped: the stage, the cleared ready check and the broadcast follow
    // whatever it says.
    change([&](WarmupTimer &w) { (void)w.seek(position, duration()); });
    m_store.publishing().sync();
}

QCoro::Task<void> SessionWarmup::play()
{
    // A partly rowed warm-up goes on; one at its full length is prepared and started afresh.
    if (m_timer.paused() && m_timer.remaining() < duration()) {
        // With a duration of 300, a warm-up held at 120 remaining resumes here, while one held at
        // 300 goes on to the fresh start below.
        resume(m_store.clock().now());
        co_return;
    }
    change([](WarmupTimer &w) { w.dropPause(); });
    co_await m_store.monitors()->sendWarmup();
}

void SessionWarmup::playOrResume()
{
    TaskScope::start(play());
}

void SessionWarmup::enterWarmUp()
{
    if (m_store.binding()->readOnly()) {
        // A read-only event is refused with a sentence for the user; a busy session is refused
        // silently.
        m_control.setError(u"This event is read-only. Open Results or create a new event."_s);
        return;
    }
    if (m_store.busy())
        return;
    // Results are cleared first, so the warm-up stage is not set on top of a result still being
    // shown.
    if (m_store.phase() == Phase::results)
        m_store.results()->clearResults();
    m_control.setPreparationStage(EventStage::warmUp);
    m_store.monitors()->setProgramming({});
    m_store.monitors()->changeReadyCheck([](ReadyCheck &check) { check.clear(); });
    m_store.publishing().sync();
}

void SessionWarmup::finishWarmup()
{
    bool finished = false;
    change([&](WarmupTimer &w) { finished = w.finish(); });
    // Both tick() and the screens can end the warm-up; a call that finds nothing to finish neither
    // stops the clock nor publishes.
    if (!finished)
        return;
    m_store.run()->stopClock();
    m_store.publishing().sync();
}

void SessionWarmup::reset()
{
    // Only the timer changes here. The session clock and the broadcast are left to the caller.
    change([](WarmupTimer &w) { w.reset(); });
}

void SessionWarmup::markCompleted()
{
    change([](WarmupTimer &w) { w.markCompleted(); });
}
