// The run of a piece on its own: sampling, the demo simulation, finishes, joining and leaving,
// and the result it becomes. Time is handed in; no store, clock or monitor is involved.

#include "session/rowingrun.h"

#include "model/modelsamples.h"
#include "session/uuidtext.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The distance and elapsed time are the monitor's own counters, not totals of the piece; at is
// when the reading arrived and decides whether it is still fresh. No summary is set, so a test
// that needs one adds it to the value returned.
Metrics reading(double distance, double elapsed, std::uint8_t state, double at, int rate = 24)
{
    Metrics m;
    m.distance = distance;
    m.elapsed = elapsed;
    m.workoutState = state;
    m.strokeRate = rate;
    m.pace = 120;
    m.updatedAt = at;
    return m;
}

// The pace is in seconds per 500 m: at 105, 2,000 m take 4 × 105 = 420 s. The recording is left
// unset, so the result has to work from the pace alone.
PaceErg paceBoat(const QString &name, double pace)
{
    PaceErg boat;
    boat.name = name;
    boat.pace = pace;
    return boat;
}

// The pointer leads into result.rows, so it is good only while that result lives and its rows stay
// unchanged. It is null when no row has the id, which is why callers assert on it before reading
// optional parts.
const ResultRow *rowOf(const SessionResult &result, const QUuid &id)
{
    for (const ResultRow &r : result.rows) {
        if (r.id == id)
            return &r;
    }
    return nullptr;
}
// A row of a temporary result would dangle.
const ResultRow *rowOf(SessionResult &&, const QUuid &) = delete;

// A whole number, so whole-second offsets from it are exact in a double and a limit can be tested
// right on its edge. Fractions such as 0.3 are rounded to about a ten-millionth of a second at
// this size.
constexpr double kNow = 800'000'000.0; // seconds since 2001

} // namespace

// =============================================================================================
// Sampling a real monitor: one erg in a 2,000 m piece that started 100 s ago
// =============================================================================================

class RowingRunSampling : public ::testing::Test
{
protected:
    RowingRun run{kNow - 200};
    Erg erg = samples::erg(1);
    // The start lies 100 s before kNow and the race clock below also stands at 100, so the wall
    // clock and the race clock agree until a test sets them apart.
    double start = kNow - 100;
    // This is the race clock that feed() hands to the run. It does not advance by itself: a test
    // that checks a finish time sets it before the feed in question, while tests of totals leave
    // it alone.
    double elapsed = 100;

    void SetUp() override { begin(); }

    // This may be called again within a test to start the same run over. The summary cases rely on
    // that dropping the totals, baselines and finishes of the case before.
    void begin(const QSet<QUuid> &overrides = {})
    {
        run.begin(RowingRun::Start{.participants = {erg}, .roster = {erg}, .workout = Workout{.amount = 2000},
                                  .demo = false, .summaryOverrides = overrides, .countdownEnd = start});
    }
    // The time of the tick is separate from the time inside the reading, so a test can feed one
    // that is already old.
    void feed(const Metrics &m, double now) { run.sample(erg.id, m, now, elapsed); }
    [[nodiscard]] double total() const { return run.metres(erg.id); }
};

// The counter may already show metres from before the piece, so the first reading can only be a
// reference point. From 50 m and 10 s to 60 m and 12 s gives 10 m and 2 s, and the baseline adds
// no rate sample.
TEST_F(RowingRunSampling, FirstFreshReadingOnlyBecomesTheBaseline)
{
    feed(reading(50, 10, 1, kNow), kNow);
    EXPECT_FALSE(run.hasMetres(erg.id));
    EXPECT_EQ(run.baseline(erg.id)->distance, 50);
    feed(reading(60, 12, 1, kNow + 0.5), kNow + 0.5);
    EXPECT_DOUBLE_EQ(total(), 10);
    EXPECT_DOUBLE_EQ(run.workSeconds(erg.id), 2);
    EXPECT_EQ(run.rateSamples(erg.id), 1);
}

