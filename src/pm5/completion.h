#pragma once

#include <QString>

#include <coroutine>
#include <memory>
#include <optional>

// One suspended caller and the outcome that resumes it, delivered exactly once: whoever calls
// finish() first decides the outcome, every later call does nothing. The caller co_awaits
// wait() and gets the failure text, or nothing on success.
class Completion : public std::enable_shared_from_this<Completion>
{
public:
    using Outcome = std::optional<QString>; // absent: success

    enum class Resume {
        Now,   // inside finish(): the caller runs before finish() returns
        Later, // from the event loop: for finishing from inside a timer's own signal
    };

    // Returns false when the completion had already finished.
    bool finish(Outcome outcome, Resume how = Resume::Now);
    [[nodiscard]] bool isFinished() const { return m_finished; }

    class Awaiter
    {
    public:
        explicit Awaiter(std::shared_ptr<Completion> completion) : m_completion(std::move(completion)) {}
        [[nodiscard]] bool await_ready() const noexcept { return m_completion->m_finished && !m_completion->m_handle; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { m_completion->m_handle = handle; }
        Outcome await_resume() const { return m_completion->m_outcome; }

    private:
        std::shared_ptr<Completion> m_completion;
    };

    [[nodiscard]] Awaiter wait() { return Awaiter(shared_from_this()); }

private:
    void resume();

    bool m_finished = false;
    Outcome m_outcome;
    std::coroutine_handle<> m_handle;
};
