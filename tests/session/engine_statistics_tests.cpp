/*
 * Checks the figures gathered during a piece: ranges of stroke rate and split, scores for matching
 * the stroke seat's rate, the team mean and the label texts. rowing() opens a store on three
 * connected monitors, lets them report and starts from their current metres. A test then sets what
 * each monitor reports and calls a sampler with a time and a step length; the step is the number
 * of seconds for which the reading counts. The last test starts no piece and asks only the ready
 * check whether a stroke seat setup is valid.
 */
#include "enginetesting.h"
#include "session/sessionreadiness.h"
#include "session/sessionrun.h"

// Three monitors rowing a real piece, started from their current metres so the piece stands
// at the elapsed time they report; the tests set what each reports and sample by hand.
class StatisticsTest : public EngineTest
{
protected:
    // The pointers do not own the monitors. Index n here and in `ergs` means the same erg, which
    // reportRowing relies on.
    QList<SimulatedPM5 *> monitors;
    QList<Erg> ergs;

    void SetUp() override
    {
        for (int n = 1; n <= 3; ++n) {
            SimulatedPM5 &monitor = connectedMonitor(u"PM5 %1"_s.arg(n));
            monitors.append(&monitor);
            ergs.append(ergFor(monitor, u"Erg %1"_s.arg(n)));
        }
    }

    void rowing(const Workout &workout, double elapsed = 0, const QList<PaceErg> &paceBoats = {},
                const std::function<void(SavedState &)> &edit = {})
    {
        SavedState state;
        state.sessionKind = SessionKind::localEvent;
        state.demoMode = false;
        state.ergs = ergs;
        state.paceErgs = paceBoats;
        state.selectedWorkout = workout;
        // The default callback is empty, and calling an empty std::function throws. It runs last
        // before the store opens, so it can change anything set above.
        if (edit)
            edit(state);
        open(state);
        for (SimulatedPM5 *monitor : std::as_const(monitors)) {
            // All three report the same time, so the piece stands at exactly `elapsed`. They must
            // report before the start, which refuses monitors without current metre data.
            monitor->elapsed = elapsed;
            report(*monitor);
        }
        store->run()->start(std::nullopt, true);
        ASSERT_EQ(store->phase(), Phase::rowing) << store->errorText().toStdString();
        ASSERT_DOUBLE_EQ(store->run()->elapsed(), elapsed);
    }

    // The monitor of erg `index` reports this stroke rate and pace (seconds per 500 m) now;
    // interval type 2 is a rest.
    void reportRowing(int index, int rate, double pace, std::uint8_t intervalType = 0)
    {
        SimulatedPM5 &monitor = *monitors.at(index);
        monitor.workoutState = 1;
        monitor.strokeRate = rate;
        monitor.pace = pace;
        monitor.intervalType = intervalType;
        report(monitor);
    }

    // The seat may be the id of an erg or of a pace boat.
    [[nodiscard]] Workout strokeSeatGame(const QUuid &seat) const
    {
        return Workout{.amount = 2000, .specialMode = SpecialMode::strokeSeat, .strokeSeatId = seat};
    }
};

// Values are weighted by the step: a split of 110 held for 0.5 s gives a total of 55. The resting
// erg gets no entry at all, and the erg reporting zeroes gets no minimum, so neither pulls a range
// down.
TEST_F(StatisticsTest, RowingReadingsFeedTheRangesAndRestsAndZeroesDoNot)
{
    rowing(Workout{.amount = 2000});
    reportRowing(0, 24, 110);
    reportRowing(1, 30, 100, 2);
    reportRowing(2, 0, 0);
    store->run()->sampleLiveStats(clock.now(), 0.5);
    const BoatLiveStats first = store->run()->liveStats().value(ergs.at(0).id);
    EXPECT_EQ(first.rate.minimum, 24);
    EXPECT_DOUBLE_EQ(first.rate.duration(), 0.5);
    EXPECT_DOUBLE_EQ(first.split.total(), 55);
    EXPECT_FALSE(store->run()->liveStats().contains(ergs.at(1).id));
    EXPECT_FALSE(store->run()->liveStats().value(ergs.at(2).id).rate.minimum);
}

