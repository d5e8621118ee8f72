/*
 * Checks the stretch of course drawn around the boats and the rule for when that close-up is used.
 * A RaceZoomWindow is built from boat positions and an optional finish, then asked for its edges,
 * step, ticks and the fraction of its width at which a position falls. Separately, tracksLeaders
 * decides from a mode and the elapsed seconds whether to follow the leaders, and RaceZoomMode is
 * converted from and to its text. NaN, infinite and negative numbers run through the tables, and a
 * usable answer is expected for them.
 */
#include "model/racezoom.h"
#include "model/rawvalue.h"

#include <QList>

#include "printers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
} // namespace

TEST(RaceZoomWindow, FollowsTheCourseWindowRules)
{
    struct Case {
        const char *name;
        std::vector<double> metres;
        std::optional<double> finish;
        double lower, upper, step;
    };
    // With boats at 1800 and 1850 the window ends at 1900. A finish at 1930 lies within one 50 m
    // step of that edge and moves it to 1950, while 2030 lies further off and changes nothing.
    // Boats at 0 and 2000 need a wider window, and there the step grows to 500.
    const Case cases[] = {
        {"two boats early in a 2k", {300, 420}, 2000, 250, 450, 50},
        {"finish at the right edge", {1900, 1950}, 2000, 1800, 2000, 50},
        {"finish within one step beyond is drawn", {1800, 1850}, 1930, 1700, 1950, 50},
        {"finish beyond one step is left out", {1800, 1850}, 2030, 1700, 1900, 50},
        {"no boats", {}, std::nullopt, 0, 200, 50},
        {"only unusable readings", {kNaN, kInf, -kInf}, std::nullopt, 0, 200, 50},
        {"whole course", {0, 2000}, std::nullopt, 0, 3000, 500},
        {"negative reading counts as 0", {-40, 100}, std::nullopt, 0, 200, 50},
        {"NaN finish ignored", {1800, 1850}, kNaN, 1700, 1900, 50},
        {"finish behind the leader ignored", {1800, 1850}, 1820, 1700, 1900, 50},
        {"single boat", {1000}, std::nullopt, 900, 1100, 50},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const RaceZoomWindow w(c.metres, c.finish);
        EXPECT_DOUBLE_EQ(w.lower(), c.lower);
        EXPECT_DOUBLE_EQ(w.upper(), c.upper);
        EXPECT_DOUBLE_EQ(w.step(), c.step);
        // Holds whatever the row expects: even without boats the window keeps a width of 200 m, so
        // a position can be turned into a fraction of it without dividing by zero.
        EXPECT_GE(w.upper() - w.lower(), 200);
        EXPECT_GE(w.step(), 50);
    }
}

TEST(RaceZoomWindow, TicksRunFromLowerToUpperInclusive)
{
    const RaceZoomWindow w(std::vector<double>{300, 420}, 2000.0);
    EXPECT_EQ(w.ticks(), (std::vector<double>{250, 300, 350, 400, 450}));

    const RaceZoomWindow course(std::vector<double>{0, 2000}, std::nullopt);
    // Both edges are ticks, so 3000 / 500 = 6 steps give 7 values.
    EXPECT_EQ(course.ticks(), (std::vector<double>{0, 500, 1000, 1500, 2000, 2500, 3000}));
}

TEST(RaceZoomWindow, AcceptsAQtList)
{
    const QList<double> metres = {300, 420};
    const RaceZoomWindow w(metres, 2000.0);
    EXPECT_DOUBLE_EQ(w.lower(), 250);
}

TEST(RaceZoomWindow, TicksStayFiniteForPositionsBeyondFloatingPrecision)
{
    // 1e20 + 50 == 1e20 in doubles: adding steps one by one would never reach the upper edge.
    const RaceZoomWindow w(std::vector<double>{1e20}, std::nullopt);
    EXPECT_LE(w.ticks().size(), 10'000u);
    // Near the top of the double range, adding room around the boats can overflow to infinity, so
    // the tick count has to stay bounded here as well.
    const RaceZoomWindow huge(std::vector<double>{0, 1e308}, std::nullopt);
    EXPECT_LE(huge.ticks().size(), 10'000u);
}

TEST(RaceZoomWindow, FractionIsClampedAndNaNIsZero)
{
    const RaceZoomWindow w(std::vector<double>{300, 420}, 2000.0); // 250 … 450
    struct Case { const char *name; double metres; double fraction; };
    // The fraction is the distance from the lower edge over the width: (300 - 250) / 200 = 0.25.
    // NaN needs its own answer because comparisons with it are false, so a plain clamp could let
    // it through.
    const Case cases[] = {
        {"left of the window", 100, 0},
        {"lower edge", 250, 0},
        {"middle", 350, 0.5},
        {"quarter", 300, 0.25},
        {"upper edge", 450, 1},
        {"right of the window", 900, 1},
        {"NaN", kNaN, 0},
        {"minus infinity", -kInf, 0},
        {"infinity", kInf, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(w.fraction(c.metres), c.fraction);
    }
}

TEST(RaceZoomMode, DynamicShowsTheFieldForTenSecondsOfEveryForty)
{
    struct Case { const char *name; RaceZoomMode mode; double elapsed; bool tracks; };
    // A cycle lasts 40 s: the whole field for the first 10 s, then the leaders. At 85 s the cycle
    // is 5 s old, so the field shows. A start of -15 s counts as 0; wrapped into the cycle it
    // would be 25 and wrongly track.
    const Case cases[] = {
        {"dynamic at start", RaceZoomMode::dynamic, 0, false},
        {"dynamic just before 10 s", RaceZoomMode::dynamic, 9.9, false},
        {"dynamic at 10 s", RaceZoomMode::dynamic, 10, true},
        {"dynamic end of first cycle", RaceZoomMode::dynamic, 39.9, true},
        {"dynamic second cycle starts", RaceZoomMode::dynamic, 40, false},
        {"dynamic in second cycle", RaceZoomMode::dynamic, 50, true},
        {"dynamic 85 s", RaceZoomMode::dynamic, 85, false},
        {"dynamic negative counts as 0", RaceZoomMode::dynamic, -15, false},
        {"dynamic NaN counts as 0", RaceZoomMode::dynamic, kNaN, false},
        {"track always", RaceZoomMode::track, 0, true},
        {"track later", RaceZoomMode::track, 5, true},
        {"fit never", RaceZoomMode::fit, 20, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tracksLeaders(c.mode, c.elapsed), c.tracks);
    }
}

TEST(RaceZoomMode, ReadsOnlyItsExactRawValues)
{
    EXPECT_EQ(fromRawValue<RaceZoomMode>(u"fit"), RaceZoomMode::fit);
    EXPECT_EQ(fromRawValue<RaceZoomMode>(u"track"), RaceZoomMode::track);
    EXPECT_EQ(fromRawValue<RaceZoomMode>(u"dynamic"), RaceZoomMode::dynamic);
    // Matching is case-sensitive, and an unknown text gives no mode instead of a default.
    EXPECT_EQ(fromRawValue<RaceZoomMode>(u"Dynamic"), std::nullopt);
    EXPECT_EQ(fromRawValue<RaceZoomMode>(u""), std::nullopt);
    EXPECT_EQ(rawValue(RaceZoomMode::track), u"track"_s);
}
