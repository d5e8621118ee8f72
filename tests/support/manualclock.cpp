/*
 * Timers register with their clock by raw pointer, and advanceTo() keeps firing whichever is due
 * earliest until none is due by the target time. Either side may go first: a timer unregisters
 * itself, and a dying clock clears its timers' pointers.
 */
#include "manualclock.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>

class ManualTimer final : public Timer
{
public:
    explicit ManualTimer(ManualClock *clock) : m_clock(clock) { m_clock->m_timers.push_back(this); }
    ~ManualTimer() override
    {
        if (m_clock)
            std::erase(m_clock->m_timers, this);
    }

    void start(double intervalSeconds, bool repeating) override
    {
        // The floor keeps a repeating timer's due time moving; an interval of zero would hold
        // advanceTo() in its loop forever.
        m_interval = std::max(intervalSeconds, 1e-6);
        m_repeating = repeating;
        m_due = m_clock->now() + m_interval;
        m_active = true;
    }
    void stop() override { m_active = false; }
    [[nodiscard]] bool isActive() const override { return m_active; }

    ManualClock *m_clock;
    double m_interval = 0;
    double m_due = 0;
    bool m_repeating = false;
    bool m_active = false;
};

ManualClock::~ManualClock()
{
    for (auto *t : m_timers)
        t->m_clock = nullptr;
}

std::unique_ptr<Timer> ManualClock::createTimer()
{
    return std::make_unique<ManualTimer>(this);
}

void ManualClock::advanceTo(double time)
{
    for (;;) {
        ManualTimer *next = nullptr;
        double due = std::numeric_limits<double>::infinity();
        for (auto *t : m_timers) {
            // The strict comparison lets the timer created first win a tie.
            if (t->m_active && t->m_due <= time && t->m_due < due) {
                next = t;
                due = t->m_due;
            }
        }
        if (!next)
            break;
        m_now = std::max(m_now, due);
        // Rearmed before firing, so a handler's own stop() or start() has the last word. Counting
        // from the due time avoids drift: started at 10 with interval 2, advanceTo(15) fires at 12
        // and 14.
        if (next->m_repeating)
            next->m_due += next->m_interval;
        else
            next->m_active = false;
        Q_EMIT next->fired();
        // Let coroutines resumed by the firing run before the next timer is due.
        QCoreApplication::sendPostedEvents();
    }
    m_now = std::max(m_now, time);
}

int ManualClock::activeTimerCount() const
{
    return int(std::count_if(m_timers.begin(), m_timers.end(), [](auto *t) { return t->m_active; }));
}
