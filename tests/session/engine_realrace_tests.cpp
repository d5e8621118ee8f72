#include "enginetesting.h"
#include "session/sessionmonitors.h"
#include "session/sessionresults.h"
#include "session/sessionrun.h"

// Real monitors of the simulated room, loaded and waiting, in a local event of `metres`.
class RealRaceTest : public EngineTest
{
protected:
    QList<SimulatedPM5 *> monitors;
    QList<Erg> ergs;

    void setUp(int count, const Workout &workout)
    {
        SavedState state;
        state.sessionKind = SessionKind::localEvent;
        state.demoMode = false;
        state.selectedWorkout = workout;
        for (int i = 0; i < count; ++i) {
            SimulatedPM5 &monitor = connectedMonitor(u"PM5 %1"_s.arg(i + 1));
            monitor.workoutState = 0;
            report(monitor);
            monitors.append(&monitor);
            ergs.append(ergFor(monitor, u"Rower %1"_s.arg(i + 1)));
        }
        state.ergs = ergs;
        open(state);
        // The ready check loads the workout into every monitor.
        const auto settle = [this] {
            room.settle();
            QCoreApplication::sendPostedEvents();
        };
        (void)driveTask(clock, store->monitors()->sendWorkout(), settle, 0.05, 30);
        for (const Erg &erg : std::as_const(ergs))
            ASSERT_EQ(store->monitors()->programming().value(erg.id), loading(Loading::acknowledged));
    }

    // The monitor rows `metres` more in `seconds` and reports it.
    void rowOn(SimulatedPM5 &monitor, double metres, double seconds, std::uint8_t state = 1)
    {
        monitor.workoutState = state;
        monitor.distance += metres;
        monitor.elapsed += seconds;
        monitor.strokeRate = 26;
        monitor.pace = 100;
        report(monitor);
    }

    void startAndGo()
    {
        store->run()->start(std::nullopt, false);
        ASSERT_EQ(store->errorText(), QString());
        ASSERT_TRUE(runUntil([&] { return store->phase() == Phase::rowing; }, 3.2));
    }
};

TEST_F(RealRaceTest, MonitorsRaceThroughRestartsStaleDataEndStatesAndADisconnect)
{
    setUp(3, Workout{.amount = 200});
    SimulatedPM5 &a = *monitors.at(0); // steady; its counter restarts at 100 m
    SimulatedPM5 &b = *monitors.at(1); // silent for 4 s at 60 m, disconnects at 120 m
    SimulatedPM5 &c = *monitors.at(2); // ends its own piece at 150 m and sends its summary
    startAndGo();

    int ticks = 0;
    bool restarted = false;
    int silentTicks = 0;
    bool dropped = false;
    std::optional<double> cEndSeen;
    bool summarySent = false;
    double bMetresAtSilence = 0;
    runUntil([&] { return store->run()->finished(ergs.at(0).id) && store->run()->finished(ergs.at(2).id); }, 60, [&] {
        if (++ticks % 5 != 0)
            return;
        // a: 5 m/s
        if (!restarted && a.distance >= 100) {
            a.distance = 0; // a new interval on the monitor: the counter starts again
            restarted = true;
        }
        rowOn(a, 2.5, 0.5);
        // b: 4 m/s, silence, then gone
        if (!dropped) {
            if (b.distance >= 60 && silentTicks < 8) {
                if (silentTicks == 0)
                    bMetresAtSilence = store->run()->rowingRun().metres(ergs.at(1).id);
                ++silentTicks;
                if (silentTicks == 8) { // 4 s without a reading: nothing decays
                    EXPECT_DOUBLE_EQ(store->run()->rowingRun().metres(ergs.at(1).id), bMetresAtSilence);
                }
            } else if (b.distance >= 120) {
                b.dropLink();
                room.settle();
                dropped = true;
            } else {
                rowOn(b, 2.0, 0.5);
            }
        }
        // c: 5 m/s to 150 m, then the end state and, a second later, its summary
        if (c.distance < 150) {
            rowOn(c, 2.5, 0.5);
        } else if (!cEndSeen) {
            cEndSeen = store->run()->elapsed();
            rowOn(c, 0, 0, 10);
        } else if (store->run()->elapsed() - *cEndSeen >= 1.0 && !summarySent) {
            c.sendSummary(151, 30.5, 27, 101);
            room.settle();
            summarySent = true;
        }
    });

    ASSERT_TRUE(store->run()->finished(ergs.at(0).id));
    ASSERT_TRUE(store->run()->finished(ergs.at(2).id));
    EXPECT_FALSE(store->run()->finished(ergs.at(1).id));
    EXPECT_EQ(store->run()->rowingRun().metres(ergs.at(0).id), 200.0); // capped at the distance, restart counted whole
    EXPECT_DOUBLE_EQ(store->run()->rowingRun().metres(ergs.at(2).id), 151); // the monitor's own figures
    EXPECT_DOUBLE_EQ(store->run()->rowingRun().workSeconds(ergs.at(2).id), 30.5);
    ASSERT_TRUE(cEndSeen);
    // Finished where the end state was first seen, on the race clock, not when it was trusted.
    EXPECT_NEAR(*store->run()->finishTime(ergs.at(2).id), *cEndSeen, 0.55);
    EXPECT_FALSE(bluetooth->isConnected(ergs.at(1).id));
    const double bMetres = store->run()->rowingRun().metres(ergs.at(1).id);
    EXPECT_GT(bMetres, 100);

    store->run()->finish(); // the operator ends the race for the rower whose monitor went away
    const SessionResult &result = store->results()->latest().value();
    EXPECT_FALSE(result.isDemo);
    const ResultRow *rowB = row(result, ergs.at(1).id);
    ASSERT_TRUE(rowB);
    EXPECT_FALSE(rowB->finishSeconds);
    EXPECT_DOUBLE_EQ(rowB->metres, bMetres);
    EXPECT_DOUBLE_EQ(row(result, ergs.at(2).id)->averageRate, 27);
}

