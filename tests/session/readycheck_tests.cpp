/*
 * Tests the rules that decide whether ergs count as ready and whether a race may start, using
 * plain data instead of a store, a clock or a monitor. Each test fills a FakeRoom, hands it over
 * as a ReadyCheck::Room and passes the time itself, so the age of a reading is just its distance
 * from that time. The rules for a single erg come first, then the record of which workout and
 * selection were checked, then both together for a roster. An erg and its readings meet only
 * through the id, so the same number has to be used for both.
 */
#include "session/readycheck.h"

#include "freshnesscases.h"

#include "model/modelsamples.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using samples::id;

namespace {

constexpr double kNow = 500.0; // seconds since 2001

// A made-up room: which monitors are connected, what they read and what was loaded into them.
struct FakeRoom
{
    QSet<QUuid> connected;
    MonitorMetrics metrics;
    MonitorMetreReadings metreReadings;
    ErgProgrammings programming;

    [[nodiscard]] ReadyCheck::Room room() const
    {
        // The connected callback captures this, so a Room must not outlive its FakeRoom; the tests
        // build a new one inside each call.
        return ReadyCheck::Room{.connected = [this](const QUuid &i) { return connected.contains(i); },
                                .metrics = metrics,
                                .metreReadings = metreReadings,
                                .programming = programming};
    }

    // Connected, with metres `age` seconds old and the monitor in `workoutState`.
    void live(int n, double age = 0, std::uint8_t workoutState = 1)
    {
        connected.insert(id(n));
        // A larger age moves the stamp back: live(1, 3.0) stores 497.0, which is three seconds old
        // at kNow.
        metreReadings.insert(id(n), MetreReading{.metres = 10, .receivedAt = kNow - age});
        Metrics reading;
        reading.workoutState = workoutState;
        // This replaces the whole metrics entry, so live() has to come before loaded(). The other
        // way round, workoutState would go back to 1 and the erg would no longer be waiting.
        metrics.insert(id(n), reading);
    }

    // Loaded by the ready check, the monitor waiting for the start.
    void loaded(int n)
    {
        programming.insert(id(n), {ErgProgramming::State::acknowledged, {}});
        metrics[id(n)].workoutState = 0;
    }
};

Erg demo(int n)
{
    Erg erg = samples::erg(n);
    erg.isDemo = true;
    return erg;
}

Erg placeholder(Erg erg)
{
    erg.isPlaceholder = true;
    return erg;
}

const Workout kWorkout{.name = u"2k"_s, .amount = 2000};

} // namespace

TEST(ReadyCheckRules, MetreReadingIsLiveForLessThanThreeSeconds)
{
    // The limit itself is already too old: 500.0 - 497.0 is 3.0, and the tests below expect that
    // to fail.
    for (const FreshnessCase &c : kFreshnessCases) {
        SCOPED_TRACE(c.name);
        FakeRoom room;
        room.live(1, c.age);
        EXPECT_EQ(ReadyCheck::receivesMetres(samples::erg(1), room.room(), kNow), c.live);
    }
}

TEST(ReadyCheckRules, NoReadingOrNoConnectionMeansNoMetresExceptForADemoErg)
{
    FakeRoom room;
    room.connected.insert(id(1)); // connected, never reported
    room.live(2);
    room.connected.remove(id(2)); // reported, then the link went
    EXPECT_FALSE(ReadyCheck::receivesMetres(samples::erg(1), room.room(), kNow));
    EXPECT_FALSE(ReadyCheck::receivesMetres(samples::erg(2), room.room(), kNow));
    EXPECT_FALSE(ReadyCheck::receivesMetres(samples::erg(3), room.room(), kNow)); // no monitor at all
    // Same id as the erg that just failed, so isDemo alone makes the difference.
    EXPECT_TRUE(ReadyCheck::receivesMetres(demo(3), room.room(), kNow));
}

