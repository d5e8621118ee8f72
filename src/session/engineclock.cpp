// The session clock: one repeating 0.1 s timer whose every firing is a tick that counts the
// warm-up or the start down, or moves a rowing piece on by the wall time since the last tick.

#include "session/sessionstore.h"

#include "platform/clock.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The broadcast takes one unforced frame a second; offering more only builds frames it drops.
constexpr double kFrameSpacing = 1.0;

} // namespace

void SessionStore::startSessionClock()
{
    stopSessionClock();
    m_timer = m_clock.createTimer();
    // The firing only queues the tick, so a tick never runs inside another operation of the
    // store; the connection ends with the store.
    QObject::connect(m_timer.get(), &Timer::fired, this, [this] { tick(m_clock.now()); }, Qt::QueuedConnection);
    m_timer->start(kClockPeriod, true);
}

void SessionStore::stopSessionClock()
{
    if (!m_timer)
        return;
    m_timer->stop();
    m_timer.reset();
}

std::optional<double> SessionStore::workoutTimeRemaining() const
{
    if (sessionKind() != SessionKind::groupWorkout)
        return std::nullopt;
    const std::optional<std::int64_t> limit = m_activeWorkout.durationLimit();
    if (!limit)
        return std::nullopt;
    return std::max(double(*limit) - m_elapsed, 0.0);
}

void SessionStore::tick(double now)
{
    if (tickWarmup(now))
        return;

    const double dt = now - m_lastTick;
    m_lastTick = now;

    if (m_phase == Phase::countdown) {
        const double left = std::ceil(m_countdownEnd - now);
        // ceil of a time just short of the end is 1; from the end on it is 0 or less.
        setCountdown(left >= 1 ? int(left) : 0);
        if (m_countdown == 0) {
            setShowGo(true);
            setPhase(Phase::rowing);
            if (!m_activeDemo)
                m_previous = m_bluetooth.metrics();
        }
        m_raceSounds->countdown(m_countdown);
        return;
    }
    if (m_phase != Phase::rowing)
        return;

    if (m_showGo && now - m_countdownEnd >= 1.0)
        setShowGo(false);

    const double speed = m_activeDemo ? m_demoSpeed : 1.0;
    const double step = dt * speed;
    setElapsed(m_elapsed + step);

    const bool groupWorkout = sessionKind() == SessionKind::groupWorkout;
    bool limitReached = false;
    if (groupWorkout) {
        const std::optional<double> remaining = workoutTimeRemaining();
        if (remaining && *remaining == 0) {
            limitReached = true;
            setElapsed(double(*m_activeWorkout.durationLimit()));
        }
    }

    const bool distance = m_activeWorkout.unit == WorkUnit::metres;
    const double goal = totalGoal();
    for (qsizetype index = 0; index < m_participants.size(); ++index) {
        const Erg &erg = m_participants.at(index);
        const QUuid &id = erg.id;
        if (m_finishes.contains(id))
            continue;
        if (m_activeDemo)
            simulate(erg, int(index), step);
        else
            sample(erg, now);

        if (distance) {
            const auto total = m_totals.find(id);
            if (total != m_totals.end() && *total >= goal) {
                *total = goal;
                if (!m_finishes.contains(id))
                    m_finishes.insert(id, m_elapsed);
            }
        }

        const double t = m_elapsed - m_joinedAt.value(id, 0.0);
        QList<ReplayPoint> &trace = m_traces[id];
        const bool due = trace.isEmpty() ? t >= 0 : t - trace.constLast().seconds >= 1.0;
        if (due || m_finishes.contains(id))
            trace.append(ReplayPoint{t, m_totals.value(id, 0.0)});
    }

    double statsStep = std::clamp(dt, 0.0, 1.0);
    if (std::isnan(statsStep))
        statsStep = 0;
    sampleLiveStats(now, speed * statsStep);
    sampleConsistency(now, statsStep * speed);

    // The broadcast sends at most one unforced frame a second; a frame it would drop is not built.
    if (!m_lastFrameOffer || !(now - *m_lastFrameOffer < kFrameSpacing)) {
        m_lastFrameOffer = now;
        captureBroadcast(FrameKind::regular);
    }
    updateAnnouncements(now);

    if (limitReached) {
        for (const Erg &erg : std::as_const(m_participants)) {
            if (!m_finishes.contains(erg.id))
                m_finishes.insert(erg.id, m_elapsed);
        }
        finish(AfterFinish::nextWorkout);
        return;
    }
    if (m_participants.isEmpty()) {
        bool anyEnabled = false;
        bool allDone = true;
        const double timed = double(m_activeWorkout.amount) * double(m_activeWorkout.repetitions)
            + double(m_activeWorkout.repetitions - 1) * double(m_activeWorkout.rest);
        for (const PaceErg &boat : std::as_const(m_saved.paceErgs)) {
            if (!boat.enabled)
                continue;
            anyEnabled = true;
            const bool reached = boat.metres(m_elapsed, m_activeWorkout)
                >= double(m_activeWorkout.amount) * double(m_activeWorkout.repetitions);
            const bool replayed = boat.recording && !boat.recording->isEmpty()
                && m_elapsed >= boat.recording->constLast().seconds;
            allDone = allDone && (reached || replayed);
        }
        if (anyEnabled && (distance ? allDone : m_elapsed >= timed))
            finish(AfterFinish::nextWorkout);
        return;
    }
    const bool everyoneFinished = std::all_of(m_participants.cbegin(), m_participants.cend(),
                                              [this](const Erg &erg) { return m_finishes.contains(erg.id); });
    if (everyoneFinished)
        finish(AfterFinish::nextWorkout);
}
