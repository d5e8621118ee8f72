#pragma once

#include <QObject>

#include <QCoroTask>

#include <coroutine>
#include <memory>
#include <optional>
#include <vector>

class Clock;
class Timer;

// The broadcast's suspended waits: sleeps on its clock and one-shot completions that the first
// of several producers resolves (a Keychain write racing its deadline). The owner cancels them
// all at its teardown, which resumes every waiting coroutine at once, so none is ever left
// suspended past the owner's life.
class BroadcastWaits
{
public:
    // One result that the first finish() delivers; later ones do nothing.
    class Completion : public std::enable_shared_from_this<Completion>
    {
    public:
        void finish(bool value);
        [[nodiscard]] bool finished() const { return m_value.has_value(); }

        // co_await gives the delivered value, or nothing when the waits were cancelled.
        struct Awaiter
        {
            Completion *completion;
            bool await_ready() const { return completion->m_value.has_value() || completion->m_cancelled; }
            void await_suspend(std::coroutine_handle<> waiter) { completion->m_waiter = waiter; }
            std::optional<bool> await_resume() const
            {
                return completion->m_cancelled ? std::nullopt : completion->m_value;
            }
        };
        [[nodiscard]] Awaiter wait() { return Awaiter{this}; }

    private:
        friend class BroadcastWaits;
        void resumeWaiter();

        std::optional<bool> m_value;
        bool m_cancelled = false;
        std::coroutine_handle<> m_waiter;
        std::unique_ptr<Timer> m_timer; // the deadline that may finish it
        QObject *m_context = nullptr;   // resumes are posted through it
    };

    explicit BroadcastWaits(Clock &clock);
    ~BroadcastWaits();
    BroadcastWaits(const BroadcastWaits &) = delete;
    BroadcastWaits &operator=(const BroadcastWaits &) = delete;

    // A completion that finishes with `onDeadline` once `seconds` of clock time have passed,
    // unless something finished it before.
    [[nodiscard]] std::shared_ptr<Completion> completion(std::optional<double> deadlineSeconds = std::nullopt,
                                                         bool onDeadline = false);

    // true once `seconds` of clock time have passed; false when cancelled meanwhile.
    [[nodiscard]] QCoro::Task<bool> sleep(double seconds);

    // Resumes every waiting coroutine now, with nothing; later waits resume at once.
    void cancelAll();
    [[nodiscard]] bool cancelled() const { return m_cancelled; }

private:
    Clock &m_clock;
    QObject m_context;
    std::vector<std::weak_ptr<Completion>> m_pending;
    bool m_cancelled = false;
};