// The limit is strict. At an age of 2.999 s the step from 0 to 20 m counts; at exactly 3.0 s the
// reading of 40 m is ignored and the total stays at 20.
TEST_F(RowingRunSampling, ReadingYoungerThanThreeSecondsIsSampledAndOlderIsNot)
{
    // This one is old as seen from kNow, but it is fed at its own time, so it is fresh then and
    // becomes the baseline.
    feed(reading(0, 0, 1, kNow - 10), kNow - 10);
    feed(reading(20, 5, 1, kNow - 2.999), kNow);
    EXPECT_DOUBLE_EQ(total(), 20);
    feed(reading(40, 9, 1, kNow - 3.0), kNow);
    EXPECT_DOUBLE_EQ(total(), 20);
}

// A reading below the previous one means the monitor began counting again. Subtracting would give
// 20 - 480 = -460 m, so the new counter is taken whole: 20 m and 4 s.
TEST_F(RowingRunSampling, CounterRestartCountsTheNewCounterOnly)
{
    feed(reading(480, 100, 5, kNow), kNow);
    feed(reading(20, 4, 5, kNow + 1), kNow + 1);
    EXPECT_DOUBLE_EQ(total(), 20);
    EXPECT_DOUBLE_EQ(run.workSeconds(erg.id), 4);
}

// State 3 is a rest. The step from 400 to 500 m counts although it arrives with the resting state,
// because those metres were rowed before the rest began. The step from 500 to 505 m has a rest at
// both ends and adds neither metres nor a rate sample.
TEST_F(RowingRunSampling, LastWorkBeforeARestCountsAndRestsDoNot)
{
    feed(reading(400, 90, 5, kNow), kNow);
    feed(reading(500, 110, 3, kNow + 1), kNow + 1); // the rest begins: the last stretch counts
    EXPECT_DOUBLE_EQ(total(), 100);
    feed(reading(505, 115, 3, kNow + 2), kNow + 2); // rest after rest adds nothing
    EXPECT_DOUBLE_EQ(total(), 100);
    EXPECT_EQ(run.rateSamples(erg.id), 1);
}

// Ticks come more often than notifications, so an unchanged arrival time marks a reading already
// used. The total alone could hide a repeat, whose distance differs from the last by 0 m; the
// count of rate samples cannot, and extra samples would skew the average rate.
TEST_F(RowingRunSampling, SameNotificationOnSeveralTicksCountsOnce)
{
    feed(reading(0, 0, 1, kNow), kNow);
    const Metrics m = reading(15, 3, 1, kNow + 0.3);
    feed(m, kNow + 0.3);
    feed(m, kNow + 0.4);
    feed(m, kNow + 0.5);
    EXPECT_DOUBLE_EQ(total(), 15);
    EXPECT_EQ(run.rateSamples(erg.id), 1);
}

// The 10 m from before the pause are kept and 5 m are added from the new baseline, giving 15.
// Measured from the old baseline, the same reading would give 305 - 100 = 205 m.
TEST_F(RowingRunSampling, RebaselineLeavesOutWhatWasRowedBefore)
{
    feed(reading(100, 20, 1, kNow), kNow);
    feed(reading(110, 22, 1, kNow + 1), kNow + 1);
    // A pause: the monitor rowed on to 300 m, which the resumed piece does not count.
    run.rebaseline({{erg.id, reading(300, 60, 1, kNow + 30)}});
    feed(reading(305, 61, 1, kNow + 31), kNow + 31);
    EXPECT_DOUBLE_EQ(total(), 15);
}

