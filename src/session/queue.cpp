// The sequence of a group workout: the previous workouts, the current one and the queue, how
// the operator moves through it, how it advances after a finished piece, and the edits of the
// queue. The current workout's name belongs to the current place: whatever becomes current takes
// over the name of the workout it replaces. Edits carry what the caller showed and apply only
// while it still matches, so an edit made on a list that has moved on changes nothing.

#include "session/sessionstore.h"

#include "platform/clock.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QList<Workout> queueOf(const SavedState &saved)
{
    return saved.workoutQueue.value_or(QList<Workout>{});
}

QList<Workout> previousOf(const SavedState &saved)
{
    return saved.previousWorkouts.value_or(QList<Workout>{});
}

bool allValid(const QList<Workout> &workouts)
{
    return std::all_of(workouts.cbegin(), workouts.cend(), [](const Workout &w) { return w.isValid(); });
}

} // namespace

int SessionStore::workoutPosition() const
{
    return int(previousOf(m_saved).size());
}

QList<Workout> SessionStore::sessionWorkouts() const
{
    return previousOf(m_saved) + orderedWorkouts();
}

bool SessionStore::warmupSelected() const
{
    return m_warmupRunning || m_warmupPaused;
}

void SessionStore::placeSequence(QList<Workout> previous, Workout current, QList<Workout> queue)
{
    current.name = m_workout.name;
    editSaved([&](SavedState &s) {
        s.previousWorkouts = std::move(previous);
        s.workoutQueue = std::move(queue);
    });
    setWorkout(current);
}

// ---------------------------------------------------------------------------------------------
// Moving through the sequence

void SessionStore::selectSessionWorkout(int at)
{
    if (sessionKind() != SessionKind::groupWorkout || m_phase == Phase::programming || eventReadOnly())
        return;
    const QList<Workout> sequence = sessionWorkouts();
    if (at != -1 && (at < 0 || at >= sequence.size()))
        return;

    if (m_warmupRunning || m_warmupPaused)
        finishWarmup();
    // The piece ends with its result; choosing decides where the sequence goes, not the finish.
    if (isActive() || m_phase == Phase::paused)
        finish(AfterFinish::sameWorkout);
    if (m_latest)
        clearResults();
    stopSessionClock();
    m_raceSounds->stop();
    m_announcer->stop();

    const qsizetype i = at == -1 ? workoutPosition() : at;
    placeSequence(sequence.first(i), sequence.at(i), sequence.sliced(i + 1));
    editSaved([](SavedState &s) { s.workoutSequenceComplete = false; });
    invalidateWorkout();

    if (at == -1)
        seekWarmup(0);
    else
        setWarmupCompleted(true);
    save();
    syncBroadcast();
}

void SessionStore::previousWorkout()
{
    selectSessionWorkout(workoutPosition() - 1);
}

void SessionStore::nextWorkout()
{
    // From the warm-up, the next piece is the current workout itself.
    selectSessionWorkout(warmupSelected() ? workoutPosition() : workoutPosition() + 1);
}

void SessionStore::restartWorkout()
{
    selectSessionWorkout(warmupSelected() ? -1 : workoutPosition());
}

void SessionStore::prepareNextWorkout()
{
    if (sessionKind() != SessionKind::groupWorkout || m_phase != Phase::results)
        return;
    clearResults();
    QList<Workout> queue = queueOf(m_saved);
    editSaved([&](SavedState &s) {
        s.completedWorkoutCount = s.completedWorkoutCount.value_or(0) + 1;
        s.workoutSequenceComplete = queue.isEmpty();
    });
    if (!queue.isEmpty()) {
        QList<Workout> previous = previousOf(m_saved);
        previous.append(m_workout);
        const Workout next = queue.takeFirst();
        placeSequence(std::move(previous), next, std::move(queue));
    }
    save();
    syncBroadcast();
}

// ---------------------------------------------------------------------------------------------
// Editing the queue

