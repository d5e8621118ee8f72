#pragma once

#include "platform/clock.h"

#include <vector>

// A clock that moves only when a test says so. Timers created from it fire, in time order,
// while advance() or advanceTo() passes their due times; nothing ever sleeps.
class ManualClock final : public Clock
{
public:
    explicit ManualClock(double start = 700'000'000.0) : m_now(start) {}
    ~ManualClock() override;

    [[nodiscard]] double now() const override { return m_now; }
    [[nodiscard]] std::unique_ptr<Timer> createTimer() override;

    void set(double now) { m_now = now; } // moves time without firing timers
    void advance(double seconds) { advanceTo(m_now + seconds); }
    void advanceTo(double time);

    [[nodiscard]] int activeTimerCount() const;

private:
    friend class ManualTimer;
    double m_now;
    std::vector<class ManualTimer *> m_timers;
};
