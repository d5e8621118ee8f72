// The warm-up of a group workout: a countdown from a whole number of seconds that the session
// clock counts while it runs, and that can be paused, resumed and moved. Nothing here is saved:
// the warm-up state lives only as long as the window.

#include "session/sessionstore.h"

#include "platform/clock.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr int kDefaultWarmupSeconds = 300;

int wholeSeconds(std::int64_t seconds)
{
    return int(std::clamp<std::int64_t>(seconds, 1, std::numeric_limits<int>::max()));
}

} // namespace

int SessionStore::warmupDuration() const
{
    if (m_saved.warmupWorkout) {
        if (const auto limit = m_saved.warmupWorkout->durationLimit())
            return wholeSeconds(*limit);
    }
    if (m_saved.warmupTimeLimitSeconds)
        return wholeSeconds(*m_saved.warmupTimeLimitSeconds);
    return kDefaultWarmupSeconds;
}

void SessionStore::beginWarmupTimer(double now)
{
    if (sessionKind() != SessionKind::groupWorkout || busy() || eventReadOnly())
        return;
    setPreparationStage(EventStage::warmUp);
    setWarmupRemaining(warmupDuration());
    setWarmupCompleted(false);
    setWarmupPaused(false);
    setWarmupRunning(true);
    m_warmupDeadline = now + m_warmupRemaining;
    startSessionClock();
}

bool SessionStore::tickWarmup(double now)
{
    if (!m_warmupRunning || !m_warmupDeadline)
        return false;
    const double left = *m_warmupDeadline - now;
    // Also a deadline that is no number ends the warm-up rather than freezing it.
    setWarmupRemaining(left > 0 ? left : 0.0);
    if (m_warmupRemaining == 0)
        finishWarmup();
    return true;
}

void SessionStore::pauseWarmup()
{
    if (!m_warmupRunning)
        return;
    setWarmupRunning(false);
    setWarmupPaused(true);
    m_warmupDeadline.reset();
    stopSessionClock();
}

void SessionStore::resumeWarmup(double now)
{
    if (!m_warmupPaused || !(m_warmupRemaining > 0) || eventReadOnly())
        return;
    setWarmupPaused(false);
    setWarmupRunning(true);
    m_warmupDeadline = now + m_warmupRemaining;
    startSessionClock();
}

void SessionStore::seekWarmup(double position)
{
    if (sessionKind() != SessionKind::groupWorkout || !std::isfinite(position) || eventReadOnly())
        return;
    if (isActive() || m_phase == Phase::paused || m_phase == Phase::programming)
        return;
    pauseWarmup();
    setPreparationStage(EventStage::warmUp);
    m_checkedWorkout.reset();
    setReadinessOverrides({});
    const double duration = warmupDuration();
    setWarmupRemaining(duration - std::clamp(position, 0.0, duration));
    setWarmupCompleted(m_warmupRemaining == 0);
    setWarmupPaused(!m_warmupCompleted);
    syncBroadcast();
}

QCoro::Task<void> SessionStore::playWarmup()
{
    // A partly rowed warm-up goes on; one at its full length is prepared and started afresh.
    if (m_warmupPaused && m_warmupRemaining < warmupDuration()) {
        resumeWarmup(m_clock.now());
        co_return;
    }
    setWarmupPaused(false);
    co_await sendWarmup();
}
