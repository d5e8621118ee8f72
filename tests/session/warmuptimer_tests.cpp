/*
 * Drives a warm-up countdown with times the tests hand in, so no test has to wait. A run begins at
 * a time with a length; tick compares later times with the deadline that follows from them, while
 * pause and seek hold the remaining time until resume sets a new deadline. Whole State values are
 * compared, so a flag that an expectation leaves out must have its default value. The run length
 * comes from a separate function over the saved state.
 */
#include "session/warmuptimer.h"

#include "model/savedstate.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr double kNow = 1000.0; // seconds since 2001

Workout seconds(std::int64_t amount, std::int64_t repetitions = 1, std::int64_t rest = 0,
                std::optional<std::int64_t> limit = std::nullopt)
{
    return Workout{.timeLimitSeconds = limit, .name = u"Warm-up"_s, .unit = WorkUnit::seconds, .amount = amount,
                   .repetitions = repetitions, .rest = rest};
}

WarmupTimer running(int duration = 300)
{
    WarmupTimer timer;
    timer.begin(kNow, duration);
    return timer;
}

} // namespace

TEST(WarmupTimer, DurationComesFromTheWarmupWorkoutElseTheSavedLimitElseFiveMinutes)
{
    struct Case
    {
        const char *name;
        std::optional<Workout> workout;
        std::optional<std::int64_t> limit;
        int duration;
    };
    // Three pieces of 60 s have two rests between them: 180 + 2 × 30 = 240. The workout's own
    // limit of 200 cuts that down and wins over the saved 500. A distance gives no time, so its
    // limit applies, then the saved one, then 300. The result stays between 1 and the largest int:
    // 0 becomes 1, and a 64-bit maximum is capped rather than truncated.
    const Case cases[] = {
        {"nothing saved", std::nullopt, std::nullopt, 300},
        {"saved limit", std::nullopt, 420, 420},
        {"saved limit 0", std::nullopt, 0, 1},
        {"3 × 60 s with 30 s rest", seconds(60, 3, 30), std::nullopt, 240},
        {"3 × 60 s capped at 200 s", seconds(60, 3, 30, 200), 500, 200},
        {"1,000 m with a 400 s limit", Workout{.timeLimitSeconds = 400, .amount = 1000}, std::nullopt, 400},
        {"1,000 m without a limit, saved limit", Workout{.amount = 1000}, 500, 500},
        {"1,000 m without any limit", Workout{.amount = 1000}, std::nullopt, 300},
        {"huge saved limit", std::nullopt, std::numeric_limits<std::int64_t>::max(), std::numeric_limits<int>::max()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SavedState saved;
        saved.warmupWorkout = c.workout;
        saved.warmupTimeLimitSeconds = c.limit;
        EXPECT_EQ(WarmupTimer::duration(saved), c.duration);
    }
}

TEST(WarmupTimer, BeginRunsFromTheFullLengthAndClearsAnEarlierEnd)
{
    WarmupTimer timer;
    EXPECT_EQ(timer.state(), (WarmupTimer::State{.remaining = 300}));
    // Set before begin so that there is an earlier end to clear.
    timer.markCompleted();
    timer.begin(kNow, 240);
    EXPECT_EQ(timer.state(), (WarmupTimer::State{.remaining = 240, .running = true}));
    EXPECT_TRUE(timer.selected());
}

TEST(WarmupTimer, TickCountsTowardsTheDeadlineAndEndsThere)
{
    struct Case
    {
        const char *name;
        double now;
        WarmupTimer::Tick tick;
        double remaining;
    };
    // A start at 1000 with 300 s puts the deadline at 1300. At 1100 there are 200 s left, and
    // reaching 1300 exactly already ends the run. Past the deadline 0 is left, not -100, and a NaN
    // time ends the run as well.
    const Case cases[] = {
        {"at the start", kNow, WarmupTimer::Tick::counting, 300},
        {"100 s in", kNow + 100, WarmupTimer::Tick::counting, 200},
        {"at the deadline", kNow + 300, WarmupTimer::Tick::ended, 0},
        {"past the deadline", kNow + 400, WarmupTimer::Tick::ended, 0},
        {"a time that is no number", std::numeric_limits<double>::quiet_NaN(), WarmupTimer::Tick::ended, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WarmupTimer timer = running();
        EXPECT_EQ(timer.tick(c.now), c.tick);
        EXPECT_EQ(timer.remaining(), c.remaining);
    }
    // Neither an idle nor a paused timer counts.
    WarmupTimer idle;
    EXPECT_EQ(idle.tick(kNow + 10), WarmupTimer::Tick::idle);
    WarmupTimer paused = running();
    ASSERT_TRUE(paused.pause());
    EXPECT_EQ(paused.tick(kNow + 10), WarmupTimer::Tick::idle);
    EXPECT_EQ(paused.remaining(), 300.0);
}

TEST(WarmupTimer, PauseHoldsTheTimeAndResumeMovesTheDeadline)
{
    WarmupTimer timer = running();
    ASSERT_EQ(timer.tick(kNow + 10), WarmupTimer::Tick::counting);
    ASSERT_TRUE(timer.pause());
    EXPECT_EQ(timer.state(), (WarmupTimer::State{.remaining = 290, .paused = true}));
    EXPECT_FALSE(timer.pause()); // already held

    // 290 s were held, so the deadline moves from 1300 to 1100 + 290 = 1390. One second after
    // resuming 289 s are left, and the tick at 1390 ends the run.
    ASSERT_TRUE(timer.resume(kNow + 100));
    EXPECT_EQ(timer.state(), (WarmupTimer::State{.remaining = 290, .running = true}));
    EXPECT_EQ(timer.tick(kNow + 101), WarmupTimer::Tick::counting);
    EXPECT_EQ(timer.remaining(), 289.0);
    EXPECT_EQ(timer.tick(kNow + 390), WarmupTimer::Tick::ended);
}

TEST(WarmupTimer, ResumeNeedsAPausedWarmupWithTimeLeft)
{
    WarmupTimer idle;
    EXPECT_FALSE(idle.resume(kNow));
    EXPECT_FALSE(idle.running());

    WarmupTimer atTheEnd = running();
    ASSERT_TRUE(atTheEnd.seek(400, 300)); // completed, nothing left
    EXPECT_FALSE(atTheEnd.resume(kNow));
    EXPECT_FALSE(atTheEnd.running());

    WarmupTimer unpaused = running();
    ASSERT_TRUE(unpaused.pause());
    // Giving up the pause is enough to block resume, although time is left.
    unpaused.dropPause();
    EXPECT_FALSE(unpaused.resume(kNow));
    EXPECT_FALSE(unpaused.selected());

    WarmupTimer moved = running();
    // Seeking holds a running timer with 200 s left, so resume works without a call to pause.
    ASSERT_TRUE(moved.seek(100, 300));
    EXPECT_TRUE(moved.resume(kNow));
    EXPECT_TRUE(moved.running());
}

TEST(WarmupTimer, SeekingLeavesTheWarmupPausedAtThePositionOrCompletedAtItsEnd)
{
    struct Case
    {
        const char *name;
        double position;
        WarmupTimer::State state;
    };
    // Positions are limited to 0 to 300, and the rest is what remains: 300 - 90 = 210, 400 counts
    // as 300, -5 as 0. No time left means completed, not paused.
    const Case cases[] = {
        {"90 s in", 90, {.remaining = 210, .paused = true}},
        {"past the end", 400, {.remaining = 0, .completed = true}},
        {"before the start", -5, {.remaining = 300, .paused = true}},
        {"at the end", 300, {.remaining = 0, .completed = true}},
        {"at the start", 0, {.remaining = 300, .paused = true}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The outcome must not depend on whether the timer was running. The loop variable is a
        // copy because list elements are const and seek changes the timer.
        for (WarmupTimer timer : {WarmupTimer{}, running()}) {
            EXPECT_TRUE(timer.seek(c.position, 300));
            EXPECT_EQ(timer.state(), c.state);
            // Held, not counting.
            EXPECT_EQ(timer.tick(kNow + 50), WarmupTimer::Tick::idle);
        }
    }
    WarmupTimer timer = running();
    // A NaN position is refused before anything changes, so the timer is not even paused.
    EXPECT_FALSE(timer.seek(std::numeric_limits<double>::quiet_NaN(), 300));
    EXPECT_EQ(timer.state(), (WarmupTimer::State{.remaining = 300, .running = true}));
}

TEST(WarmupTimer, FinishEndsARunningOrPausedWarmupAndNothingElse)
{
    struct Case
    {
        const char *name;
        WarmupTimer timer;
        bool finishes;
    };
    WarmupTimer paused = running();
    (void)paused.pause();
    const Case cases[] = {
        {"running", running(), true},
        {"paused", paused, true},
        {"idle", WarmupTimer{}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WarmupTimer timer = c.timer;
        // A refused finish must change nothing, so the state before is also the expected state
        // after.
        const WarmupTimer::State before = timer.state();
        EXPECT_EQ(timer.finish(), c.finishes);
        EXPECT_EQ(timer.state(), (c.finishes ? WarmupTimer::State{.remaining = 0, .completed = true} : before));
        EXPECT_EQ(timer.tick(kNow + 1), WarmupTimer::Tick::idle);
    }
}

TEST(WarmupTimer, ResetGivesAFreshFiveMinutes)
{
    // A length other than the default, then a completed flag: reset has to undo both.
    WarmupTimer timer = running(120);
    timer.markCompleted();
    timer.reset();
    EXPECT_EQ(timer.state(), WarmupTimer::State{});
    EXPECT_EQ(timer.tick(kNow + 1), WarmupTimer::Tick::idle);
}
