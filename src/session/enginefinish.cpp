// Ending what runs: a piece becomes a result at the front of the history, a cancelled
// countdown leaves no trace, and the event's stage moves back or on.

#include "session/sessionstore.h"

#include "platform/clock.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

std::optional<double> SessionStore::paceBoatFinish(const PaceErg &boat) const
{
    const double goal = totalGoal();
    if (!(boat.metres(m_elapsed, m_activeWorkout) >= goal))
        return std::nullopt;

    // The moment the boat's own distance rule first reached the goal, never after the piece.
    std::optional<double> reached;
    if (boat.recording && !boat.recording->isEmpty()) {
        const QList<ReplayPoint> &points = *boat.recording;
        if (points.constFirst().metres >= goal) {
            reached = 0.0; // held at its first point from the start
        } else {
            for (qsizetype i = 1; i < points.size(); ++i) {
                const ReplayPoint &b = points.at(i);
                if (!(b.metres >= goal))
                    continue;
                const ReplayPoint &a = points.at(i - 1);
                reached = b.seconds > a.seconds && b.metres > a.metres
                    ? a.seconds + (goal - a.metres) * (b.seconds - a.seconds) / (b.metres - a.metres)
                    : b.seconds;
                break;
            }
        }
    } else if (boat.pace > 0) {
        const double work = goal * boat.pace / 500.0; // seconds of rowing to the goal
        double rests = 0;
        if (!boat.recording && m_activeWorkout.amount > 0) {
            // Every repetition before the one in which the goal falls ends in a rest.
            const double before = std::max(std::ceil(goal / double(m_activeWorkout.amount)) - 1.0, 0.0);
            rests = before * std::max(double(m_activeWorkout.rest), 0.0);
        }
        reached = work + rests;
    }
    if (!reached || !std::isfinite(*reached))
        return m_elapsed;
    return std::clamp(*reached, 0.0, m_elapsed);
}

void SessionStore::finish(AfterFinish after)
{
    if (m_warmupRunning || m_warmupPaused) {
        finishWarmup();
        return;
    }
    if (!isActive() && m_phase != Phase::paused)
        return;

    if (m_phase == Phase::countdown) {
        // A race that never started is not published as finished: the service goes back to
        // the setup at rest.
        setShowGo(false);
        m_announcer->stop();
        stopSessionClock();
        m_raceSounds->stop();
        setPhase(Phase::ready);
        m_participants.clear();
        setScratchedEntries({});
        syncBroadcast();
        return;
    }

    captureBroadcast(FrameKind::final);
    setShowGo(false);
    m_announcer->stop();
    stopSessionClock();
    m_raceSounds->finish();

    SessionResult result;
    result.date = m_clock.now();
    result.workout = m_activeWorkout;
    result.isDemo = m_activeDemo;
    ErgIds rowed;

    for (const Erg &erg : std::as_const(m_participants)) {
        ResultRow row;
        row.id = erg.id;
        row.name = erg.displayName();
        row.teamName = teamName(erg.teamId);
        row.metres = m_totals.value(erg.id, 0.0);
        row.seconds = m_workSeconds.value(erg.id, 0.0);
        row.finishSeconds = finishTime(erg.id);
        row.averageRate = m_rateTotals.value(erg.id, 0.0) / double(std::max(1, m_rateSamples.value(erg.id, 1)));
        if (const auto trace = m_traces.constFind(erg.id); trace != m_traces.cend())
            row.trace = *trace;
        if (const auto score = m_consistency.constFind(erg.id); score != m_consistency.cend())
            row.consistency = *score;
        row.isStrokeSeat = m_activeWorkout.strokeSeat(erg) == erg.id;
        result.rows.append(std::move(row));
        rowed.insert(erg.id);
    }

    const bool distance = m_activeWorkout.unit == WorkUnit::metres;
    const double goal = totalGoal();
    const double timed = double(m_activeWorkout.amount) * double(m_activeWorkout.repetitions)
        + double(m_activeWorkout.repetitions - 1) * double(m_activeWorkout.rest);
    for (const PaceErg &boat : std::as_const(m_saved.paceErgs)) {
        if (!boat.enabled)
            continue;
        const double metres = boat.metres(m_elapsed, m_activeWorkout);
        ResultRow row;
        row.id = boat.id;
        row.name = boat.name;
        if (distance) {
            row.metres = std::min(metres, goal);
            // A boat that reached the distance before the piece ended finished then, not at the end.
            row.finishSeconds = paceBoatFinish(boat);
            row.seconds = row.finishSeconds.value_or(m_elapsed);
        } else {
            row.metres = metres;
            row.seconds = std::min(timed, m_elapsed);
            if (m_elapsed >= timed)
                row.finishSeconds = m_elapsed;
        }
        row.averageRate = double(boat.strokeRate.value_or(0));
        result.rows.append(std::move(row));
        rowed.insert(boat.id);
    }

    for (const Erg &rosterErg : std::as_const(m_raceRoster)) {
        if (rowed.contains(rosterErg.id))
            continue;
        const auto savedErg = std::find_if(m_saved.ergs.cbegin(), m_saved.ergs.cend(),
                                           [&](const Erg &e) { return e.id == rosterErg.id; });
        ResultRow row;
        row.id = rosterErg.id;
        row.name = (savedErg != m_saved.ergs.cend() ? *savedErg : rosterErg).displayName();
        row.teamName = teamName(rosterErg.teamId);
        const QString key = u"erg:"_s + rosterErg.id.toString(QUuid::WithoutBraces).toUpper();
        row.status = m_scratchedEntries.contains(key) ? u"Scratched"_s : u"Not started"_s;
        result.rows.append(std::move(row));
        rowed.insert(rosterErg.id);
    }

    if (m_broadcast->enabled()) {
        result.liveEventId = m_broadcast->eventId();
        result.liveServer = m_broadcast->server();
    }

    setLatest(result);
    editSaved([&](SavedState &s) {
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
            editSaved([](SavedState &s) { s.completedWorkoutCount = s.completedWorkoutCount.value_or(0) + 1; });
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
    if (isActive() || m_phase == Phase::paused) {
        if (confirmation != RestartConfirmation::confirmed)
            return;
        finish(AfterFinish::sameWorkout);
    }
    if (busy())
        return;
    clearResults();
    invalidateWorkout();
    if (stage == EventStage::warmUp)
        enterWarmUp();
    save();
    syncBroadcast();
}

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
    setPhase(Phase::ready);
}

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

void SessionStore::enterWarmUp()
{
    if (eventReadOnly()) {
        setError(u"This event is read-only. Open Results or create a new event."_s);
        return;
    }
    if (busy())
        return;
    if (m_phase == Phase::results)
        clearResults();
    setPreparationStage(EventStage::warmUp);
    setProgramming({});
    setReadinessOverrides({});
    m_checkedWorkout.reset();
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
    m_endingElapsed.clear();
    setElapsed(0);
    setCountdown(0);
    setShowGo(false);
    setCurrent(m_demoMode ? ErgReadings{} : m_bluetooth.metrics());
    setPhase(Phase::ready);
    setPreparationStage(EventStage::preEvent);
    m_checkedWorkout.reset();
    setReadinessOverrides({});
    syncBroadcast();
}
