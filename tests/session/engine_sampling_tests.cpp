/*
 * Checks how SessionStore::sample turns successive readings of one monitor into rowed metres, work
 * seconds, stroke-rate samples and a finish time. The fixture puts the store straight into the
 * rowing phase; feed() then places a reading in `current` and samples it at a chosen time. What a
 * reading adds depends on the one sampled before it, so the order of feeds within a test matters.
 * Reading times are offsets from clock.now(), while the race time is set apart from them through
 * elapsed().
 */
#include "sessiontesting.h"

namespace {

// `at` is the time the reading arrived, from which its age is judged; it is separate from the time
// passed to sample(). The default rate is above zero so that a counted reading also adds a rate
// sample.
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

} // namespace

// One real monitor, connected, in a rowing piece that started 100 s ago; readings are put into
// `current` directly, as the Bluetooth store's mirror would.
class SamplingTest : public SessionTest
{
protected:
    SimulatedPM5 *monitor = nullptr;
    std::unique_ptr<SessionStore> store;
    Erg erg;
    double start = 0;

    void SetUp() override
    {
        monitor = &connectedMonitor(u"PM5 1"_s);
        erg = ergFor(*monitor, u"Ana"_s);
        SavedState state;
        state.sessionKind = SessionKind::localEvent;
        state.demoMode = false;
        state.ergs = {erg};
        writeState(state);
        store = make();
        SessionStoreTesting t(*store);
        t.activeDemo(false);
        t.participants({erg});
        t.activeWorkout(Workout{.amount = 2000});
        t.phase(Phase::rowing);
        // The start lies 100 s back and elapsed is 100, so wall clock and race clock agree until a
        // test moves one of them.
        start = clock.now() - 100;
        t.sessionStart(start);
        t.elapsed(100);
    }
    // The summary test also calls this between its cases, so that the old store is gone before
    // SetUp makes the next one.
    void TearDown() override { store.reset(); }

    // Puts the reading in `current` and samples it at `now`.
    void feed(const Metrics &m, double now)
    {
        SessionStoreTesting(*store).current({{erg.id, m}});
        store->sample(erg, now);
    }
    [[nodiscard]] double total() const { return SessionStoreTesting(*store).total(erg.id); }
};

// The first reading has nothing to be compared with, so it leaves no total at all, not even a
// zero. The second adds the differences: 60 - 50 = 10 m and 12 - 10 = 2 s, with one rate sample.
TEST_F(SamplingTest, FirstFreshReadingOnlyBecomesTheBaseline)
{
    const double now = clock.now();
    feed(reading(50, 10, 1, now), now);
    EXPECT_FALSE(SessionStoreTesting(*store).hasTotal(erg.id));
    feed(reading(60, 12, 1, now + 0.5), now + 0.5);
    EXPECT_DOUBLE_EQ(total(), 10);
    EXPECT_DOUBLE_EQ(SessionStoreTesting(*store).workSeconds(erg.id), 2);
    EXPECT_EQ(SessionStoreTesting(*store).rateSamples(erg.id), 1);
}

TEST_F(SamplingTest, ReadingYoungerThanThreeSecondsIsSampledAndOlderIsNot)
{
    const double now = clock.now();
    // Sampled at its own time, so it is fresh and becomes the baseline of 0 m for the two readings
    // below.
    feed(reading(0, 0, 1, now - 10), now - 10);
    feed(reading(20, 5, 1, now - 2.999), now);
    EXPECT_DOUBLE_EQ(total(), 20);
    // At exactly 3.0 s the reading is already too old; had it been taken, the total would be 40.
    feed(reading(40, 9, 1, now - 3.0), now);
    EXPECT_DOUBLE_EQ(total(), 20);
}

TEST_F(SamplingTest, MonitorThatIsNotConnectedIsNotSampled)
{
    const Erg other = samples::erg(7);
    const double now = clock.now();
    SessionStoreTesting(*store).current({{other.id, reading(10, 2, 1, now)}});
    // A previous reading is put in by hand because a first reading leaves no total either. With
    // both present, the 10 m would count if the erg had a connected monitor.
    SessionStoreTesting(*store).previous({{other.id, reading(0, 0, 1, now - 1)}});
    store->sample(other, now);
    EXPECT_FALSE(SessionStoreTesting(*store).hasTotal(other.id));
}

// When the distance falls from 480 to 20 m the monitor has begun a new count. The new value is
// added whole, 20 m and 4 s, instead of a difference of -460 m.
TEST_F(SamplingTest, CounterRestartCountsTheNewCounterOnly)
{
    const double now = clock.now();
    feed(reading(480, 100, 5, now), now);
    feed(reading(20, 4, 5, now + 1), now + 1);
    EXPECT_DOUBLE_EQ(total(), 20);
    EXPECT_DOUBLE_EQ(SessionStoreTesting(*store).workSeconds(erg.id), 4);
}

// A stretch counts by the state it began in: 400 to 500 m starts in work and ends in rest, so its
// 100 m count, while the 5 m from rest to rest do not.
TEST_F(SamplingTest, LastWorkBeforeARestCountsAndRestsDoNot)
{
    const double now = clock.now();
    feed(reading(400, 90, 5, now), now);
    feed(reading(500, 110, 3, now + 1), now + 1); // the rest begins: the last stretch counts
    EXPECT_DOUBLE_EQ(total(), 100);
    feed(reading(505, 115, 3, now + 2), now + 2); // rest after rest adds nothing
    EXPECT_DOUBLE_EQ(total(), 100);
    EXPECT_EQ(SessionStoreTesting(*store).rateSamples(erg.id), 1);
}

