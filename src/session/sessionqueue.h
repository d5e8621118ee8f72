#pragma once

#include "model/workout.h"
#include "session/workoutqueue.h"

#include <QList>
#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>
#include <optional>

class SessionControl;
class SessionStore;

// The group-workout queue of one session: the previous workouts, the current one and the
// queued ones, read, edited and moved through here. The sequence is part of the saved state the
// store owns and saves; moving through it (choosing a workout, previous, next, restart, the
// advance after a finished piece) also ends a piece or the warm-up, through the store's areas.
class SessionQueue final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A window's session store holds its queue.")

    Q_PROPERTY(int position READ position NOTIFY changed FINAL)
    Q_PROPERTY(bool complete READ complete NOTIFY changed FINAL)

public:
    static constexpr int kMostWorkouts = workoutqueue::kMostWorkouts;

    SessionQueue(const SessionStore &store, SessionControl &control);

    [[nodiscard]] int position() const;              // the number of previous workouts
    [[nodiscard]] bool complete() const;             // every workout of the sequence is rowed
    [[nodiscard]] QList<Workout> previous() const;
    [[nodiscard]] QList<Workout> ordered() const;    // the current workout, then the queue
    [[nodiscard]] QList<Workout> workouts() const;   // previous, current, then queued

    // Edits of what the caller showed; each applies only while the list still matches, and only
    // in a group workout that may be edited. The change is saved and sent.
    [[nodiscard]] bool replace(int at, const Workout &expected, const Workout &with);
    void append(const QList<Workout> &workouts);
    [[nodiscard]] bool move(int from, int to, const QList<Workout> &expected);
    void remove(int at, const QList<Workout> &expected);

    // --- Moving through the sequence (queue.cpp) -----------------------------------------------

    // A position in workouts(), or -1 for the warm-up. Ends a running piece and the warm-up.
    Q_INVOKABLE void selectSessionWorkout(int at);
    Q_INVOKABLE void previousWorkout();
    Q_INVOKABLE void nextWorkout();
    Q_INVOKABLE void restartWorkout();
    // After a finished piece: counts it and moves the next queued workout into place.
    void prepareNextWorkout();

Q_SIGNALS:
    // The sequence changed. Covers position(), complete(), previous(), ordered() and workouts().
    void changed();

private:
    // What the sequence looked like when changed() was last said, so that a store change that
    // leaves it alone is not passed on.
    struct Sequence
    {
        QList<Workout> workouts;
        int position = 0;
        bool complete = false;

        friend bool operator==(const Sequence &, const Sequence &) = default;
    };
    [[nodiscard]] Sequence sequence() const;
    void followStore();

    // Busy: an edit may change the queue but not the current place.
    [[nodiscard]] workoutqueue::Access queueAccess() const;
    // Writes what a sequence operation changed; a new current workout takes over the current
    // workout's name.
    void applyQueueChange(const workoutqueue::Change &change);
    // An edit of the queue: refused outside a group workout that may be edited; the change it
    // makes, if any, is written, saved and sent. False when nothing changed.
    bool editQueue(const std::function<std::optional<workoutqueue::Change>()> &edit);

    const SessionStore &m_store; // read through its getters
    SessionControl &m_control;   // what the area changes of what the store keeps
    Sequence m_shown;
};
