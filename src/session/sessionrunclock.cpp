// The session clock: one repeating 0.1 s timer whose every firing is a tick that counts the
// warm-up or the start down, or moves a rowing piece on by the wall time since the last tick:
// each participant's monitor is sampled (or its demo erg simulated) into the piece's run. The
// clock is the run's; what a tick reads and feeds besides the piece it reaches through the store.

#include "audio/racesounds.h"
#include "pm5/bluetoothstore.h"
#include "session/sessionrun.h"

#include "platform/clock.h"
#include "session/sessionmonitors.h"
#include "session/sessionpublishing.h"
#include "session/sessionstore.h"
#include "session/sessionwarmup.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

void SessionRun::startClock()
{
    stopClock();
    m_timer = m_store.clock().createTimer();
    // The firing only queues the tick, so a tick never runs inside another operation of the
    // store; the connection ends with the run, which the store owns.
    QObject::connect(m_timer.get(), &Timer::fired, this, [this] { tick(m_store.clock().now()); }, Qt::QueuedConnection);
    m_timer->start(kClockPeriod, true);
}

void SessionRun::stopClock()
{
    if (!m_timer)
        return;
    m_timer->stop();
    m_timer.reset();
}

void SessionRun::sample(const Erg &erg, double now)
{
    if (!m_store.bluetooth().isConnected(erg.id))
        return;
    const auto found = m_store.monitors()->current().constFind(erg.id);
    if (found == m_store.monitors()->current().cend())
        return;
    m_rowing.sample(erg.id, *found, now, m_elapsed);
}

void SessionRun::simulate(const Erg &erg, int index, double dt)
{
    const Metrics reading = m_rowing.simulate(erg.id, index, dt, m_elapsed,
                                              m_store.monitors()->current().value(erg.id), m_store.clock().now());
    m_store.monitors()->setSimulatedReading(erg.id, reading);
}

std::optional<double> SessionRun::workoutTimeRemaining() const
{
    if (m_store.sessionKind() != SessionKind::groupWorkout)
        return std::nullopt;
    const std::optional<std::int64_t> limit = m_rowing.workout().durationLimit();
    if (!limit)
        return std::nullopt;
    return std::max(double(*limit) - m_elapsed, 0.0);
}

void SessionRun::tick(double now)
{
    if (m_store.warmup()->tick(now))
        return;

    const double dt = now - m_lastTick;
    m_lastTick = now;
    RowingRun &run = m_rowing;

    if (m_store.phase() == Phase::countdown) {
        const double left = std::ceil(run.countdownEnd() - now);
        // ceil of a time just short of the end is 1; from the end on it is 0 or less.
        setCountdown(left >= 1 ? int(left) : 0);
        if (countdown() == 0) {
            setShowGo(true);
            if (!m_control.movePhase(Phase::rowing))
                return;
            if (!run.isDemo())
                run.rebaseline(m_store.bluetooth().metrics());
        }
        m_store.raceSounds().countdown(countdown());
        return;
    }
    if (m_store.phase() != Phase::rowing)
        return;

    if (showGo() && now - run.countdownEnd() >= 1.0)
        setShowGo(false);

    const bool demo = run.isDemo();
    const double speed = demo ? m_store.demoSpeed() : 1.0;
    const double step = dt * speed;
    const double elapsedBefore = elapsed();
    setElapsed(elapsed() + step);

    const bool groupWorkout = m_store.sessionKind() == SessionKind::groupWorkout;
    bool limitReached = false;
    if (groupWorkout) {
        const std::optional<double> remaining = workoutTimeRemaining();
        if (remaining && *remaining == 0) {
            limitReached = true;
            setElapsed(double(*run.workout().durationLimit()));
        }
    }

    // A copy: the participants stay put during a tick, and the run changes under the loop.
    const QList<Erg> participants = run.participants();
    for (qsizetype index = 0; index < participants.size(); ++index) {
        const Erg &erg = participants.at(index);
        if (run.finished(erg.id))
            continue;
        if (demo)
            simulate(erg, int(index), step);
        else
            sample(erg, now);
        run.recordProgress(erg.id, elapsed());
    }

    double statsStep = std::clamp(dt, 0.0, 1.0);
    if (std::isnan(statsStep))
        statsStep = 0;
    const bool statsMoved = sampleLiveStats(now, speed * statsStep);
    const bool consistencyMoved = sampleConsistency(now, statsStep * speed);
    if (elapsed() != elapsedBefore || statsMoved || consistencyMoved)
        Q_EMIT ticked();

    m_store.publishing().offerFrame(now);
    updateAnnouncements(now);

    if (limitReached) {
        run.finishEveryone(elapsed());
        finish(AfterFinish::nextWorkout);
        return;
    }
    if (run.participants().isEmpty()) {
        bool anyEnabled = false;
        bool allDone = true;
        const Workout &workout = run.workout();
        const bool distance = workout.unit == WorkUnit::metres;
        const double timed = double(workout.amount) * double(workout.repetitions)
            + double(workout.repetitions - 1) * double(workout.rest);
        for (const PaceErg &boat : std::as_const(m_store.saved().paceErgs)) {
            if (!boat.enabled)
                continue;
            anyEnabled = true;
            const bool reached = boat.metres(elapsed(), workout) >= run.goal();
            const bool replayed = boat.recording && !boat.recording->isEmpty()
                && elapsed() >= boat.recording->constLast().seconds;
            allDone = allDone && (reached || replayed);
        }
        if (anyEnabled && (distance ? allDone : elapsed() >= timed))
            finish(AfterFinish::nextWorkout);
        return;
    }
    if (run.everyoneFinished())
        finish(AfterFinish::nextWorkout);
}
