/*
 * Rows demo pieces from start() to a result while the manual clock drives the run's timer, so the
 * tests send no monitor reports. runUntil() steps the clock until its condition holds or its limit
 * of clock seconds is used up. The interval tests also give it a function that looks at the run
 * along the way, which is how they watch the rests.
 */
#include "enginetesting.h"
#include "session/sessionmonitors.h"
#include "session/sessionresults.h"
#include "session/sessionrun.h"

class DemoRaceTest : public EngineTest
{
};

TEST_F(DemoRaceTest, EightErgsAndAPaceBoatRowFromTheStartToASavedResult)
{
    const PaceErg pacer = paceBoat(u"Pacer"_s, 105, 30); // 1:45 per 500 m: 2,000 m in 420 s
    open(demoSetup(8, Workout{.name = u"Final"_s, .amount = 2000}, {pacer}));
    const QList<Erg> ergs = store->saved().ergs;

    const int otherTimers = clock.activeTimerCount();
    store->run()->start(std::nullopt, false);
    ASSERT_EQ(store->errorText(), QString());
    EXPECT_EQ(store->phase(), Phase::countdown);
    EXPECT_EQ(store->run()->countdown(), 3);
    EXPECT_EQ(*cues, QList<RaceSoundCue>{RaceSoundCue::countdown});
    EXPECT_EQ(clock.activeTimerCount(), otherTimers + 1);

    ASSERT_TRUE(runUntil([&] { return store->phase() == Phase::rowing; }, 3.2));
    EXPECT_TRUE(store->run()->showGo());
    EXPECT_EQ(*cues, (QList<RaceSoundCue>{RaceSoundCue::countdown, RaceSoundCue::countdown, RaceSoundCue::countdown,
                                          RaceSoundCue::go}));

    ASSERT_TRUE(runUntil([&] { return store->phase() == Phase::results; }, 80));
    EXPECT_EQ(clock.activeTimerCount(), otherTimers);
    EXPECT_EQ(cues->constLast(), RaceSoundCue::finish);

    ASSERT_TRUE(store->results()->latest());
    const SessionResult &result = *store->results()->latest();
    EXPECT_TRUE(result.isDemo);
    EXPECT_EQ(result.workout.name, u"Final"_s);
    // Eight erg rows in the order of the saved ergs, not of finishing, and then the pace boat.
    ASSERT_EQ(result.rows.size(), 9);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const ResultRow &r = result.rows.at(i);
        EXPECT_EQ(r.id, ergs.at(i).id);
        EXPECT_EQ(r.metres, 2000.0); // the last step is shortened to the distance exactly
        ASSERT_TRUE(r.finishSeconds);
        EXPECT_DOUBLE_EQ(r.averageRate, 25.0 + i);
        ASSERT_TRUE(r.trace);
        const ReplayPoint last = r.trace->points().constLast();
        EXPECT_EQ(last.metres, 2000.0);
        EXPECT_NEAR(last.seconds, *r.finishSeconds, 0.005); // a trace keeps hundredths of a second
    }
    // Later positions row faster.
    EXPECT_LT(*result.rows.at(7).finishSeconds, *result.rows.at(0).finishSeconds);

    const ResultRow &boat = result.rows.at(8);
    EXPECT_EQ(boat.id, pacer.id);
    EXPECT_EQ(boat.metres, 2000.0);
    ASSERT_TRUE(boat.finishSeconds);
    // Its finish is when it reached 2,000 m, not when the last erg did.
    EXPECT_NEAR(*boat.finishSeconds, 420.0, 1e-9);
    EXPECT_NEAR(boat.seconds, 420.0, 1e-9);
    EXPECT_DOUBLE_EQ(boat.averageRate, 30);

    ASSERT_FALSE(store->saved().history.isEmpty());
    EXPECT_EQ(store->saved().history.constFirst(), result);
    // No save() is called here: ending the piece writes the state by itself.
    const SavedState onDisk = readState();
    ASSERT_FALSE(onDisk.history.isEmpty());
    EXPECT_EQ(onDisk.history.constFirst().id, result.id);
}

TEST_F(DemoRaceTest, IntervalsByDistanceStopAtEachRepetitionAndRest)
{
    open(demoSetup(2, Workout{.unit = WorkUnit::metres, .amount = 500, .repetitions = 4, .rest = 60}));
    store->run()->start(std::nullopt, false);
    const QUuid first = store->saved().ergs.at(0).id;
    QSet<double> restingAt;
    double restStartedAt = -1;
    double longestRest = 0;
    ASSERT_TRUE(runUntil([&] { return store->phase() == Phase::results; }, 120, [&] {
        const Metrics reading = store->monitors()->current().value(first);
        if (reading.workoutState == 3) {
            EXPECT_EQ(reading.intervalType, 2);
            // A set of exact distances also shows that the erg stands still: any drift during a
            // rest would add a further value. The fourth repetition ends the piece at 2,000 m, so
            // no rest follows it.
            restingAt.insert(reading.distance);
            if (restStartedAt < 0)
                restStartedAt = store->run()->elapsed();
            longestRest = std::max(longestRest, store->run()->elapsed() - restStartedAt);
        } else {
            // A step outside a rest clears the mark, so the next rest is timed from its own first
            // step and not from an earlier one.
            restStartedAt = -1;
        }
    }));
    EXPECT_EQ(restingAt, (QSet<double>{500, 1000, 1500}));
    // Timed from the first resting step seen to the last, which is one step short of the rest: 60
    // - 1 = 59, give or take a step.
    EXPECT_NEAR(longestRest, 59, 1.01); // about 60 s of session time in 1 s steps
    const ResultRow *r = row(*store->results()->latest(), first);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->metres, 2000.0);
    EXPECT_DOUBLE_EQ(r->averageRate, 25); // no rate samples while resting
}

TEST_F(DemoRaceTest, IntervalsByTimeRestTogetherAndFinishWhenTheClockReachesTheirEnd)
{
    open(demoSetup(3, Workout{.unit = WorkUnit::seconds, .amount = 60, .repetitions = 3, .rest = 30}));
    store->run()->start(std::nullopt, false);
    const QUuid first = store->saved().ergs.at(0).id;
    std::optional<double> restMetres;
    ASSERT_TRUE(runUntil([&] { return store->phase() == Phase::results; }, 40, [&] {
        const double e = store->run()->elapsed();
        // Work and rest change over at 60, 90, 150 and 180 s. The windows leave out one second at
        // each edge, because a 1 s step near a change may fall on either side.
        const bool resting = (e > 61 && e < 89) || (e > 151 && e < 179);
        const Metrics reading = store->monitors()->current().value(first);
        if (resting) {
            EXPECT_EQ(reading.workoutState, 3) << e;
            if (!restMetres)
                restMetres = reading.distance;
            EXPECT_EQ(reading.distance, *restMetres) << e;
        } else {
            restMetres.reset();
        }
    }));
    const SessionResult &result = *store->results()->latest();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(result.rows.at(i).finishSeconds);
        // Three times 60 s of work and two rests of 30 s end at 240 s; the finish is the first
        // tick at or after that, at most a step later.
        EXPECT_GE(*result.rows.at(i).finishSeconds, 240);
        EXPECT_LT(*result.rows.at(i).finishSeconds, 241.01);
        EXPECT_EQ(*result.rows.at(i).finishSeconds, store->run()->elapsed());
        // Work time only, 3 x 60 s, without the two rests.
        EXPECT_NEAR(result.rows.at(i).seconds, 180, 1e-9);
    }
}
