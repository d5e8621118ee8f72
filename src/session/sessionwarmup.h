#pragma once

#include "session/warmuptimer.h"

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

#include <QCoroTask>

#include <functional>

class SessionControl;
class SessionStore;

// The warm-up of a group workout as the screens follow it: its time left and whether it runs, is
// held or is done, and the verbs that begin, hold, resume, move and play it. The timer is the
// plain WarmupTimer it holds; here it meets the session's stage, the run's session clock, the
// ready check and the broadcast, and the verbs that enter and end the warm-up stage reach them
// through the store.
class SessionWarmup final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A window's session store holds its warm-up.")

    Q_PROPERTY(double remaining READ remaining NOTIFY remainingChanged FINAL)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged FINAL)
    Q_PROPERTY(bool paused READ paused NOTIFY pausedChanged FINAL)
    Q_PROPERTY(bool completed READ completed NOTIFY completedChanged FINAL)

public:
    SessionWarmup(const SessionStore &store, SessionControl &control);

    [[nodiscard]] double remaining() const { return m_timer.remaining(); } // seconds
    [[nodiscard]] bool running() const { return m_timer.running(); }
    [[nodiscard]] bool paused() const { return m_timer.paused(); }
    [[nodiscard]] bool completed() const { return m_timer.completed(); }
    // Running or paused: the warm-up, not a workout, is the selected place of the sequence.
    [[nodiscard]] bool selected() const { return m_timer.selected(); }

    // Whole seconds, at least 1: the warm-up workout's duration limit, else the saved time
    // limit, else 300.
    [[nodiscard]] int duration() const;
    void begin(double now);
    Q_INVOKABLE void pause();
    void resume(double now);
    Q_INVOKABLE void seek(double position); // seconds from the warm-up's start
    [[nodiscard]] QCoro::Task<void> play();
    Q_INVOKABLE void playOrResume(); // starts play() and returns at once
    // The warm-up's share of a session clock tick; true when it counted the warm-up, and the
    // tick ends there.
    bool tick(double now);
    // Moves the session to the warm-up stage, out of the results phase, with a fresh ready check.
    Q_INVOKABLE void enterWarmUp();
    // Ends a running or held warm-up and stops the session clock.
    Q_INVOKABLE void finishWarmup();
    // A new setup resets the warm-up; choosing a workout of the queue marks it done.
    void reset();
    void markCompleted();

Q_SIGNALS:
    void remainingChanged();
    void runningChanged();
    void pausedChanged();
    void completedChanged();

private:
    // The one way the warm-up changes: each of its signals follows a real change of its value.
    void change(const std::function<void(WarmupTimer &)> &edit);

    const SessionStore &m_store; // read through its getters
    SessionControl &m_control;   // what the area changes of what the store keeps
    WarmupTimer m_timer;
};