TEST(ReadyCheckRules, ErgIsReadyWhenLoadedAndWaitingOrOverriddenWithFreshMetres)
{
    struct Case
    {
        const char *name;
        Erg erg;
        std::function<void(FakeRoom &)> arrange;
        bool overridden;
        bool ready;
    };
    // An override makes up for a workout that was not loaded, but not for stale metres. Being a
    // placeholder outweighs both the demo flag and an override.
    const Case cases[] = {
        {"demo erg", demo(1), [](FakeRoom &) {}, false, true},
        {"demo placeholder", placeholder(demo(1)), [](FakeRoom &) {}, false, false},
        {"fresh, nothing loaded", samples::erg(1), [](FakeRoom &r) { r.live(1); }, false, false},
        {"fresh, overridden", samples::erg(1), [](FakeRoom &r) { r.live(1); }, true, true},
        {"stale, overridden", samples::erg(1), [](FakeRoom &r) { r.live(1, 3.0); }, true, false},
        {"loaded and waiting", samples::erg(1), [](FakeRoom &r) { r.live(1); r.loaded(1); }, false, true},
        {"loaded, rower already began", samples::erg(1),
         [](FakeRoom &r) { r.live(1); r.loaded(1); r.metrics[id(1)].workoutState = 1; }, false, false},
        {"loaded, stale metres", samples::erg(1), [](FakeRoom &r) { r.live(1, 5); r.loaded(1); }, false, false},
        {"placeholder with a connected, overridden monitor", placeholder(samples::erg(1)),
         [](FakeRoom &r) { r.live(1); }, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeRoom room;
        c.arrange(room);
        ReadyCheck check;
        // Every row uses an erg with id 1, so the override needs no id from the row.
        check.setOverride(id(1), c.overridden);
        EXPECT_EQ(check.ergIsReady(c.erg, room.room(), kNow), c.ready);
    }
}

TEST(ReadyCheckRules, CheckMatchesOnlyTheWorkoutAndSelectionItLoaded)
{
    ReadyCheck check;
    EXPECT_FALSE(check.matches(kWorkout, {id(1)})); // no check yet
    check.record(kWorkout, {id(1), id(2)});
    EXPECT_TRUE(check.matches(kWorkout, {id(1), id(2)}));
    // The selection is compared as a whole: a part of what was checked does not match.
    EXPECT_FALSE(check.matches(kWorkout, {id(1)}));
    EXPECT_FALSE(check.matches(Workout{.name = u"Other"_s, .amount = 1000}, {id(1), id(2)}));
    check.clear();
    EXPECT_FALSE(check.matches(kWorkout, {id(1), id(2)}));
}

TEST(ReadyCheckRules, OverridesAreDeclaredAndUndeclaredAndGoWithEveryNewCheckOrClear)
{
    ReadyCheck check;
    check.setOverride(id(1), true);
    check.setOverride(id(2), true);
    check.setOverride(id(2), false);
    EXPECT_EQ(check.overrides(), QSet<QUuid>{id(1)});
    // Recording drops the overrides, so one that should count for a check has to be set after
    // record().
    check.record(kWorkout, {id(1)});
    EXPECT_TRUE(check.overrides().isEmpty());
    EXPECT_EQ(check.checkedWorkout(), kWorkout);
    EXPECT_EQ(check.checkedSelection(), QSet<QUuid>{id(1)});

    check.setOverride(id(1), true);
    check.clear();
    EXPECT_TRUE(check.overrides().isEmpty());
    EXPECT_FALSE(check.checkedWorkout().has_value());
}

TEST(ReadyCheckRules, RaceIsReadyOnceEveryErgIsReadyOrAnEnabledPaceBoatRacesAlone)
{
    FakeRoom room;
    room.live(1);
    room.loaded(1);
    room.live(2);
    const ReadyCheck check;
    // Erg 2 has fresh metres but no workout yet, and one such erg is enough to hold back the
    // roster.
    EXPECT_FALSE(check.ergsReady({samples::erg(1), samples::erg(2)}, {}, room.room(), kNow));
    room.loaded(2);
    EXPECT_TRUE(check.ergsReady({samples::erg(1), samples::erg(2)}, {}, room.room(), kNow));
    // Metres go stale.
    EXPECT_FALSE(check.ergsReady({samples::erg(1), samples::erg(2)}, {}, room.room(), kNow + 3.0));

    // An empty roster is not ready by default; it takes at least one enabled pace boat, and a
    // disabled one beside it does no harm.
    EXPECT_FALSE(check.ergsReady({}, {}, room.room(), kNow));
    EXPECT_FALSE(check.ergsReady({}, {samples::paceBoat(1, false)}, room.room(), kNow));
    EXPECT_TRUE(check.ergsReady({}, {samples::paceBoat(1, false), samples::paceBoat(2, true)}, room.room(), kNow));
}

TEST(ReadyCheckRules, LoadedErgsMayStartWithoutFreshMetresOrAMatchingCheck)
{
    FakeRoom room;
    room.live(1);
    room.loaded(1);
    const ReadyCheck check; // no check recorded at all
    // Starting asks less than being ready: at kNow + 60 the metres are long stale, yet a connected
    // erg that is loaded and waiting may still go.
    EXPECT_TRUE(check.ergsMayStart({samples::erg(1)}, kWorkout, {id(1)}, room.room(), kNow + 60));
    room.connected.clear();
    EXPECT_FALSE(check.ergsMayStart({samples::erg(1)}, kWorkout, {id(1)}, room.room(), kNow));
}

TEST(ReadyCheckRules, OverriddenErgMayStartOnlyWithAMatchingCheckAndFreshMetres)
{
    FakeRoom room;
    room.live(1);
    ReadyCheck check;
    check.setOverride(id(1), true);
    EXPECT_FALSE(check.ergsMayStart({samples::erg(1)}, kWorkout, {id(1)}, room.room(), kNow)); // no check

    check.record(kWorkout, {id(1)});
    // Set again because record() has just dropped the first override.
    check.setOverride(id(1), true);
    EXPECT_TRUE(check.ergsMayStart({samples::erg(1)}, kWorkout, {id(1)}, room.room(), kNow));
    EXPECT_FALSE(check.ergsMayStart({samples::erg(1)}, kWorkout, {id(1), id(2)}, room.room(), kNow));
    EXPECT_FALSE(check.ergsMayStart({samples::erg(1)}, kWorkout, {id(1)}, room.room(), kNow + 3.0));

    // One erg that may not start holds back the others.
    room.live(2);
    // The selection still matches the check, so the refusal comes from erg 2, which is neither
    // loaded nor overridden.
    EXPECT_FALSE(check.ergsMayStart({samples::erg(1), samples::erg(2)}, kWorkout, {id(1)}, room.room(), kNow));
}

TEST(ReadyCheckRules, SomethingToRaceIsAnErgOrAnEnabledPaceBoat)
{
    EXPECT_FALSE(ReadyCheck::hasSomethingToRace({}, {}));
    EXPECT_FALSE(ReadyCheck::hasSomethingToRace({}, {samples::paceBoat(1, false)}));
    EXPECT_TRUE(ReadyCheck::hasSomethingToRace({}, {samples::paceBoat(1, true)}));
    // No room is passed in: an erg counts by being on the list, whether or not its monitor is
    // connected.
    EXPECT_TRUE(ReadyCheck::hasSomethingToRace({samples::erg(1)}, {}));
}
