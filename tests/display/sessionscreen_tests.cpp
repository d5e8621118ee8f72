/*
 * Checks the rules that give the session screen its words, button states, lanes and distance
 * marks, by calling free functions with hand-built values and no window or store. The current time
 * is passed in as a number, so the age of a reading is exact and no test waits. The tests share
 * two small builders but no state, so they can run in any order.
 */
#include "display/sessionscreen.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sessionscreen;

namespace {

Erg realErg(std::optional<QUuid> team = std::nullopt)
{
    return Erg{.id = QUuid::createUuid(), .name = u"Erg"_s, .teamId = team};
}

// Without a time the reading counts as never reported. The default workout state 1 reads as
// rowing, and state 0 as waiting.
Metrics reading(std::optional<double> updatedAt, std::uint8_t workoutState = 1, std::uint8_t intervalType = 0)
{
    Metrics m;
    m.updatedAt = updatedAt;
    m.workoutState = workoutState;
    m.intervalType = intervalType;
    return m;
}

} // namespace

TEST(SessionScreenRules, LiveLabels)
{
    Erg demo = realErg();
    demo.isDemo = true;
    const QString connected = u"Connected"_s;
    struct Case { const char *name; Erg erg; Metrics m; std::optional<QString> link; const char *want; };
    const Case cases[] = {
        {"a demo erg, whatever its link", demo, Metrics{}, std::nullopt, "ROWING"},
        {"no link", realErg(), reading(100), std::nullopt, "NO LIVE DATA"},
        {"a link not connected", realErg(), reading(100), u"Connecting"_s, "NO LIVE DATA"},
        {"never reported", realErg(), reading(std::nullopt), connected, "NO LIVE DATA"},
        {"exactly three seconds old", realErg(), reading(97), connected, "NO LIVE DATA"},
        {"fresh and waiting", realErg(), reading(98, 0), connected, "WAITING"},
        {"fresh and rowing", realErg(), reading(99.5, 1), connected, "ROWING"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The clock stands at 100, so a reading from 97 is three seconds old and already stale,
        // while one from 98 is still fresh. The limit itself belongs to the stale side.
        EXPECT_EQ(liveLabel(c.erg, c.m, c.link, 100.0), QString::fromUtf8(c.want));
    }
}

TEST(SessionScreenRules, StatusWordsPutFinishedBeforeRest)
{
    // The same reading, interval type 2, gives both of the first two words, so the finished flag
    // has to be tested before the rest interval. With type 1 the label passed in comes back
    // unchanged.
    EXPECT_EQ(statusWord(true, reading(1, 1, 2), u"ROWING"_s), u"FINISHED"_s);
    EXPECT_EQ(statusWord(false, reading(1, 1, 2), u"ROWING"_s), u"REST"_s);
    EXPECT_EQ(statusWord(false, reading(1, 1, 1), u"WAITING"_s), u"WAITING"_s);
}

TEST(SessionScreenRules, DemoSpeedTogglesBetweenTenAndOne)
{
    EXPECT_EQ(nextDemoSpeed(10), 1);
    EXPECT_EQ(nextDemoSpeed(1), 10);
    // A speed that is neither of the two goes to 10, not to 1.
    EXPECT_EQ(nextDemoSpeed(4), 10);
}

TEST(SessionScreenRules, ReadyCheckEnabling)
{
    const std::optional<QString> on = u"Connected"_s;
    const std::optional<QString> off = u"Disconnected"_s;
    struct Case { const char *name; bool busy; bool demo; QList<std::optional<QString>> links; bool want; };
    // An empty choice disables the check even in demo mode, where links do not count, and busy
    // overrides an otherwise ready room.
    const Case cases[] = {
        {"all connected", false, false, {on, on}, true},
        {"one disconnected", false, false, {on, off}, false},
        {"one without a link", false, false, {on, std::nullopt}, false},
        {"demo ignores links", false, true, {off, std::nullopt}, true},
        {"none chosen", false, true, {}, false},
        {"busy", true, true, {on}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readyCheckEnabled(c.busy, c.demo, c.links), c.want);
    }
}

TEST(SessionScreenRules, TeamLanesListCrewsWithEntriesThenIndividuals)
{
    const Crew red{.name = u"Red"_s};
    const Crew empty{.name = u"Empty"_s};
    const Crew blue{.name = u"Blue"_s};
    const Erg solo1 = realErg();
    const Erg blue1 = realErg(blue.id);
    const Erg red1 = realErg(red.id);
    const Erg solo2 = realErg();
    const Erg red2 = realErg(red.id);
    // Lane order follows the crew list, not the ergs: blue1 comes before red1 here, yet Red gets
    // the first lane. Five ergs make four lanes: Red with two, Blue with one, and one for each erg
    // without a crew.
    const auto lanes = teamLanes({red, empty, blue}, {solo1, blue1, red1, solo2, red2});
    ASSERT_EQ(lanes.size(), 4);
    EXPECT_EQ(lanes[0].crew->name, u"Red"_s);
    EXPECT_EQ(lanes[0].members.size(), 2);
    EXPECT_EQ(lanes[1].crew->name, u"Blue"_s);
    EXPECT_FALSE(lanes[2].crew);
    EXPECT_EQ(lanes[2].members[0].id, solo1.id);
    EXPECT_EQ(lanes[3].members[0].id, solo2.id);
}

TEST(SessionScreenRules, LaneMarksEveryQuarterKilometreBelowTheTotal)
{
    const QList<LaneMark> marks = laneMarks(Workout{.amount = 2000});
    // Marks stop short of the finish: 2000 / 250 is 8, and the mark at 2000 itself is left out,
    // giving 7.
    ASSERT_EQ(marks.size(), 7);
    EXPECT_EQ(marks[0], (LaneMark{250, false}));
    EXPECT_EQ(marks[1], (LaneMark{500, true}));
    EXPECT_EQ(marks[6], (LaneMark{1750, false}));
    // The first mark would fall on the finish, so there is none.
    EXPECT_TRUE(laneMarks(Workout{.amount = 250}).isEmpty());
    EXPECT_TRUE(laneMarks(Workout{.unit = WorkUnit::seconds, .amount = 1200}).isEmpty());
    // Repetitions count towards the total: 4 × 500 m gives as many marks as 2000 m.
    EXPECT_EQ(laneMarks(Workout{.amount = 500, .repetitions = 4}).size(), 7);
    // 45.6 percent is cut to 45, not rounded to 46.
    EXPECT_EQ(progressLabel(0.456), u"Progress 45 percent"_s);
}
