#pragma once

#include <QCoroTask>
#include <QHash>

#include <memory>
#include <type_traits>
#include <utility>

// Ties the coroutines an object starts to the object's life and to the run they belong to.
//
// The owner keeps one TaskScope as its last member, so it ends first when the owner is destroyed.
// A coroutine takes a Guard when it starts and asks it after every co_await whether it may go on:
// the answer is no once the owner is being destroyed, and, for a guard of a run, once a newer run
// of the same kind has begun or the run was ended (a second ready check supersedes the first; a
// stopped warm-up ends its programming run). Everything happens on the owner's thread.
//
// An owner whose destructor itself resumes waiting coroutines (by cancelling their requests or
// releasing their waits) calls close() first: the scope's own end comes only after the
// destructor's body, too late for the coroutines resumed there.
class TaskScope
{
    using Runs = QHash<int, quint64>; // the current run of each kind

public:
    class Guard
    {
    public:
        Guard() = default;

        // The owner lives and, for a run's guard, the run is still the current one of its kind.
        [[nodiscard]] bool live() const
        {
            const auto runs = m_runs.lock();
            return runs && (m_kind < 0 || runs->value(m_kind) == m_run);
        }
        explicit operator bool() const { return live(); }
        // The owner lives, whatever became of the run.
        [[nodiscard]] bool ownerAlive() const { return !m_runs.expired(); }

    private:
        friend class TaskScope;
        Guard(std::weak_ptr<const Runs> runs, int kind, quint64 run)
            : m_runs(std::move(runs)), m_kind(kind), m_run(run)
        {}

        std::weak_ptr<const Runs> m_runs;
        int m_kind = -1; // below 0: not tied to a run
        quint64 m_run = 0;
    };

    TaskScope() = default;
    TaskScope(const TaskScope &) = delete;
    TaskScope &operator=(const TaskScope &) = delete;
    ~TaskScope() = default; // the runs go with it: every guard turns false

    // A guard that holds while the owner lives.
    [[nodiscard]] Guard guard() const { return Guard(m_runs, -1, 0); }

    // Begins a new run of `kind` (any enum): the guards of earlier runs of that kind turn false.
    template<class Kind>
        requires std::is_enum_v<Kind>
    [[nodiscard]] Guard beginRun(Kind kind)
    {
        if (!m_runs)
            return {}; // closed: the run never holds
        const int k = int(kind);
        const quint64 run = ++m_serial;
        m_runs->insert(k, run);
        return Guard(m_runs, k, run);
    }
    // Ends the current run of `kind` without starting another.
    template<class Kind>
        requires std::is_enum_v<Kind>
    void endRun(Kind kind)
    {
        if (m_runs)
            m_runs->insert(int(kind), ++m_serial);
    }

    // Turns every guard false now, as the scope's end would; later guards are false from the start.
    void close() { m_runs.reset(); }

    // Starts `task` now. It runs to its end on its own; the scope only keeps results away from a
    // destroyed owner.
    static void start(QCoro::Task<void> task)
    {
        Q_UNUSED(task); // a started task keeps its own frame until it ends
    }
    // Starts `task` now and hands its result to `then` when it ends, unless the owner is gone.
    template<class T, class Then>
    void start(QCoro::Task<T> task, Then then) const
    {
        static_cast<void>(finish(std::move(task), guard(), std::move(then)));
    }

private:
    template<class T, class Then>
    static QCoro::Task<void> finish(QCoro::Task<T> task, Guard guard, Then then)
    {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            if (guard)
                then();
        } else {
            auto value = co_await std::move(task);
            if (guard)
                then(std::move(value));
        }
    }

    std::shared_ptr<Runs> m_runs = std::make_shared<Runs>();
    quint64 m_serial = 0;
};
