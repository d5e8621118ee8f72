/*
 * Counts the warm-up down against a stored deadline instead of adding up ticks, so late or skipped
 * ticks cause no drift. Starting and resuming set the deadline to `now` plus the time left, and
 * tick() works the time left out from it. While paused there is no deadline and `remaining` alone
 * carries the time over. A tick that reaches the end leaves the timer running, so ticks go on
 * reporting the end until finish() is called.
 */
#include "session/warmuptimer.h"

#include "model/savedstate.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Clamps before narrowing: 0 becomes 1, and a value beyond int stops at its maximum instead of
// wrapping.
int wholeSeconds(std::int64_t seconds)
{
    return int(std::clamp<std::int64_t>(seconds, 1, std::numeric_limits<int>::max()));
}

} // namespace

int WarmupTimer::duration(const SavedState &saved)
{
    // A warm-up workout without a duration limit falls through to the saved time limit.
    if (saved.warmupWorkout) {
        if (const auto limit = saved.warmupWorkout->durationLimit())
            return wholeSeconds(*limit);
    }
    if (saved.warmupTimeLimitSeconds)
        return wholeSeconds(*saved.warmupTimeLimitSeconds);
    return kDefaultSeconds;
}

void WarmupTimer::begin(double now, int duration)
{
    m_state = State{.remaining = double(duration), .running = true, .paused = false, .completed = false};
    m_deadline = now + m_state.remaining;
}

bool WarmupTimer::pause()
{
    if (!m_state.running)
        return false;
    m_state.running = false;
    m_state.paused = true;
    m_deadline.reset();
    return true;
}

bool WarmupTimer::resume(double now)
{
    if (!m_state.paused || !(m_state.remaining > 0))
        return false;
    m_state.paused = false;
    m_state.running = true;
    m_deadline = now + m_state.remaining;
    return true;
}

bool WarmupTimer::seek(double position, int duration)
{
    // Tested before pausing, so a refused position leaves a running warm-up running.
    if (!std::isfinite(position))
        return false;
    (void)pause();
    const double length = duration;
    // Of 300 seconds, position 120 leaves 180 and pauses; position 400 is clamped to 300, leaves 0
    // and completes.
    m_state.remaining = length - std::clamp(position, 0.0, length);
    m_state.completed = m_state.remaining == 0;
    m_state.paused = !m_state.completed;
    return true;
}

WarmupTimer::Tick WarmupTimer::tick(double now)
{
    if (!m_state.running || !m_deadline)
        return Tick::idle;
    const double left = *m_deadline - now;
    // Also a deadline that is no number ends the warm-up rather than freezing it.
    m_state.remaining = left > 0 ? left : 0.0;
    return m_state.remaining == 0 ? Tick::ended : Tick::counting;
}

void WarmupTimer::dropPause()
{
    m_state.paused = false;
}

bool WarmupTimer::finish()
{
    if (!selected())
        return false;
    m_state = State{.remaining = 0, .running = false, .paused = false, .completed = true};
    m_deadline.reset();
    return true;
}

void WarmupTimer::markCompleted()
{
    m_state.completed = true;
}

void WarmupTimer::reset()
{
    m_state = State{};
    m_deadline.reset();
}