// An end state must last two seconds before it counts, yet the finish is dated back to when it was
// first seen: 100 on the race clock, not 102. The first reading is only a baseline and later ones
// add 0 m, so it is the state and not the distance that finishes the erg here.
TEST_F(RowingRunSampling, EndStateHeldTwoSecondsFinishesAtItsFirstSighting)
{
    feed(reading(2000, 400, 10, kNow), kNow);
    EXPECT_FALSE(run.finished(erg.id));
    elapsed = 101.9;
    feed(reading(2000, 400, 10, kNow + 1.9), kNow + 1.9);
    EXPECT_FALSE(run.finished(erg.id));
    elapsed = 102;
    // The state changes from 10 to 12 within the wait. Both are end states, so the two seconds go
    // on counting from the first one.
    feed(reading(2000, 400, 12, kNow + 2.0), kNow + 2.0);
    ASSERT_TRUE(run.finishTime(erg.id));
    EXPECT_NEAR(*run.finishTime(erg.id), kNow - start, 1e-9);
}

// A pause stops the race clock but not the wall clock: the finish is where the race clock stood
// when the end state was first seen, not the time since the start with the pause in it.
TEST_F(RowingRunSampling, FinishAfterAPauseLeavesThePauseOut)
{
    elapsed = 40; // 60 s of the 100 since the start were paused
    feed(reading(2000, 400, 10, kNow), kNow);
    elapsed = 42;
    feed(reading(2000, 400, 10, kNow + 2), kNow + 2);
    ASSERT_TRUE(run.finishTime(erg.id));
    // The wall clock had reached 100 s since the start at the first sighting, so a finish taken
    // from it would be 60 s too late.
    EXPECT_DOUBLE_EQ(*run.finishTime(erg.id), 40);
}

