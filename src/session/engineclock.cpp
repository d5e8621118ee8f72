// The session clock: one repeating 0.1 s timer whose every firing is a tick that counts the
// warm-up or the start down, or moves a rowing piece on by the wall time since the last tick:
// each participant's monitor is sampled (or its demo erg simulated) into the piece's run.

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

void SessionStore::sample(const Erg &erg, double now)
{
    if (!m_bluetooth.isConnected(erg.id))
        return;
    const auto found = m_current.constFind(erg.id);
    if (found == m_current.cend())
        return;
    m_run.sample(erg.id, *found, now, m_elapsed);
}

void SessionStore::simulate(const Erg &erg, int index, double dt)
{
    m_currentMirrorsMonitors = false;
    const Metrics reading = m_run.simulate(erg.id, index, dt, m_elapsed, m_current.value(erg.id), m_clock.now());
    auto entry = m_current.find(erg.id);
    if (entry != m_current.end() && *entry == reading)
        return;
    m_current.insert(erg.id, reading);
    Q_EMIT monitorReported(erg.id);
}

std::optional<double> SessionStore::workoutTimeRemaining() const
{
    if (sessionKind() != SessionKind::groupWorkout)
        return std::nullopt;
    const std::optional<std::int64_t> limit = m_run.workout().durationLimit();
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
        const double left = std::ceil(m_run.countdownEnd() - now);
        // ceil of a time just short of the end is 1; from the end on it is 0 or less.
        setCountdown(left >= 1 ? int(left) : 0);
        if (m_countdown == 0) {
            setShowGo(true);
            setPhase(Phase::rowing);
            if (!m_run.isDemo())
                m_run.rebaseline(m_bluetooth.metrics());
        }
        m_raceSounds->countdown(m_countdown);
        return;
    }
    if (m_phase != Phase::rowing)
        return;

    if (m_showGo && now - m_run.countdownEnd() >= 1.0)
        setShowGo(false);

    const bool demo = m_run.isDemo();
    const double speed = demo ? m_demoSpeed : 1.0;
    const double step = dt * speed;
    const double elapsedBefore = m_elapsed;
    setElapsed(m_elapsed + step);

    const bool groupWorkout = sessionKind() == SessionKind::groupWorkout;
    bool limitReached = false;
    if (groupWorkout) {
        const std::optional<double> remaining = workoutTimeRemaining();
        if (remaining && *remaining == 0) {
            limitReached = true;
            setElapsed(double(*m_run.workout().durationLimit()));
        }
    }

    // A copy: the participants stay put during a tick, and the run changes under the loop.
    const QList<Erg> participants = m_run.participants();
    for (qsizetype index = 0; index < participants.size(); ++index) {
        const Erg &erg = participants.at(index);
        if (m_run.finished(erg.id))
            continue;
        if (demo)
            simulate(erg, int(index), step);
        else
            sample(erg, now);
        m_run.recordProgress(erg.id, m_elapsed);
    }

    double statsStep = std::clamp(dt, 0.0, 1.0);
    if (std::isnan(statsStep))
        statsStep = 0;
    const bool statsMoved = sampleLiveStats(now, speed * statsStep);
    const bool consistencyMoved = sampleConsistency(now, statsStep * speed);
    if (m_elapsed != elapsedBefore || statsMoved || consistencyMoved)
        Q_EMIT runTicked();

    // The broadcast sends at most one unforced frame a second; a frame it would drop is not built.
    if (!m_lastFrameOffer || !(now - *m_lastFrameOffer < kFrameSpacing)) {
        m_lastFrameOffer = now;
        captureBroadcast(FrameKind::regular);
    }
    updateAnnouncements(now);

    if (limitReached) {
        m_run.finishEveryone(m_elapsed);
        finish(AfterFinish::nextWorkout);
        return;
    }
    if (m_run.participants().isEmpty()) {
        bool anyEnabled = false;
        bool allDone = true;
        const Workout &workout = m_run.workout();
        const bool distance = workout.unit == WorkUnit::metres;
        const double timed = double(workout.amount) * double(workout.repetitions)
            + double(workout.repetitions - 1) * double(workout.rest);
        for (const PaceErg &boat : std::as_const(m_saved.paceErgs)) {
            if (!boat.enabled)
                continue;
            anyEnabled = true;
            const bool reached = boat.metres(m_elapsed, workout) >= m_run.goal();
            const bool replayed = boat.recording && !boat.recording->isEmpty()
                && m_elapsed >= boat.recording->constLast().seconds;
            allDone = allDone && (reached || replayed);
        }
        if (anyEnabled && (distance ? allDone : m_elapsed >= timed))
            finish(AfterFinish::nextWorkout);
        return;
    }
    if (m_run.everyoneFinished())
        finish(AfterFinish::nextWorkout);
}
