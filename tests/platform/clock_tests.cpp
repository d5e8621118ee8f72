/*
 * Advances a hand-driven clock and counts what its timers fire, then checks the system clock
 * against the calendar.
 */
#include "support/manualclock.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(ManualClock, FiresRepeatingTimersOncePerPeriodPassed)
{
    ManualClock clock(100.0);
    auto timer = clock.createTimer();
    QSignalSpy fired(timer.get(), &Timer::fired);
    timer->start(0.5);
    clock.advance(0.49);
    EXPECT_EQ(fired.count(), 0);
    clock.advance(0.01);
    EXPECT_EQ(fired.count(), 1);
    // From 100.5 this ends at 101.5, passing the due times 101.0 and 101.5, so one call fires
    // twice.
    clock.advance(1.0);
    EXPECT_EQ(fired.count(), 3);
    timer->stop();
    clock.advance(5.0);
    EXPECT_EQ(fired.count(), 3);
}

TEST(ManualClock, FiresOneShotOnceAtItsDueTime)
{
    ManualClock clock(0.0);
    auto timer = clock.createTimer();
    double firedAt = -1;
    // Reading the clock in the slot shows that now() stands at 2.0 while firing, though the
    // advance goes on to 10.0.
    QObject::connect(timer.get(), &Timer::fired, [&] { firedAt = clock.now(); });
    timer->start(2.0, false);
    clock.advance(10.0);
    EXPECT_DOUBLE_EQ(firedAt, 2.0);
    EXPECT_FALSE(timer->isActive());
    EXPECT_DOUBLE_EQ(clock.now(), 10.0);
}

TEST(SystemClock, CountsSecondsSince2001)
{
    // 2026 lies between 25 and 27 years after 2001.
    const double now = SystemClock().now();
    EXPECT_GT(now, 25.0 * 365 * 86400);
    EXPECT_LT(now, 27.0 * 366 * 86400);
}
