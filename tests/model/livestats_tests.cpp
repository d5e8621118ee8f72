#include "model/livestats.h"

#include "printers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(LiveStatRange, FreshRangeHasNoExtremesAndNoAverage)
{
    const LiveStatRange r;
    EXPECT_EQ(r.minimum, std::nullopt);
    EXPECT_EQ(r.maximum, std::nullopt);
    EXPECT_EQ(r.average(), std::nullopt);
    EXPECT_EQ(r.total(), 0);
    EXPECT_EQ(r.duration(), 0);
    EXPECT_EQ(BoatLiveStats().rate, LiveStatRange());
    EXPECT_EQ(BoatLiveStats().split, LiveStatRange());
}

TEST(LiveStatRange, AveragesOverTimeNotOverReadings)
{
    LiveStatRange r;
    r.add(24, 2);
    r.add(30, 1);
    EXPECT_EQ(r.minimum, 24);
    EXPECT_EQ(r.maximum, 30);
    ASSERT_TRUE(r.average());
    EXPECT_DOUBLE_EQ(*r.average(), 26);
    EXPECT_DOUBLE_EQ(r.total(), 78);
    EXPECT_DOUBLE_EQ(r.duration(), 3);
}

TEST(LiveStatRange, SkipsUnusableReadingsAndDurations)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { const char *name; double value, duration; };
    const Case cases[] = {
        {"zero reading", 0, 1},
        {"negative reading", -5, 1},
        {"NaN reading", nan, 1},
        {"infinite reading", inf, 1},
        {"zero duration", 20, 0},
        {"negative duration", 20, -1},
        {"NaN duration", 20, nan},
        {"infinite duration", 20, inf},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LiveStatRange r;
        r.add(24, 2);
        const LiveStatRange before = r;
        r.add(c.value, c.duration);
        EXPECT_EQ(r, before);
    }
}

TEST(LiveStatRange, ExtremesOnlyInitialiserLeavesTheAverageEmpty)
{
    LiveStatRange r(18.0, 32.0);
    EXPECT_EQ(r.minimum, 18);
    EXPECT_EQ(r.maximum, 32);
    EXPECT_EQ(r.average(), std::nullopt);
    r.add(20, 1);
    EXPECT_EQ(r.minimum, 18);
    EXPECT_EQ(r.maximum, 32);
    EXPECT_EQ(r.average(), 20);
}
