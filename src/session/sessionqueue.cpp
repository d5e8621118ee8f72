// The group-workout queue as its own area of the session: reads of the sequence, the edits of
// the queue, and one change signal that follows the sequence alone. The rules are workoutqueue's;
// how an edit is written, saved and sent is in queue.cpp.

#include "session/sessionqueue.h"

#include "session/sessionstore.h"

SessionQueue::SessionQueue(const SessionStore &store, SessionControl &control)
    : m_store(store), m_control(control), m_shown(sequence())
{
    // The sequence is part of the setup: every change of it says setupChanged.
    connect(&m_store, &SessionStore::setupChanged, this, &SessionQueue::followStore);
}

int SessionQueue::position() const
{
    return workoutqueue::position(m_store.saved());
}

bool SessionQueue::complete() const
{
    return m_store.saved().workoutSequenceComplete.value_or(false);
}

QList<Workout> SessionQueue::previous() const
{
    return m_store.saved().previousWorkouts.value_or(QList<Workout>{});
}

QList<Workout> SessionQueue::ordered() const
{
    QList<Workout> workouts{m_store.workout()};
    if (m_store.saved().workoutQueue)
        workouts.append(*m_store.saved().workoutQueue);
    return workouts;
}

QList<Workout> SessionQueue::workouts() const
{
    return workoutqueue::sessionWorkouts(m_store.saved(), m_store.workout());
}

bool SessionQueue::replace(int at, const Workout &expected, const Workout &with)
{
    return editQueue([&] {
        return workoutqueue::replace(m_store.saved(), m_store.workout(), at, expected, with, queueAccess());
    });
}

void SessionQueue::append(const QList<Workout> &workouts)
{
    editQueue(
        [&] { return workoutqueue::append(m_store.saved(), m_store.workout(), workouts, queueAccess()); });
}

bool SessionQueue::move(int from, int to, const QList<Workout> &expected)
{
    return editQueue([&] {
        return workoutqueue::move(m_store.saved(), m_store.workout(), from, to, expected, queueAccess());
    });
}

void SessionQueue::remove(int at, const QList<Workout> &expected)
{
    editQueue([&] { return workoutqueue::remove(m_store.saved(), m_store.workout(), at, expected); });
}

SessionQueue::Sequence SessionQueue::sequence() const
{
    return {.workouts = workouts(), .position = position(), .complete = complete()};
}

void SessionQueue::followStore()
{
    Sequence now = sequence();
    if (now == m_shown)
        return;
    m_shown = std::move(now);
    Q_EMIT changed();
}
