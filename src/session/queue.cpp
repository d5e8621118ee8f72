// The sequence of a group workout: the previous workouts, the current one and the queue, how
// the operator moves through it, how it advances after a finished piece, and the edits of the
// queue. The rules of the sequence are workoutqueue's; here they meet the rest of the session
// (the warm-up, a running piece, results), and the outcome is saved and published. The reads and
// the edits of the queue alone are SessionQueue's (sessionqueue.cpp).

#include "session/sessionstore.h"

#include "session/sessionpublishing.h"
#include "session/workoutqueue.h"

using namespace Qt::StringLiterals;

workoutqueue::Access SessionStore::queueAccess() const
{
    return busy() ? workoutqueue::Access::queueOnly : workoutqueue::Access::anyPlace;
}

void SessionStore::applyQueueChange(const workoutqueue::Change &change)
{
    if (change.completedWorkoutCount || change.workoutSequenceComplete || change.previousWorkouts
        || change.workoutQueue) {
        editSaved(SavedArea::setup, [&](SavedState &s) {
            if (change.completedWorkoutCount)
                s.completedWorkoutCount = change.completedWorkoutCount;
            if (change.workoutSequenceComplete)
                s.workoutSequenceComplete = change.workoutSequenceComplete;
            if (change.previousWorkouts)
                s.previousWorkouts = change.previousWorkouts;
            if (change.workoutQueue)
                s.workoutQueue = change.workoutQueue;
        });
    }
    if (change.current) {
        Workout current = *change.current;
        current.name = m_workout.name;
        setWorkout(current);
    }
    if (change.invalidatesWorkout)
        m_run->invalidateWorkout();
}

bool SessionStore::editQueue(const std::function<std::optional<workoutqueue::Change>()> &edit)
{
    if (sessionKind() != SessionKind::groupWorkout || m_binding->readOnly())
        return false;
    const auto change = edit();
    if (!change)
        return false;
    applyQueueChange(*change);
    save();
    publishing().sync();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Moving through the sequence

void SessionStore::selectSessionWorkout(int at)
{
    if (sessionKind() != SessionKind::groupWorkout || m_phase == Phase::programming || m_binding->readOnly())
        return;
    const QList<Workout> sequence = m_queue->workouts();
    if (at != -1 && (at < 0 || at >= sequence.size()))
        return;

    if (m_warmup->selected())
        finishWarmup();
    // The piece ends with its result; choosing decides where the sequence goes, not the finish.
    if (isActive() || m_phase == Phase::paused)
        m_run->finish(AfterFinish::sameWorkout);
    if (m_results->latest())
        clearResults();
    m_run->stopClock();
    m_raceSounds->stop();
    m_announcer->stop();

    const qsizetype i = at == -1 ? m_queue->position() : at;
    if (const auto change = workoutqueue::select(sequence, i))
        applyQueueChange(*change);

    if (at == -1)
        m_warmup->seek(0);
    else
        m_warmup->change([](WarmupTimer &w) { w.markCompleted(); });
    save();
    publishing().sync();
}

void SessionStore::previousWorkout()
{
    selectSessionWorkout(m_queue->position() - 1);
}

void SessionStore::nextWorkout()
{
    // From the warm-up, the next piece is the current workout itself.
    selectSessionWorkout(m_warmup->selected() ? m_queue->position() : m_queue->position() + 1);
}

void SessionStore::restartWorkout()
{
    selectSessionWorkout(m_warmup->selected() ? -1 : m_queue->position());
}

void SessionStore::prepareNextWorkout()
{
    if (sessionKind() != SessionKind::groupWorkout || m_phase != Phase::results)
        return;
    clearResults();
    applyQueueChange(workoutqueue::prepareNext(m_saved, m_workout));
    save();
    publishing().sync();
}