// A monitor's summary replaces what was added up from readings, provided it arrived after the
// start, was not overridden by hand and is not being held back by a pause. Taking over the totals
// and finishing are separate outcomes: a terminated workout gets the first without the second.
TEST_F(RowingRunSampling, SummaryTakesOverTotalsAndFinishes)
{
    struct Case
    {
        const char *name;
        // When set, an end state is fed at race time 100, before the summary comes at 130. The
        // finish then goes back to 100 instead of being the moment of the summary.
        bool endStateSeen;
        std::uint8_t state;
        // A negative value puts the summary before the start of the piece, so it belongs to
        // something rowed earlier.
        double receivedAfterStart;
        bool overridden;
        bool paused;
        bool takesOver;
        // Empty means the erg is still unfinished after the summary, which does not by itself mean
        // that the summary was refused.
        std::optional<double> finish;
    };
    const Case cases[] = {
        {"after the start, end state seen", true, 10, 5, false, false, true, 100.0},
        {"after the start, no end state", false, 1, 5, false, false, true, 130.0},
        {"terminated workout", false, 11, 5, false, false, true, std::nullopt},
        {"left over from an earlier piece", false, 1, -5, false, false, false, std::nullopt},
        {"overridden by hand", false, 1, 5, true, false, false, std::nullopt},
        {"paused", false, 1, 5, false, true, false, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        elapsed = 100;
        begin(c.overridden ? QSet<QUuid>{erg.id} : QSet<QUuid>{});
        if (c.paused)
            run.holdMonitorSummaries();
        if (c.endStateSeen)
            feed(reading(1990, 399, 10, kNow - 1), kNow - 1); // first seen at elapsed 100
        // The race clock moves on so that a finish at the summary, 130, can be told from one at
        // the earlier end state, 100.
        elapsed = 130;
        // Without an earlier reading this is only a baseline. A total of 2,000 m can then come
        // from nowhere but the summary, which is what the check of the refused cases rests on.
        Metrics m = reading(1995, 399, c.state, kNow);
        // In the cases after the start the summary is 95 s old at kNow. The three-second limit
        // applies to the reading that carries it, not to the summary's own arrival time.
        m.summary = MonitorSummary{.metres = 2000, .seconds = 401.5, .rate = 27, .pace = 100,
                                   .receivedAt = start + c.receivedAfterStart};
        feed(m, kNow);
        if (c.takesOver) {
            EXPECT_DOUBLE_EQ(total(), 2000);
            EXPECT_DOUBLE_EQ(run.workSeconds(erg.id), 401.5);
            EXPECT_DOUBLE_EQ(run.averageRate(erg.id), 27);
            // The summary's average rate stands as a single sample in place of those gathered so
            // far, so the mean is 27 exactly.
            EXPECT_EQ(run.rateSamples(erg.id), 1);
        } else {
            EXPECT_NE(total(), 2000);
        }
        EXPECT_EQ(run.finishTime(erg.id), c.finish);
    }
}

// The share is taken of the whole piece with its repetitions: 500 m of 2 × 500 is 0.5. It is
// capped at 1, and a goal of 0 must not lead to a division by zero: it gives 0 with nothing rowed
// and 1 once there are metres.
TEST_F(RowingRunSampling, ProgressIsTheShareOfThePieceDone)
{
    struct Case
    {
        const char *name;
        Workout workout;
        double metres;
        double expected;
    };
    const Case cases[] = {
        {"half way", Workout{.amount = 500, .repetitions = 2}, 500, 0.5},
        {"beyond the goal", Workout{.amount = 500}, 700, 1.0},
        {"nothing to do, nothing done", Workout{.amount = 0}, 0, 0.0},
        {"nothing to do, something done", Workout{.amount = 0}, 5, 1.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        run.begin(RowingRun::Start{.participants = {erg}, .workout = c.workout, .demo = false, .countdownEnd = start});
        // Restoring sets the total directly, so each case gets its metres without a baseline and
        // readings.
        run.restoreEntrants({.participants = {erg}, .roster = {}, .totals = {{erg.id, c.metres}}});
        EXPECT_DOUBLE_EQ(run.progress(erg.id), c.expected);
    }
}

// A reading past the goal is cut to it, 2,100 to 2,000 m, and reaching the goal finishes the erg
// at the race time of that reading.
TEST_F(RowingRunSampling, DistanceCapStopsTheTotalAtTheGoalAndTracesEachSecondAndTheFinish)
{
    feed(reading(0, 0, 1, kNow), kNow);
    elapsed = 100.5;
    feed(reading(1500, 300, 1, kNow + 0.5), kNow + 0.5);
    run.recordProgress(erg.id, elapsed);
    elapsed = 100.9;
    run.recordProgress(erg.id, elapsed); // under a second since the last point
    // The two points are the one every trace starts with and the one at 100.5; 100.9 is only 0.4 s
    // later and is left out.
    EXPECT_EQ(run.trace(erg.id).size(), 2);
    elapsed = 101.2;
    feed(reading(2100, 420, 1, kNow + 1.2), kNow + 1.2);
    run.recordProgress(erg.id, elapsed);
    EXPECT_DOUBLE_EQ(total(), 2000);
    EXPECT_EQ(run.finishTime(erg.id), 101.2);
    // This point comes 0.7 s after the last one, too soon for an ordinary point, but the finish is
    // recorded all the same so that the trace ends at the goal.
    EXPECT_EQ(run.trace(erg.id).constLast(), (ReplayPoint{101.2, 2000}));
}

// A trace takes a point a second and is made with room for the whole piece at a slow pace: grown
// as it went, every participant's trace would be reallocated on the same tick, the longest tick
// of a large race. Started and late joined, for pieces of each kind.
TEST(RowingRunTraces, ATraceIsNeverReallocatedWhileThePieceIsRowedAtASlowPace)
{
    struct Case
    {
        const char *name;
        Workout workout;
        double seconds; // how long the piece takes at 4:10 /500 m, rests included
    };
    // At 4:10 each 500 m takes 250 s, so 2,000 m take 1,000 s. Four repetitions with three rests
    // between them take 1,000 + 180 = 1,180 s.
    const Case cases[] = {
        {"2,000 m", Workout{.amount = 2000}, 1000},
        {"30 minutes", Workout{.unit = WorkUnit::seconds, .amount = 1800}, 1800},
        {"4 × 500 m, 1:00 rests", Workout{.amount = 500, .repetitions = 4, .rest = 60}, 4 * 250 + 3 * 60},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Erg starter = samples::erg(1);
        const Erg joiner = samples::erg(2);
        RowingRun run{kNow};
        run.begin(RowingRun::Start{.participants = {starter}, .roster = {starter, joiner}, .workout = c.workout,
                                   .demo = true, .summaryOverrides = {}, .countdownEnd = kNow});
        run.join(joiner, 0, kNow, std::nullopt);
        // Only the addresses are kept, to be compared later. Holding a copy of the list instead
        // would share its buffer, and the next append would then detach and move the data by
        // itself.
        const ReplayPoint *starterData = run.trace(starter.id).constData();
        const ReplayPoint *joinerData = run.trace(joiner.id).constData();
        for (double elapsed = 1; elapsed <= c.seconds; elapsed += 1) {
            run.recordProgress(starter.id, elapsed);
            run.recordProgress(joiner.id, elapsed);
        }
        // One point at the start and one for each second. Without this check, an unchanged address
        // could simply mean that nothing had been recorded.
        EXPECT_EQ(run.trace(starter.id).size(), qsizetype(c.seconds) + 1);
        EXPECT_EQ(run.trace(starter.id).constData(), starterData);
        EXPECT_EQ(run.trace(joiner.id).constData(), joinerData);
    }
}

// =============================================================================================
// The demo simulation
// =============================================================================================

TEST(RowingRunDemo, SimulatedSpeedAndRateFollowThePosition)
{
    const Erg erg = samples::erg(1);
    RowingRun run;
    run.begin(RowingRun::Start{.participants = {erg}, .workout = Workout{.amount = 2000}, .countdownEnd = kNow});
    // The arguments after the id are the position, the length of the step in seconds, the race
    // time and the metrics of the step before, here empty.
    const Metrics m = run.simulate(erg.id, 10, 1.0, 0, Metrics{}, kNow + 1);
    // The step lasts one second, so the distance equals the speed: sin(10) is about -0.544, which
    // gives about 5.135 m/s and a pace of about 97.4 s per 500 m.
    EXPECT_NEAR(m.distance, 5.2 + 0.12 * std::sin(10.0), 1e-9);
    EXPECT_EQ(m.strokeRate, 35);
    EXPECT_EQ(m.workoutState, 1);
    EXPECT_NEAR(m.pace, 500 / (5.2 + 0.12 * std::sin(10.0)), 1e-9);
    EXPECT_EQ(m.updatedAt, kNow + 1);
    EXPECT_DOUBLE_EQ(run.metres(erg.id), m.distance);
}

// The second erg is never simulated and so has no samples; its average must come out as 0 and not
// as a division by zero.
TEST(RowingRunDemo, AverageRateIsTheMeanOfTheSamples)
{
    const Erg first = samples::erg(1);
    const Erg second = samples::erg(2);
    RowingRun run;
    run.begin(RowingRun::Start{.participants = {first, second}, .workout = Workout{.amount = 2000}});
    Metrics m;
    // Each step gets the metrics returned by the one before, as the simulation builds on them.
    for (int i = 0; i < 7; ++i)
        m = run.simulate(first.id, 0, 0.1, 100, m, kNow); // each samples 25
    EXPECT_EQ(run.rateSamples(first.id), 7);
    const SessionResult result = run.result({.elapsed = 100});
    EXPECT_DOUBLE_EQ(rowOf(result, first.id)->averageRate, 25);
    EXPECT_DOUBLE_EQ(rowOf(result, second.id)->averageRate, 0);
}

// Two repetitions of 100 m make a piece of 200 m, so the end of the first brings a rest and not a
// finish.
TEST(RowingRunDemo, IntervalsByDistanceRestBetweenRepetitions)
{
    const Erg erg = samples::erg(1);
    RowingRun run;
    run.begin(RowingRun::Start{.participants = {erg},
                              .workout = Workout{.amount = 100, .repetitions = 2, .rest = 30}});
    Metrics m;
    double elapsed = 0;
    // The limit on the time keeps the test from looping for ever if the simulation stopped short
    // of 100 m. In that case the assertion after the loop fails.
    while (run.metres(erg.id) < 100 && elapsed < 100) {
        elapsed += 1;
        m = run.simulate(erg.id, 0, 1, elapsed, m, kNow + elapsed);
    }
    ASSERT_DOUBLE_EQ(run.metres(erg.id), 100); // the step stops at the repetition's end
    m = run.simulate(erg.id, 0, 1, elapsed + 1, m, kNow);
    EXPECT_EQ(m.workoutState, 3); // resting
    EXPECT_DOUBLE_EQ(run.metres(erg.id), 100);
    EXPECT_FALSE(run.finished(erg.id));
}

// =============================================================================================
// Joining, leaving and finishing
// =============================================================================================

TEST(RowingRunEntrants, LateJoinCountsFromItsReadingAndTracesFromItsJoin)
{
    const Erg a = samples::erg(1);
    const Erg late = samples::erg(2);
    RowingRun run;
    // The start is 42 s before kNow, so kNow is race time 42, the moment of the join.
    run.begin(RowingRun::Start{.participants = {a}, .roster = {a}, .workout = Workout{.amount = 2000},
                              .demo = false, .countdownEnd = kNow - 42});
    // The reading handed to the join becomes the baseline at once. The erg's next reading, 360 m,
    // therefore counts 10 m straight away.
    run.join(late, 42, kNow, reading(350, 70, 1, kNow));
    EXPECT_TRUE(run.rows(late.id));
    EXPECT_EQ(run.raceRoster().size(), 2);
    EXPECT_EQ(run.joinedAt(late.id), 42);
    EXPECT_EQ(run.trace(late.id), (QList<ReplayPoint>{{0, 0}}));

    run.sample(late.id, reading(360, 72, 1, kNow + 1), kNow + 1, 43);
    EXPECT_DOUBLE_EQ(run.metres(late.id), 10); // only what is rowed from the join counts
    run.recordProgress(late.id, 43.5);
    // Trace times run from the erg's own join: race time 43.5 less 42 is 1.5.
    EXPECT_EQ(run.trace(late.id).constLast(), (ReplayPoint{1.5, 10}));

    // A monitor without a reading has no baseline: its first reading becomes one.
    const Erg quiet = samples::erg(3);
    run.join(quiet, 50, kNow + 8, std::nullopt);
    EXPECT_FALSE(run.baseline(quiet.id));
    EXPECT_EQ(run.raceRoster().size(), 3);
}

// The bar for a joiner is its join, not the start of the piece: a summary from between the two, or
// from the very instant of the join, is refused.
TEST(RowingRunEntrants, JoinerCountsOnlyASummaryFromAfterItsJoin)
{
    // A piece that started 42 s ago; the late erg joins at kNow. Its monitor holds the summary
    // of a piece of its own, kept through the reset that loaded this one.
    struct Case
    {
        const char *name;
        double receivedAt;      // the summary's arrival, seconds since 2001
        bool shownAtJoin;       // already in the reading the erg joined with
        bool takesOver;
    };
    const Case cases[] = {
        {"after the start, before the join", kNow - 41, true, false},
        {"before the start", kNow - 60, true, false},
        {"in the instant of the join", kNow, true, false},
        {"after the join", kNow + 30, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Erg a = samples::erg(1);
        const Erg late = samples::erg(2);
        RowingRun run;
        run.begin(RowingRun::Start{.participants = {a}, .roster = {a}, .workout = Workout{.amount = 2000},
                                   .demo = false, .countdownEnd = kNow - 42});
        // A refused summary says 777 m, a figure that rowing cannot produce here, so a total taken
        // from it by mistake would stand out against the expected 10.
        const MonitorSummary summary{.metres = c.takesOver ? 2000.0 : 777.0, .seconds = 180, .rate = 24, .pace = 115,
                                     .receivedAt = c.receivedAt};
        Metrics atJoin = reading(0, 0, 1, kNow);
        if (c.shownAtJoin)
            atJoin.summary = summary;
        run.join(late, 42, kNow, atJoin);

        // The first ticks after the join, then rowing: 10 m, and a summary when one is due.
        run.sample(late.id, atJoin, kNow + 0.1, 42.1);
        // A summary from after the join arrives together with its reading, at kNow + 30 and race
        // time 72. The other cases use a reading at kNow + 3, race time 45.
        Metrics later = reading(10, 3, 1, c.receivedAt > kNow ? c.receivedAt : kNow + 3);
        later.summary = summary;
        const double now = *later.updatedAt;
        run.sample(late.id, later, now, 42 + (now - kNow));
        if (c.takesOver) {
            EXPECT_DOUBLE_EQ(run.metres(late.id), 2000);
            EXPECT_TRUE(run.finished(late.id));
        } else {
            EXPECT_DOUBLE_EQ(run.metres(late.id), 10); // only what was rowed after the join
            EXPECT_FALSE(run.finished(late.id));
        }
        // The erg that started is still rowing: the piece goes on.
        EXPECT_FALSE(run.everyoneFinished());
    }
}

// Leaving counts as a finish at the given race time, so the piece is over once the last erg has
// left or finished. An erg that is not in the piece changes nothing and gives false.
TEST(RowingRunEntrants, LeavingFinishesAtTheRaceTimeAndTheLastOneEndsThePiece)
{
    const Erg a = samples::erg(1);
    const Erg b = samples::erg(2);
    RowingRun run;
    run.begin(RowingRun::Start{.participants = {a, b}, .roster = {a, b}});
    EXPECT_FALSE(run.leave(samples::erg(3).id, 10)); // not rowing this piece
    EXPECT_TRUE(run.leave(a.id, 12.5));
    EXPECT_EQ(run.finishTime(a.id), 12.5);
    EXPECT_FALSE(run.everyoneFinished());
    run.finishEveryone(20);
    EXPECT_EQ(run.finishTime(a.id), 12.5); // an earlier finish stands
    EXPECT_EQ(run.finishTime(b.id), 20);
    EXPECT_TRUE(run.everyoneFinished());
}

TEST(RowingRunEntrants, FinishOrderAndTimesReachTheResult)
{
    const Erg a = samples::erg(1);
    const Erg b = samples::erg(2);
    RowingRun run;
    run.begin(RowingRun::Start{.participants = {a, b}, .roster = {a, b}, .workout = Workout{.amount = 1000}});
    // The second erg leaves first, so the order of finishing is the reverse of the starting order
    // that the rows must keep.
    run.leave(b.id, 30);
    run.leave(a.id, 45);
    const SessionResult result = run.result({.date = kNow, .elapsed = 45});
    EXPECT_EQ(result.date, kNow);
    EXPECT_EQ(result.rows.at(0).id, a.id); // rows keep the start order; times tell the finish
    EXPECT_EQ(result.rows.at(0).finishSeconds, 45);
    EXPECT_EQ(result.rows.at(1).finishSeconds, 30);
}

// =============================================================================================
// The result
// =============================================================================================

TEST(RowingRunResult, PaceBoatFinishesWhenItReachedTheDistance)
{
    const PaceErg fixed = paceBoat(u"Fixed"_s, 105);
    PaceErg replay = paceBoat(u"Replay"_s, 0);
    replay.recording = QList<ReplayPoint>{{0, 0}, {200, 1000}, {400, 2100}};
    const PaceErg slow = paceBoat(u"Slow"_s, 150); // 2,000 m in 600 s
    RowingRun run;
    run.begin(RowingRun::Start{.participants = {samples::erg(1)}, .workout = Workout{.amount = 2000}});
    // The race clock stops at 452.3. The pace of 105 needs 420 s and the recording passes 2,000 m
    // before 400 s, so both finish; the slow boat needs 600 s and does not.
    const SessionResult result = run.result({.elapsed = 452.3, .paceBoats = {fixed, replay, slow}});

    const ResultRow *f = rowOf(result, fixed.id);
    ASSERT_TRUE(f && f->finishSeconds);
    EXPECT_EQ(f->metres, 2000.0);
    EXPECT_NEAR(*f->finishSeconds, 420, 1e-9);
    EXPECT_NEAR(f->seconds, 420, 1e-9);

    const ResultRow *r = rowOf(result, replay.id);
    ASSERT_TRUE(r && r->finishSeconds);
    EXPECT_EQ(r->metres, 2000.0);
    // The recording has no point at 2,000 m, so the time is interpolated between its neighbours:
    // 1,000 of the 1,100 m after second 200 gives about 381.8 s.
    EXPECT_NEAR(*r->finishSeconds, 200 + 1000.0 / 1100.0 * 200, 1e-9);

    const ResultRow *s = rowOf(result, slow.id);
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->finishSeconds);
    // An unfinished boat gets the full race time and the metres its pace covers in it, about
    // 1,507.7 m, whereas a finished one keeps its own time.
    EXPECT_NEAR(s->seconds, 452.3, 1e-9);
    EXPECT_NEAR(s->metres, 452.3 * 500 / 150, 1e-9);
}

// Rests fall only between repetitions: 4 × 100 s of rowing and three rests give 580 s. A rest
// after the last one would make it 640, which is also under the 700 s elapsed, so the exact time
// matters.
TEST(RowingRunResult, PaceBoatOfAnIntervalPieceFinishesAfterItsRests)
{
    const PaceErg boat = paceBoat(u"Intervals"_s, 100); // 500 m in 100 s, then 60 s rest
    const Workout workout{.amount = 500, .repetitions = 4, .rest = 60};
    RowingRun run;
    run.begin(RowingRun::Start{.participants = {samples::erg(1)}, .workout = workout});
    const SessionResult result = run.result({.elapsed = 700, .paceBoats = {boat}});
    const ResultRow *r = rowOf(result, boat.id);
    ASSERT_TRUE(r && r->finishSeconds);
    EXPECT_NEAR(*r->finishSeconds, 400 + 3 * 60, 1e-9);
}

// The rows come in the order participants, pace boats, then ergs of the roster that did not row.
// The disabled boat gets no row, which makes 1 + 1 + 2 = 4.
TEST(RowingRunResult, RowsCoverParticipantsPaceBoatsAndErgsThatDidNotRow)
{
    const QList<Erg> ergs{samples::erg(1), samples::erg(2), samples::erg(3)};
    PaceErg disabled = paceBoat(u"Resting"_s, 100);
    disabled.enabled = false;
    RowingRun run;
    run.begin(RowingRun::Start{.participants = {ergs.at(0)}, .roster = ergs, .workout = Workout{.amount = 2000}});
    // Entries are named by a kind and an id; the key has to be spelled exactly this way to match
    // the erg.
    run.setScratchedEntries({u"erg:"_s + uuidText(ergs.at(1).id)});
    // The roster given at the start still has the old name. The row must show the name from the
    // saved ergs handed in with the result.
    Erg renamed = ergs.at(2);
    renamed.nickname = u"Renamed"_s;
    const SessionResult result = run.result({.elapsed = 50,
                                             .paceBoats = {paceBoat(u"Pacer"_s, 100), disabled},
                                             .savedErgs = {renamed}});
    ASSERT_EQ(result.rows.size(), 4);
    EXPECT_EQ(result.rows.at(0).id, ergs.at(0).id);
    EXPECT_EQ(result.rows.at(1).name, u"Pacer"_s);
    EXPECT_EQ(result.rows.at(2).status, u"Scratched"_s);
    EXPECT_EQ(result.rows.at(3).status, u"Not started"_s);
    EXPECT_EQ(result.rows.at(3).name, renamed.displayName());
    EXPECT_FALSE(result.rows.at(3).finishSeconds);
}
