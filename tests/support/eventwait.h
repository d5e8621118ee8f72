#pragma once

#include <QCoroTask>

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
