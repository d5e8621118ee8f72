#pragma once

#include "sessiontesting.h"

#include "session/sessionmonitors.h"
#include "support/drive.h"

#include "platform/clock.h"

#include <QCoreApplication>

#include <algorithm>
#include <vector>

// Sessions whose monitors are programmed through the simulated room. The coroutine chains of a
// run resume from posted events, so time moves in small steps with every event delivered after
// each step.
class ProgrammingTest : public SessionTest
{
protected:
    std::unique_ptr<SessionStore> store;
    int idleTimers = 0; // the timers that ran when the store was opened

    void TearDown() override
    {
        store.reset();
        drain();
    }

    // Delivers everything the room and the event loop hold, several rounds deep.
    void drain()
    {
        for (int round = 0; round < 8; ++round) {
            room.settle();
            QCoreApplication::sendPostedEvents();
        }
    }

    // Moves the clock on by `seconds` in steps of 0.05 s, delivering events after each step.
    void run(double seconds)
    {
        drain();
        runClockFor(clock, seconds, 0.05, [this] { drain(); });
    }

    // Runs until `done` holds, for at most `limit` seconds of the manual clock.
    bool runUntil(const std::function<bool()> &done, double limit = 60)
    {
        drain();
        return runClockUntil(clock, done, 0.05, limit, [this] { drain(); });
    }

    // Makes the store of a session of this kind whose roster is these ergs, all selected.
    void open(SessionKind kind, const QList<Erg> &ergs, const std::function<void(SavedState &)> &edit = {})
    {
        SavedState state;
        state.sessionKind = kind;
        state.ergs = ergs;
        if (edit)
            edit(state);
        writeState(state);
        store = make();
        idleTimers = clock.activeTimerCount();
    }

    // The run's session clock runs: one timer more than when it was opened.
    [[nodiscard]] bool sessionClockRuns() const { return clock.activeTimerCount() > idleTimers; }

    // A connected monitor that has reported its live state once.
    SimulatedPM5 &reportingMonitor(const QString &name, std::uint8_t workoutState = 1)
    {
        SimulatedPM5 &monitor = connectedMonitor(name);
        monitor.workoutState = workoutState;
        report(monitor);
        return monitor;
    }

    // Every state an erg went through in `programming`, in order, while the store ran.
    struct ProgrammingLog
    {
        QHash<QUuid, QList<ErgProgramming>> states;
        std::vector<QUuid> order; // the ergs in the order of their changes
    };

    std::shared_ptr<ProgrammingLog> recordProgramming()
    {
        auto log = std::make_shared<ProgrammingLog>();
        auto last = std::make_shared<ErgProgrammings>(store->monitors()->programming());
        QObject::connect(store->monitors(), &SessionMonitors::changed, store.get(), [this, log, last] {
            const ErgProgrammings now = store->monitors()->programming();
            for (auto it = now.cbegin(); it != now.cend(); ++it) {
                if (!last->contains(it.key()) || last->value(it.key()) != it.value()) {
                    log->states[it.key()].append(it.value());
                    log->order.push_back(it.key());
                }
            }
            *last = now;
        });
        return log;
    }
};

[[nodiscard]] inline Workout titled(const QString &title, std::int64_t metres)
{
    return Workout{.workoutTitle = title, .name = title, .amount = metres};
}
