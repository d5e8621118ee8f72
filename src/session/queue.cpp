// Moving through a group workout's sequence: how the operator chooses a workout, how it
// advances after a finished piece, and how an edit of the queue is written. The rules of the
// sequence are workoutqueue's; here they meet the rest of the session (the warm-up, a running
// piece, results), and the outcome is saved and published. The reads and the edits themselves
// are in sessionqueue.cpp.

#include "session/sessionqueue.h"

#include "audio/raceannouncer.h"
#include "audio/racesounds.h"
#include "session/sessionbinding.h"
#include "session/sessionpublishing.h"
#include "session/sessionresults.h"
#include "session/sessionrun.h"
#include "session/sessionstore.h"
#include "session/sessionwarmup.h"

using namespace Qt::StringLiterals;

workoutqueue::Access SessionQueue::queueAccess() const
{
    return m_store.busy() ? workoutqueue::Access::queueOnly : workoutqueue::Access::anyPlace;
}

void SessionQueue::applyQueueChange(const workoutqueue::Change &change)
{
    if (change.completedWorkoutCount || change.workoutSequenceComplete || change.previousWorkouts
        || change.workoutQueue) {
        m_control.editSaved(SavedArea::setup, [&](SavedState &s) {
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
        current.name = m_store.workout().name;
        m_control.setWorkout(current);
    }
    if (change.invalidatesWorkout)
        m_store.run()->invalidateWorkout();
}

bool SessionQueue::editQueue(const std::function<std::optional<workoutqueue::Change>()> &edit)
{
    if (m_store.sessionKind() != SessionKind::groupWorkout || m_store.binding()->readOnly())
        return false;
    const auto change = edit();
    if (!change)
        return false;
    applyQueueChange(*change);
    m_control.save();
    m_store.publishing().sync();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Moving through the sequence

void SessionQueue::selectSessionWorkout(int at)
{
    if (m_store.sessionKind() != SessionKind::groupWorkout || m_store.phase() == Phase::programming
        || m_store.binding()->readOnly())
        return;
    const QList<Workout> sequence = workouts();
    if (at != -1 && (at < 0 || at >= sequence.size()))
        return;

    SessionWarmup &warmup = *m_store.warmup();
    if (warmup.selected())
        warmup.finishWarmup();
    // The piece ends with its result; choosing decides where the sequence goes, not the finish.
    if (m_store.isActive() || m_store.phase() == Phase::paused)
        m_store.run()->finish(AfterFinish::sameWorkout);
    if (m_store.results()->latest())
        m_store.results()->clearResults();
    m_store.run()->stopClock();
    m_store.raceSounds().stop();
    m_store.announcer().stop();

    const qsizetype i = at == -1 ? position() : at;
    if (const auto change = workoutqueue::select(sequence, i))
        applyQueueChange(*change);

    if (at == -1)
        warmup.seek(0);
    else
        warmup.markCompleted();
    m_control.save();
    m_store.publishing().sync();
}

void SessionQueue::previousWorkout()
{
    selectSessionWorkout(position() - 1);
}

void SessionQueue::nextWorkout()
{
    // From the warm-up, the next piece is the current workout itself.
    selectSessionWorkout(m_store.warmup()->selected() ? position() : position() + 1);
}

void SessionQueue::restartWorkout()
{
    selectSessionWorkout(m_store.warmup()->selected() ? -1 : position());
}

void SessionQueue::prepareNextWorkout()
{
    if (m_store.sessionKind() != SessionKind::groupWorkout || m_store.phase() != Phase::results)
        return;
    m_store.results()->clearResults();
    applyQueueChange(workoutqueue::prepareNext(m_store.saved(), m_store.workout()));
    m_control.save();
    m_store.publishing().sync();
}
