/*
 * Supplies wall time and timers; QtTimer relays its QTimer's timeout as fired(), so callers need
 * only the Timer interface.
 */
#include "platform/clock.h"

#include <QDateTime>
#include <QTimer>

#include <cmath>

Timer::~Timer() = default;
Clock::~Clock() = default;

namespace {

class QtTimer final : public Timer
{
public:
    QtTimer()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &Timer::fired);
    }

    void start(double intervalSeconds, bool repeating) override
    {
        m_timer.setSingleShot(!repeating);
        // Negative intervals become 0, and the rest round to whole milliseconds: 0.0166 s gives 17
        // ms.
        m_timer.start(std::chrono::milliseconds(std::llround(std::max(0.0, intervalSeconds) * 1000.0)));
    }
    void stop() override { m_timer.stop(); }
    [[nodiscard]] bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

} // namespace

double SystemClock::now() const
{
    // Unix milliseconds become seconds since 2001: 978307201500 gives 1.5.
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - kUnixOffset;
}

std::unique_ptr<Timer> SystemClock::createTimer()
{
    return std::make_unique<QtTimer>();
}