bool SessionStore::replaceQueuedWorkout(int at, const Workout &expected, const Workout &with)
{
    if (sessionKind() != SessionKind::groupWorkout || eventReadOnly() || !with.isValid())
        return false;
    const QList<Workout> ordered = orderedWorkouts();
    if (at < 0 || at >= ordered.size() || ordered.at(at) != expected)
        return false;
    if (at >= 1) {
        // A queued workout may change while a piece or the warm-up runs.
        QList<Workout> queue = queueOf(m_saved);
        queue[at - 1] = with;
        editSaved([&](SavedState &s) { s.workoutQueue = std::move(queue); });
    } else {
        if (busy())
            return false;
        Workout current = with;
        current.name = m_workout.name;
        setWorkout(current);
        editSaved([](SavedState &s) { s.workoutSequenceComplete = false; });
        invalidateWorkout();
    }
    save();
    syncBroadcast();
    return true;
}

void SessionStore::appendWorkouts(const QList<Workout> &workouts)
{
    if (sessionKind() != SessionKind::groupWorkout || eventReadOnly())
        return;
    if (workouts.isEmpty() || !allValid(workouts))
        return;
    if (orderedWorkouts().size() + workouts.size() > kMostQueuedWorkouts)
        return;

    QList<Workout> queue = queueOf(m_saved);
    if (!m_saved.workoutSequenceComplete.value_or(false) || busy()) {
        queue.append(workouts);
        editSaved([&](SavedState &s) { s.workoutQueue = std::move(queue); });
    } else {
        // The completed workout moves behind; the first new one takes its place. Workouts queued
        // while the room was busy stay ahead of the new ones rather than being dropped.
        QList<Workout> previous = previousOf(m_saved);
        previous.append(m_workout);
        queue.append(workouts);
        const Workout next = queue.takeFirst();
        placeSequence(std::move(previous), next, std::move(queue));
        editSaved([](SavedState &s) { s.workoutSequenceComplete = false; });
        invalidateWorkout();
    }
    save();
    syncBroadcast();
}

bool SessionStore::moveQueuedWorkout(int from, int to, const QList<Workout> &expected)
{
    if (sessionKind() != SessionKind::groupWorkout || eventReadOnly() || orderedWorkouts() != expected)
        return false;
    if (from == to || from < 0 || to < 0 || from >= expected.size() || to >= expected.size())
        return false;
    // The current workout cannot change while something runs.
    if (busy() && (from == 0 || to == 0))
        return false;

    QList<Workout> moved = expected;
    moved.move(from, to);
    const Workout current = moved.takeFirst();
    placeSequence(previousOf(m_saved), current, std::move(moved));
    if (from == 0 || to == 0) {
        editSaved([](SavedState &s) { s.workoutSequenceComplete = false; });
        invalidateWorkout();
    }
    save();
    syncBroadcast();
    return true;
}

void SessionStore::removeQueuedWorkout(int at, const QList<Workout> &expected)
{
    if (sessionKind() != SessionKind::groupWorkout || eventReadOnly() || orderedWorkouts() != expected)
        return;
    // The current workout (index 0) cannot be removed.
    if (at < 1 || at >= expected.size())
        return;
    QList<Workout> queue = queueOf(m_saved);
    queue.removeAt(at - 1);
    editSaved([&](SavedState &s) { s.workoutQueue = std::move(queue); });
    save();
    syncBroadcast();
}

// ---------------------------------------------------------------------------------------------
// The ready check's hand override

void SessionStore::overrideWorkout(const QUuid &id, Toggle override)
{
    if (m_preparationStage != EventStage::readyCheck || busy() || !readinessMatchesSetup())
        return;
    const QList<Erg> ergs = readinessErgs();
    const auto erg = std::find_if(ergs.cbegin(), ergs.cend(), [&](const Erg &e) { return e.id == id; });
    if (erg == ergs.cend() || !receivesMetres(*erg, m_clock.now()))
        return;
    ErgIds overrides = m_readinessOverrides;
    if (override == Toggle::on)
        overrides.insert(id);
    else
        overrides.remove(id);
    setReadinessOverrides(overrides);
}
