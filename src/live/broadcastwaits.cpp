/*
 * Suspends coroutines on shared completions and resumes them on a value, a deadline or a
 * cancellation. completion() gives its caller the ownership and keeps only a weak entry, so a
 * dropped completion goes away with its timer. finish() posts the resume to the event loop, while
 * cancelAll() resumes directly, inside its own call.
 */
#include "live/broadcastwaits.h"

#include "platform/clock.h"

#include <algorithm>

void BroadcastWaits::Completion::finish(bool value)
{
    if (m_value || m_cancelled)
        return;
    m_value = value;
    if (m_timer)
        m_timer->stop();
    if (!m_waiter)
        return;
    // Resume from the event loop, never inside the signal that finished it (the deadline
    // timer may be destroyed by the resumed coroutine).
    QMetaObject::invokeMethod(
        m_context,
        [weak = weak_from_this()] {
            if (auto self = weak.lock())
                self->resumeWaiter();
        },
        Qt::QueuedConnection);
}

void BroadcastWaits::Completion::resumeWaiter()
{
    // The handle is taken out before resuming, so a resume still posted when cancelAll() runs
    // finds nothing and cannot resume the coroutine twice.
    if (auto waiter = std::exchange(m_waiter, {}))
        waiter.resume();
}

BroadcastWaits::BroadcastWaits(Clock &clock) : m_clock(clock) {}

BroadcastWaits::~BroadcastWaits()
{
    cancelAll();
}

std::shared_ptr<BroadcastWaits::Completion> BroadcastWaits::completion(std::optional<double> deadlineSeconds,
                                                                       bool onDeadline)
{
    auto c = std::make_shared<Completion>();
    c->m_context = &m_context;
    c->m_cancelled = m_cancelled;
    std::erase_if(m_pending, [](const auto &w) { return w.expired(); });
    m_pending.push_back(c);
    if (deadlineSeconds && !m_cancelled) {
        c->m_timer = m_clock.createTimer();
        // A shared pointer here would keep the completion alive through the timer it owns.
        Completion *raw = c.get();
        QObject::connect(c->m_timer.get(), &Timer::fired, &m_context, [raw, onDeadline] { raw->finish(onDeadline); });
        c->m_timer->start(*deadlineSeconds, false);
    }
    return c;
}

QCoro::Task<bool> BroadcastWaits::sleep(double seconds)
{
    auto c = completion(seconds, true);
    const std::optional<bool> passed = co_await c->wait();
    co_return passed.value_or(false);
}

void BroadcastWaits::cancelAll()
{
    m_cancelled = true;
    // Resuming may add or drop waits; work on a snapshot of the live ones.
    std::vector<std::shared_ptr<Completion>> live;
    for (const auto &w : m_pending)
        if (auto c = w.lock())
            live.push_back(std::move(c));
    m_pending.clear();
    for (const auto &c : live) {
        // Set before resuming, as await_resume() reads it: even a value already delivered but not
        // yet collected then reads as nothing.
        c->m_cancelled = true;
        if (c->m_timer)
            c->m_timer->stop();
        c->resumeWaiter();
    }
}