TEST_F(SamplingTest, SameNotificationOnSeveralTicksCountsOnce)
{
    const double now = clock.now();
    feed(reading(0, 0, 1, now), now);
    const Metrics m = reading(15, 3, 1, now + 0.3);
    feed(m, now + 0.3);
    store->sample(erg, now + 0.4);
    store->sample(erg, now + 0.5);
    EXPECT_DOUBLE_EQ(total(), 15);
    // A repeated reading adds no metres in any case, so the rate samples are what show the repeat:
    // counting all three ticks would give 3.
    EXPECT_EQ(SessionStoreTesting(*store).rateSamples(erg.id), 1);
}

// The end state must hold for two seconds of race time: 101.9 is too early, 102 is enough. The
// change from state 10 to 12 does not restart the wait. The finish is then set back to the first
// sighting, at 100 s.
TEST_F(SamplingTest, EndStateHeldTwoSecondsFinishesAtItsFirstSighting)
{
    const double seen = clock.now();
    feed(reading(2000, 400, 10, seen), seen);
    EXPECT_FALSE(store->finished(erg.id));
    SessionStoreTesting(*store).elapsed(101.9);
    feed(reading(2000, 400, 10, seen + 1.9), seen + 1.9);
    EXPECT_FALSE(store->finished(erg.id));
    SessionStoreTesting(*store).elapsed(102);
    feed(reading(2000, 400, 12, seen + 2.0), seen + 2.0);
    ASSERT_TRUE(store->finishTime(erg.id));
    EXPECT_NEAR(*store->finishTime(erg.id), seen - start, 1e-9);
}

// A pause stops the race clock but not the wall clock: the finish is where the race clock stood
// when the end state was first seen, not the time since the start with the pause in it.
TEST_F(SamplingTest, FinishAfterAPauseLeavesThePauseOut)
{
    SessionStoreTesting t(*store);
    const double seen = clock.now();
    t.elapsed(40); // 60 s of the 100 since the start were paused
    feed(reading(2000, 400, 10, seen), seen);
    t.elapsed(42);
    feed(reading(2000, 400, 10, seen + 2), seen + 2);
    ASSERT_TRUE(store->finishTime(erg.id));
    // Wall time since the start would give 100 here, and the moment of confirmation 42.
    EXPECT_DOUBLE_EQ(*store->finishTime(erg.id), 40);
}

// A summary received during the piece replaces the sampled totals with its own metres, seconds and
// rate. The finish is the race time at which the end state was first seen, or the present race
// time if it never was. State 11 takes the totals but gets no finish. A summary from before the
// start, or for an erg in raceOverrides, is passed over.
TEST_F(SamplingTest, SummaryTakesOverTotalsAndFinishes)
{
    struct Case
    {
        const char *name;
        bool endStateSeen;
        std::uint8_t state;
        // Seconds from the start of the piece to the summary's arrival; a negative value puts it
        // before the start.
        double receivedAfterStart;
        bool overridden;
        bool takesOver;
        std::optional<double> finish;
    };
    const Case cases[] = {
        {"after the start, end state seen", true, 10, 5, false, true, 100.0},
        {"after the start, no end state", false, 1, 5, false, true, 130.0},
        {"terminated workout", false, 11, 5, false, true, std::nullopt},
        {"left over from an earlier piece", false, 1, -5, false, false, std::nullopt},
        {"overridden or paused", false, 1, 5, true, false, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Totals and finishes stay in a store, so each case needs a new one.
        TearDown();
        SetUp();
        SessionStoreTesting t(*store);
        const double now = clock.now();
        if (c.endStateSeen) {
            feed(reading(1990, 399, 10, now - 1), now - 1); // first seen at elapsed 100
        }
        // Moves only the race clock, so a finish at the first sighting (100) can be told from one
        // at the present time (130).
        t.elapsed(130);
        t.raceOverrides(c.overridden ? ErgIds{erg.id} : ErgIds{});
        // The live distance is 1,995 m, so a total of 2,000 can only have come from the summary.
        Metrics m = reading(1995, 399, c.state, now);
        m.summary = MonitorSummary{.metres = 2000, .seconds = 401.5, .rate = 27, .pace = 100, .receivedAt = start + c.receivedAfterStart};
        feed(m, now);
        if (c.takesOver) {
            EXPECT_DOUBLE_EQ(total(), 2000);
            EXPECT_DOUBLE_EQ(t.workSeconds(erg.id), 401.5);
            EXPECT_DOUBLE_EQ(t.rateTotal(erg.id), 27);
            EXPECT_EQ(t.rateSamples(erg.id), 1);
        } else {
            EXPECT_NE(total(), 2000);
        }
        EXPECT_EQ(store->finishTime(erg.id), c.finish);
    }
}

// Progress is metres over amount times repetitions, 500 / (500 x 2) = 0.5, and stops at 1 where
// 700 / 500 would give 1.4. A goal of zero cannot be divided by: it counts as done once anything
// has been rowed.
TEST_F(SamplingTest, ProgressIsTheShareOfThePieceDone)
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
        // One store serves all cases, since each case sets both the workout and the totals anew.
        SessionStoreTesting t(*store);
        t.activeWorkout(c.workout);
        t.totals({{erg.id, c.metres}});
        EXPECT_DOUBLE_EQ(store->progress(erg.id), c.expected);
    }
}
