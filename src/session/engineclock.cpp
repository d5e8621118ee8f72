// The session clock: one repeating 0.1 s timer whose every firing is a tick that counts the
// warm-up or the start down, or moves a rowing piece on by the wall time since the last tick:
// each participant's monitor is sampled (or its demo erg simulated) into the piece's run.

#include "session/sessionstore.h"

#include "platform/clock.h"
#include "session/sessionpublishing.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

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
    const auto found = m_monitors->current().constFind(erg.id);
    if (found == m_monitors->current().cend())
        return;
    m_run->rowing().sample(erg.id, *found, now, m_run->elapsed());
}

void SessionStore::simulate(const Erg &erg, int index, double dt)
{
    const Metrics reading = m_run->rowing().simulate(erg.id, index, dt, m_run->elapsed(),
                                                     m_monitors->current().value(erg.id), m_clock.now());
    m_monitors->setSimulatedReading(erg.id, reading);
}

std::optional<double> SessionStore::workoutTimeRemaining() const
{
    if (sessionKind() != SessionKind::groupWorkout)
        return std::nullopt;
    const std::optional<std::int64_t> limit = m_run->rowingRun().workout().durationLimit();
    if (!limit)
        return std::nullopt;
    return std::max(double(*limit) - m_run->elapsed(), 0.0);
}

void SessionStore::tick(double now)
{
    if (m_warmup->tick(now))
        return;

    const double dt = now - m_lastTick;
    m_lastTick = now;
    SessionRun &piece = *m_run;
    RowingRun &run = piece.rowing();

    if (m_phase == Phase::countdown) {
        const double left = std::ceil(run.countdownEnd() - now);
        // ceil of a time just short of the end is 1; from the end on it is 0 or less.
        piece.setCountdown(left >= 1 ? int(left) : 0);
        if (piece.countdown() == 0) {
            piece.setShowGo(true);
            setPhase(Phase::rowing);
            if (!run.isDemo())
                run.rebaseline(m_bluetooth.metrics());
        }
        m_raceSounds->countdown(piece.countdown());
        return;
    }
    if (m_phase != Phase::rowing)
        return;

    if (piece.showGo() && now - run.countdownEnd() >= 1.0)
        piece.setShowGo(false);

    const bool demo = run.isDemo();
    const double speed = demo ? m_demoSpeed : 1.0;
    const double step = dt * speed;
    const double elapsedBefore = piece.elapsed();
    piece.setElapsed(piece.elapsed() + step);

    const bool groupWorkout = sessionKind() == SessionKind::groupWorkout;
    bool limitReached = false;
    if (groupWorkout) {
        const std::optional<double> remaining = workoutTimeRemaining();
        if (remaining && *remaining == 0) {
            limitReached = true;
            piece.setElapsed(double(*run.workout().durationLimit()));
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
        run.recordProgress(erg.id, piece.elapsed());
    }

    double statsStep = std::clamp(dt, 0.0, 1.0);
    if (std::isnan(statsStep))
        statsStep = 0;
    const bool statsMoved = piece.sampleLiveStats(now, speed * statsStep);
    const bool consistencyMoved = piece.sampleConsistency(now, statsStep * speed);
    if (piece.elapsed() != elapsedBefore || statsMoved || consistencyMoved)
        Q_EMIT piece.ticked();

    m_publishing->offerFrame(now);
    updateAnnouncements(now);

    if (limitReached) {
        run.finishEveryone(piece.elapsed());
        piece.finish(AfterFinish::nextWorkout);
        return;
    }
    if (run.participants().isEmpty()) {
        bool anyEnabled = false;
        bool allDone = true;
        const Workout &workout = run.workout();
        const bool distance = workout.unit == WorkUnit::metres;
        const double timed = double(workout.amount) * double(workout.repetitions)
            + double(workout.repetitions - 1) * double(workout.rest);
        for (const PaceErg &boat : std::as_const(m_saved.paceErgs)) {
            if (!boat.enabled)
                continue;
            anyEnabled = true;
            const bool reached = boat.metres(piece.elapsed(), workout) >= run.goal();
            const bool replayed = boat.recording && !boat.recording->isEmpty()
                && piece.elapsed() >= boat.recording->constLast().seconds;
            allDone = allDone && (reached || replayed);
        }
        if (anyEnabled && (distance ? allDone : piece.elapsed() >= timed))
            piece.finish(AfterFinish::nextWorkout);
        return;
    }
    if (run.everyoneFinished())
        piece.finish(AfterFinish::nextWorkout);
}