TEST_F(RealRaceTest, EndStateHoldFinishesOnTheRaceClockWithAndWithoutAPause)
{
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "with a pause" : "without a pause");
        monitors.clear();
        ergs.clear();
        setUp(1, Workout{.unit = WorkUnit::seconds, .amount = 600});
        SimulatedPM5 &m = *monitors.at(0);
        const QUuid id = ergs.at(0).id;
        startAndGo();
        int ticks = 0;
        runUntil([] { return false; }, 10, [&] {
            if (++ticks % 5 == 0)
                rowOn(m, 2.5, 0.5);
        });
        clock.advance(0.1); // the last report is sampled
        const double before = store->run()->rowingRun().metres(id);
        if (paused) {
            store->run()->pauseWorkout();
            const double heldAt = store->run()->elapsed();
            runUntil([] { return false; }, 30, [&] {
                if (++ticks % 5 == 0)
                    rowOn(m, 2.5, 0.5); // 150 m during the pause
            });
            EXPECT_EQ(store->run()->elapsed(), heldAt);
            EXPECT_EQ(store->run()->rowingRun().metres(id), before);
            store->run()->resumeWorkout();
            clock.advance(0.1);
            EXPECT_EQ(store->run()->rowingRun().metres(id), before); // the pause's metres are not counted
        }
        rowOn(m, 2.5, 0.5);
        clock.advance(0.1);
        EXPECT_NEAR(store->run()->rowingRun().metres(id), before + 2.5, 1e-9);

        rowOn(m, 0, 0, 10);
        clock.advance(0.1);
        const double seen = store->run()->elapsed();
        // A summary of the monitor's own piece: after a pause it describes more than this piece.
        m.sendSummary(400, 60, 26, 100);
        room.settle();
        runUntil([&] { return store->phase() == Phase::results; }, 1.8);
        EXPECT_EQ(store->phase() == Phase::results, !paused); // the summary finishes an unpaused erg at once
        runUntil([&] { return store->phase() == Phase::results; }, 0.5);
        ASSERT_EQ(store->phase(), Phase::results);
        const ResultRow &r = store->results()->latest()->rows.at(0);
        ASSERT_TRUE(r.finishSeconds);
        EXPECT_NEAR(*r.finishSeconds, seen, 1e-9); // no pause time in it
        EXPECT_LT(*r.finishSeconds, 20);
        EXPECT_EQ(r.metres == 400.0, !paused);
        store.reset();
    }
}
