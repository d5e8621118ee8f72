#include "model/metrics.h"

#include <gtest/gtest.h>

#include <limits>

TEST(MetricsEquality, NewReadingHasEveryNumberZeroAndNothingOptional)
{
    const Metrics m;
    EXPECT_EQ(m.distance, 0);
    EXPECT_EQ(m.elapsed, 0);
    EXPECT_EQ(m.pace, 0);
    EXPECT_EQ(m.strokeRate, 0);
    EXPECT_EQ(m.workoutType, 0);
    EXPECT_EQ(m.workoutState, 0);
    EXPECT_EQ(m.intervalType, 0);
    EXPECT_EQ(m.workoutDuration, 0);
    EXPECT_EQ(m.durationType, 0);
    EXPECT_FALSE(m.heartRate);
    EXPECT_FALSE(m.updatedAt);
    EXPECT_FALSE(m.summary);
    EXPECT_EQ(m, Metrics{});
}

TEST(MetricsEquality, EveryFieldTakesPartInEquality)
{
    const MonitorSummary summary{.metres = 2000, .seconds = 420, .rate = 30, .pace = 105, .receivedAt = 10};
    struct Case { const char *name; Metrics changed; };
    const Case kCases[] = {
        {"distance", {.distance = 1}},
        {"elapsed", {.elapsed = 1}},
        {"pace", {.pace = 1}},
        {"stroke rate", {.strokeRate = 1}},
        {"heart rate 0 instead of absent", {.heartRate = 0}},
        {"workout type", {.workoutType = 1}},
        {"workout state", {.workoutState = 1}},
        {"interval type", {.intervalType = 2}},
        {"workout duration", {.workoutDuration = 1}},
        {"duration type", {.durationType = 1}},
        {"arrival time", {.updatedAt = 0.0}},
        {"summary present", {.summary = summary}},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(c.changed, Metrics{});
        EXPECT_EQ(c.changed, c.changed);
    }
}

TEST(MetricsEquality, ReadingsThatArrivedAtDifferentTimesDiffer)
{
    Metrics a{.distance = 500, .updatedAt = 100.0};
    Metrics b = a;
    EXPECT_EQ(a, b);
    b.updatedAt = 100.5;
    EXPECT_NE(a, b);
}

TEST(MetricsEquality, SummariesThatDifferOnlyInArrivalDiffer)
{
    const MonitorSummary a{.metres = 2000, .seconds = 420, .rate = 30, .pace = 105, .receivedAt = 10};
    MonitorSummary b = a;
    EXPECT_EQ(a, b);
    b.receivedAt = 11;
    EXPECT_NE(a, b);
    EXPECT_NE((Metrics{.summary = a}), (Metrics{.summary = b}));
}

TEST(MetricsEquality, NotANumberMakesAReadingUnequalToItself)
{
    const Metrics m{.pace = std::numeric_limits<double>::quiet_NaN()};
    EXPECT_NE(m, m);
}