// A reading counts from age zero up to, but not including, 3 s. One stamped after the sampling
// time is not used, unlike in the freshness table for metres, where it is live.
TEST_F(StatisticsTest, RealPieceUsesOnlyFreshReadingsOfConnectedMonitors)
{
    rowing(Workout{.amount = 2000});
    reportRowing(0, 24, 110);
    const double reportedAt = clock.now();
    struct Case
    {
        const char *name;
        double age;
        bool used;
    };
    const Case cases[] = {{"2.9 s old", 2.9, true}, {"3.0 s old", 3.0, false}, {"from the future", -0.1, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one store, so each compares the duration with what the earlier ones
        // left.
        const double before = store->run()->liveStats().value(ergs.at(0).id).rate.duration();
        store->run()->sampleLiveStats(reportedAt + c.age, 0.1);
        EXPECT_EQ(store->run()->liveStats().value(ergs.at(0).id).rate.duration() > before, c.used);
    }
}

// At 100 s per 500 m the boat covers 5 m in the 1 s step, which gives back a split of 100. Its
// stroke rate is the one it was set up with.
TEST_F(StatisticsTest, PaceBoatSplitComesFromItsMovementOverTheStep)
{
    const PaceErg boat = paceBoat(u"Pacer"_s, 100, 28);
    rowing(Workout{.amount = 2000}, 50, {boat});
    store->run()->sampleLiveStats(clock.now(), 1.0);
    const BoatLiveStats stats = store->run()->liveStats().value(boat.id);
    EXPECT_NEAR(stats.split.minimum.value(), 100, 1e-9);
    EXPECT_EQ(stats.rate.minimum, 28);
    // The piece rows on to 500 s, past the boat's 2,000 m: it stands still and adds nothing.
    clock.advance(450.05);
    // The boat needs 400 s for its 2,000 m, so by now it has stopped. The small tolerance allows
    // for rounding in the summed clock steps.
    ASSERT_GE(store->run()->elapsed(), 500 - 1e-6);
    const double before = store->run()->liveStats().value(boat.id).split.duration();
    store->run()->sampleLiveStats(clock.now(), 1.0);
    EXPECT_DOUBLE_EQ(store->run()->liveStats().value(boat.id).split.duration(), before);
}

// The score falls by the share by which the rate misses the target: 22 against 20 is 10 % off, so
// 90. A rate of zero is scored as 0 and not left out.
TEST_F(StatisticsTest, MatchScoresFollowTheStrokeSeatsRate)
{
    rowing(strokeSeatGame(ergs.at(0).id));
    reportRowing(0, 20, 110);
    reportRowing(1, 22, 110);
    reportRowing(2, 0, 0);
    store->run()->sampleConsistency(clock.now(), 1.0);
    EXPECT_FALSE(store->run()->consistency().contains(ergs.at(0).id)); // the stroke seat is not scored
    EXPECT_NEAR(store->run()->consistency().value(ergs.at(1).id).percent().value(), 90, 1e-9);
    EXPECT_NEAR(store->run()->consistency().value(ergs.at(2).id).percent().value(), 0, 1e-9);
    EXPECT_EQ(store->run()->consistencyLabel(ergs.at(0)), u"Stroke seat"_s);
    EXPECT_EQ(store->run()->consistencyLabel(ergs.at(1)), u"90.0% match"_s);

    // A resting stroke seat sets no target.
    reportRowing(0, 20, 110, 2);
    // This erg now rows exactly at the seat's rate, so its seconds stay at 1.0 only because the
    // resting seat gives no target.
    reportRowing(1, 20, 110);
    store->run()->sampleConsistency(clock.now(), 1.0);
    EXPECT_DOUBLE_EQ(store->run()->consistency().value(ergs.at(1).id).seconds, 1.0);
}

// At 100 s the boat is at 500 m and leads, and 24 against 24 scores 100. It reaches 2,000 m at 400
// s, and from then on there is no rate to match, so the scored seconds stop growing.
TEST_F(StatisticsTest, PaceBoatStrokeSeatStopsSettingTheRateAtItsDistance)
{
    const PaceErg boat = paceBoat(u"Pacer"_s, 100, 24);
    rowing(strokeSeatGame(boat.id), 100, {boat});
    reportRowing(1, 24, 110);
    store->run()->sampleConsistency(clock.now(), 1.0);
    EXPECT_NEAR(store->run()->consistency().value(ergs.at(1).id).percent().value(), 100, 1e-9);
    // The piece rows on to 450 s, past the boat's 2,000 m.
    clock.advance(350.05);
    ASSERT_GE(store->run()->elapsed(), 450 - 1e-6);
    // Reported again after the long advance, so that an old reading cannot be the reason why
    // nothing is added.
    reportRowing(1, 24, 110);
    const double before = store->run()->consistency().value(ergs.at(1).id).seconds;
    store->run()->sampleConsistency(clock.now(), 1.0);
    EXPECT_DOUBLE_EQ(store->run()->consistency().value(ergs.at(1).id).seconds, before);
}

// With nothing scored the label depends on the phase: it waits while the piece rows and shows a
// dash once it is finished.
TEST_F(StatisticsTest, WithoutAGameNothingIsScoredAndTheLabelsSaySo)
{
    rowing(Workout{.amount = 2000});
    reportRowing(1, 22, 110);
    store->run()->sampleConsistency(clock.now(), 1.0);
    EXPECT_TRUE(store->run()->consistency().isEmpty());
    EXPECT_EQ(store->run()->consistencyLabel(ergs.at(1)), u"Waiting for stroke match"_s);
    store->run()->finish();
    EXPECT_EQ(store->run()->consistencyLabel(ergs.at(1)), u"\u2014 match"_s);
}

TEST_F(StatisticsTest, TeamMatchIsThePlainMeanOfItsMembers)
{
    // A pace boat at 20 strokes a minute leads everyone; the crew is the first two ergs.
    const Crew crew = samples::crew(1);
    const PaceErg boat = paceBoat(u"Pacer"_s, 100, 20);
    // The teams are set before the store opens, so the piece starts with its crew in place.
    rowing(strokeSeatGame(boat.id), 60, {boat}, [&](SavedState &s) {
        s.teams = {crew};
        s.ergs[0].teamId = crew.id;
        s.ergs[1].teamId = crew.id;
    });
    reportRowing(0, 18, 110); // 90 %
    reportRowing(1, 12, 110); // 60 %
    reportRowing(2, 2, 110);  // 10 %, outside the crew
    store->run()->sampleConsistency(clock.now(), 10);
    // The second member rests while the first rows on: 10 s against 310 s, which a mean
    // weighted by time would tell apart.
    reportRowing(1, 12, 110, 2);
    store->run()->sampleConsistency(clock.now(), 300);
    ASSERT_DOUBLE_EQ(store->run()->consistency().value(ergs.at(0).id).seconds, 310);
    ASSERT_DOUBLE_EQ(store->run()->consistency().value(ergs.at(1).id).seconds, 10);
    // The plain mean is (90 + 60) / 2 = 75. Weighted by time it would be (90 x 310 + 60 x 10) /
    // 320, about 89, and with the third erg's 10 it would be about 53.
    EXPECT_NEAR(store->run()->teamConsistency(crew.id).value(), 75, 1e-9);
    // A team nobody belongs to has no value, which is not the same as a score of zero.
    EXPECT_FALSE(store->run()->teamConsistency(samples::id(99)));
}

// Without the game any setup passes. With it, the seat has to be a chosen erg that can row or a
// pace boat with a rate to follow, and at least one erg must be chosen.
TEST_F(StatisticsTest, StrokeSeatSetupNeedsAUsableSeatForEveryChosenErg)
{
    struct Case
    {
        const char *name;
        std::function<void(SavedState &)> edit;
        bool valid;
    };
    const Case cases[] = {
        {"no game", [](SavedState &) {}, true},
        {"seat is a chosen erg",
         [](SavedState &s) {
             s.selectedWorkout.specialMode = SpecialMode::strokeSeat;
             s.selectedWorkout.strokeSeatId = s.ergs.at(0).id;
         },
         true},
        {"seat is a pace boat that can lead",
         [](SavedState &s) {
             // paceBoat() leaves the stroke rate empty unless one is given; the 24 here is what
             // the others would follow.
             s.paceErgs = {paceBoat(u"P"_s, 100, 24)};
             s.selectedWorkout.specialMode = SpecialMode::strokeSeat;
             s.selectedWorkout.strokeSeatId = s.paceErgs.at(0).id;
         },
         true},
        {"seat is a selected seat without a monitor, which cannot row",
         [](SavedState &s) {
             s.ergs[0].isPlaceholder = true;
             s.selectedWorkout.specialMode = SpecialMode::strokeSeat;
             s.selectedWorkout.strokeSeatId = s.ergs.at(0).id;
         },
         false},
        {"no chosen erg",
         [](SavedState &s) {
             s.ergs.clear();
             s.selectedWorkout.specialMode = SpecialMode::strokeSeat;
         },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SavedState state = demoSetup(3, Workout{.amount = 2000});
        c.edit(state);
        open(state);
        EXPECT_EQ(store->readiness()->strokeSeatSetupValid(), c.valid);
        // Closes the store before the next case writes its own state and opens another.
        store.reset();
    }
}
