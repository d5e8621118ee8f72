#pragma once

#include "support/manualclock.h"

#include <QCoroTask>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

// Runs the event loop until `done()` holds, or until `limitSeconds` of real time have passed.
// The limit is only a safety cap so a broken test ends; no test relies on it for timing.
// Returns done().
bool spinUntil(const std::function<bool()> &done, double limitSeconds = 20.0);

// Starts a task at once and keeps its result, so a test can drive the event loop (and a manual
// clock) until it has finished.
template<class T>
class TaskProbe
{
public:
    explicit TaskProbe(QCoro::Task<T> task) : m_result(std::make_shared<std::optional<T>>())
    {
        collect(std::move(task), m_result);
    }

    [[nodiscard]] bool done() const { return m_result->has_value(); }
    [[nodiscard]] T &result() { return **m_result; }
    // The result, or `unfinished` while the task is still running.
    [[nodiscard]] T resultOr(T unfinished) { return done() ? std::move(**m_result) : std::move(unfinished); }

private:
    static QCoro::Task<void> collect(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> out)
    {
        *out = co_await std::move(task);
    }

    std::shared_ptr<std::optional<T>> m_result;
};

template<>
class TaskProbe<void>
{
public:
    explicit TaskProbe(QCoro::Task<void> task) : m_done(std::make_shared<bool>(false))
    {
        collect(std::move(task), m_done);
    }
    [[nodiscard]] bool done() const { return *m_done; }

private:
    static QCoro::Task<void> collect(QCoro::Task<void> task, std::shared_ptr<bool> done)
    {
        co_await std::move(task);
        *done = true;
    }
    std::shared_ptr<bool> m_done;
};

// Moves the clock in `step`s, calling `afterStep` after each, until `done` holds or `limitSeconds`
// of clock time have passed. The last step may pass the limit. Returns done().
bool runClockUntil(ManualClock &clock, const std::function<bool()> &done, double step, double limitSeconds,
                   const std::function<void()> &afterStep = {});

// Moves the clock on by exactly `seconds`, in steps of at most `step`, calling `afterStep` after
// each.
void runClockFor(ManualClock &clock, double seconds, double step, const std::function<void()> &afterStep = {});

// Runs a task to its end on the event loop with the clock standing still. A task still running
// after `limitSeconds` of real time fails the test; the probe then says it is not done.
template<class T>
TaskProbe<T> runTask(QCoro::Task<T> task, double limitSeconds = 20.0)
{
    TaskProbe<T> probe(std::move(task));
    EXPECT_TRUE(spinUntil([&] { return probe.done(); }, limitSeconds)) << "the task did not finish";
    return probe;
}

// Runs a task to its end while the clock moves in `step`s; `settle` delivers what the step set
// off, before the first step and after each. A task still running after `limitSeconds` of clock
// time fails the test; the probe then says it is not done.
template<class T>
TaskProbe<T> driveTask(ManualClock &clock, QCoro::Task<T> task, const std::function<void()> &settle, double step,
                       double limitSeconds)
{
    TaskProbe<T> probe(std::move(task));
    settle();
    runClockUntil(clock, [&] { return probe.done(); }, step, limitSeconds, settle);
    EXPECT_TRUE(probe.done()) << "the task did not finish within " << limitSeconds << " s of clock time";
    return probe;
}
