/*
 * Checks how far along a lane counts as being, which progress and colour the leader gets, and
 * where the shared ruler puts its ticks, labels and marker. The race cases build a small race with
 * RaceBuilder, set its phase and metres, and hand the row ids to leader. Progress comes from the
 * boats in the race view and colour from the rows handed in, so the two can point at different
 * boats. The ruler tests need no race: rulerGeometry takes goal, unit, width and progress
 * directly.
 */
#include "raceviews.h"

#include "display/laneorder.h"
#include "display/leader.h"
#include "display/rulergeometry.h"

#include <gtest/gtest.h>

TEST(LaneProgress, FollowsThePieceOrTheMonitor)
{
    struct Case { const char *name; Phase phase; bool entered; WorkUnit unit; double expected; };
    // The race metres and the monitor's readings differ on purpose, so the result shows which
    // source was used: 500 of 2,000 m gives 0.25, the monitor's 1,000 m gives 0.5, and its 300 of
    // 1,000 seconds gives 0.3.
    const Case cases[] = {
        {"no piece", Phase::ready, true, WorkUnit::metres, 0},
        {"taking part: the race progress", Phase::rowing, true, WorkUnit::metres, 0.25},
        {"not taking part: the monitor's metres", Phase::rowing, false, WorkUnit::metres, 0.5},
        {"paused: the monitor's metres", Phase::paused, true, WorkUnit::metres, 0.5},
        {"results in a time piece: the monitor's seconds", Phase::results, true, WorkUnit::seconds, 0.3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RaceBuilder race;
        race.erg(1, u"A"_s).phase(c.phase, 100).metres(1, 500);
        if (c.unit == WorkUnit::seconds)
            race.timePiece(1000);
        // The erg keeps its 500 race metres here, so a result of 0.5 shows that the entry decides
        // the source, not whether race metres exist.
        if (!c.entered)
            race.v.entryIds.clear();
        race.v.current.insert(idOf(1), Metrics{.distance = 1000, .elapsed = 300});
        EXPECT_DOUBLE_EQ(laneProgress(race, race.v.available.first()), c.expected);
    }
    RaceBuilder nan;
    nan.erg(1, u"A"_s).phase(Phase::paused, 1);
    // A paused race reads the monitor, so the NaN reaches the calculation. Clamping alone would
    // not remove it, because every comparison with NaN is false.
    nan.v.current.insert(idOf(1), Metrics{.distance = std::nan("")});
    EXPECT_EQ(laneProgress(nan, nan.v.available.first()), 0) << "a reading that is not a number";
}

TEST(LeaderProgress, AtTheStartMidRaceAndFinish)
{
    struct Case { const char *name; Phase phase; double elapsed; double ergMetres; double expected; };
    // A pace of 100 seconds per 500 m is 5 m a second: the pace boat has 500 m (0.25) after 100 s,
    // behind the erg's 900 m (0.45), and 1,000 m (0.5) after 200 s. After 500 s it would be at
    // 2,500 m, so the finish case also needs progress held at 1.
    const Case cases[] = {
        {"0 m before a piece", Phase::ready, 0, 0, 0},
        {"mid-race: the erg leads the pace boat", Phase::rowing, 100, 900, 0.45},
        {"mid-race: the pace boat leads", Phase::rowing, 200, 900, 0.5},
        {"finish", Phase::rowing, 500, 2000, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RaceBuilder race;
        race.erg(1, u"A"_s).pace(2, u"Ghost"_s, 100).phase(c.phase, c.elapsed).metres(1, c.ergMetres);
        EXPECT_DOUBLE_EQ(leader(race, topLevelIds(race)).progress, c.expected);
    }
}

TEST(LeaderProgress, CountsBoatsByTeamDisplay)
{
    // Crew 10 (cumulative over erg 1 at 40 % and erg 2 at 70 %), single erg 3 at 50 %.
    struct Case { const char *name; TeamDisplay display; bool collapsed; double expected; };
    // The crew's sum is 800 + 1,400 = 2,200 of 2,000 m, clamped to 1. With rowers on display that
    // sum drops out, but the crew's members still count one by one: 0.7 is erg 2, while single erg
    // 3 has only 0.5.
    const Case cases[] = {
        {"teams: the crew by its score, clamped", TeamDisplay::teams, false, 1.0},
        {"grouped: members count too", TeamDisplay::grouped, false, 1.0},
        {"rowers: single ergs only", TeamDisplay::rowers, false, 0.7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RaceBuilder race;
        race.crew(10, u"Harbor"_s).erg(1, u"A"_s, 10).erg(2, u"B"_s, 10).erg(3, u"C"_s).display(c.display);
        race.v.sessionWorkout.teamScoring = TeamScoring::cumulative;
        race.phase(Phase::rowing, 100).metres(1, 800).metres(2, 1400).metres(3, 1000);
        EXPECT_DOUBLE_EQ(leader(race, topLevelIds(race)).progress, c.expected);
        // A display update indexes the crews' progress with the ranks: the same answers.
        RaceView indexed = race;
        // Only the copy is indexed, so the plain race still works its answers out directly and the
        // two ways can be compared.
        indexed.indexMembers();
        indexed.indexRanks();
        EXPECT_DOUBLE_EQ(teamProgress(indexed, indexed.teams.first()), teamProgress(race, race.v.teams.first()));
        EXPECT_DOUBLE_EQ(leader(indexed, topLevelIds(indexed)).progress, c.expected);
    }
}

TEST(LeaderColour, IsTheLeadingRowsColour)
{
    {
        SCOPED_TRACE("nobody: cyan");
        EXPECT_EQ(leader(RaceBuilder(), {}).color, DisplayColors::cyan);
    }
    {
        SCOPED_TRACE("before a piece: the first row's colour");
        RaceBuilder race;
        race.erg(1, u"A"_s, std::nullopt, kRed).erg(2, u"B"_s, std::nullopt, kGreen);
        // With automatic order off, topLevelIds follows the room order, which puts erg 2 first
        // although erg 1 was added first.
        race.v.autoOrder = false;
        race.v.roomOrder = {ergKey(2), ergKey(1)};
        EXPECT_EQ(leader(race, topLevelIds(race)).color, kGreen);
    }
    {
        SCOPED_TRACE("a rowing erg without a row leads: it sets the progress, the leading row the colour");
        RaceBuilder race;
        race.erg(1, u"A"_s, std::nullopt, kRed).erg(2, u"Free"_s, std::nullopt, kGreen);
        race.phase(Phase::rowing, 100).metres(1, 500);
        // Neither selected nor entered, erg 2 has no row and is measured by its monitor: 1,500 of
        // 2,000 m is 0.75. Erg 1 has the only row, so its red is the colour even at 0.25.
        race.v.selected.remove(idOf(2));
        race.v.entryIds.remove(idOf(2));
        race.v.current.insert(idOf(2), Metrics{.distance = 1500});
        const Leader lead = leader(race, topLevelIds(race));
        EXPECT_DOUBLE_EQ(lead.progress, 0.75);
        EXPECT_EQ(lead.color, kRed);
    }
    {
        SCOPED_TRACE("a pace boat leads: purple");
        RaceBuilder race;
        race.erg(1, u"A"_s).pace(2, u"Ghost"_s, 100).phase(Phase::rowing, 200).metres(1, 500);
        EXPECT_EQ(leader(race, topLevelIds(race)).color, DisplayColors::purple);
    }
}

// The colour walks the rows as they are given, in display order, whatever order the roster has.
TEST(LeaderColour, WalksTheRowsInDisplayOrder)
{
    // Crew 10 (blue, scored by its slowest) with erg 1 at 30 % and erg 2 at 60 %, single erg 3
    // (red) at 60 %, pace boat 20 at 40 %, and a disabled pace boat 21.
    const auto race = [](TeamDisplay display) {
        // The crew scores 0.3 by its slowest, erg 1. Pace boat 20 does 8 m a second, so 800 m or
        // 0.4; disabled boat 21 would be at 0.5 if it counted.
        RaceBuilder r;
        r.crew(10, u"Harbor"_s, kBlue).erg(1, u"A"_s, 10).erg(2, u"B"_s, 10).erg(3, u"C"_s, std::nullopt, kRed);
        r.pace(20, u"Ghost"_s, 62.5).pace(21, u"Off"_s, 50, false).display(display);
        r.v.sessionWorkout.teamScoring = TeamScoring::slowest;
        r.phase(Phase::rowing, 100).metres(1, 600).metres(2, 1200).metres(3, 1200);
        return r;
    };
    struct Case
    {
        const char *name;
        TeamDisplay display;
        QStringList rows;
        QColor colour;
    };
    // A later row must be strictly ahead to take the colour, so swapping the crew and erg 3, tied
    // at 0.6, swaps blue and red. In the teams case, purple shows that erg 2's 0.6 does not lift
    // the crew's 0.3 above the pace boat's 0.4. In the disabled case, counting boat 21 would give
    // purple instead of blue.
    const Case cases[] = {
        {"the first of equal rows: the crew's expanded member", TeamDisplay::grouped,
         {teamKey(10), ergKey(3), paceKey(20)}, kBlue},
        {"the first of equal rows: the single erg", TeamDisplay::grouped, {ergKey(3), teamKey(10)}, kRed},
        {"teams: the crew counts by its score only", TeamDisplay::teams, {teamKey(10), paceKey(20)}, DisplayColors::purple},
        {"a disabled pace boat's row and ids that name nothing add nothing", TeamDisplay::teams,
         {paceKey(21), u"erg:nobody"_s, teamKey(99), teamKey(10)}, kBlue},
        {"no rows: cyan", TeamDisplay::grouped, {}, DisplayColors::cyan},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(leader(race(c.display), c.rows).color, c.colour);
        // Erg 3 is at 0.6 in every case, and the progress stays there even when its row is left
        // out or the row list is empty.
        EXPECT_DOUBLE_EQ(leader(race(c.display), c.rows).progress, 0.6) << "the progress walks the boats, not the rows";
    }
}

TEST(RulerGeometry, TicksAndLabels)
{
    {
        SCOPED_TRACE("2,000 m on 1,144 points");
        const RulerGeometry g = rulerGeometry(2000, true, 1144, 0.5);
        EXPECT_EQ(g.usableWidth, 1000);
        EXPECT_EQ(g.minorStep, 20);
        EXPECT_EQ(g.labelStep, 300);
        QStringList texts;
        for (const RulerLabel &label : g.labels)
            texts.append(label.text);
        // There is no label at 1,800, the next step: it would sit 100 pt before the finish, where
        // the end label takes the room.
        EXPECT_EQ(texts, (QStringList{u"0"_s, u"300"_s, u"600"_s, u"900"_s, u"1,200"_s, u"1,500"_s}));
        // Positions start at 32 and run over the usable width: 32 + 300 / 2000 × 1000 = 182.
        EXPECT_EQ(g.labels.at(1).x, 182);
        EXPECT_EQ(g.majorTicks.size(), 21 + 1) << "every 100 m, and the finish";
        // Steps of 20 m from 0 to 2,000 make 101 positions; the 21 multiples of 100 are major
        // ticks, which leaves 80.
        EXPECT_EQ(g.minorTicks.size(), 80);
        EXPECT_EQ(g.endLabel, u"2,000 m"_s);
        EXPECT_EQ(g.endLabelRight, 1032);
        EXPECT_EQ(g.finishX, 1032);
        EXPECT_EQ(g.markerX, 532);
        EXPECT_EQ(g.flagLeft, 1026);
    }
    {
        SCOPED_TRACE("20 minutes on the same ruler");
        const RulerGeometry g = rulerGeometry(1200, false, 1144, 0);
        EXPECT_EQ(g.minorStep, 20);
        EXPECT_EQ(g.labelStep, 200);
        // In a time piece the goal and steps are seconds, so the first step of 200 reads 3:20.
        EXPECT_EQ(g.labels.at(1).text, u"3:20"_s);
        EXPECT_EQ(g.endLabel, u"20:00"_s);
    }
    {
        SCOPED_TRACE("a marathon: 42,195 m on 1,144 points");
        const RulerGeometry g = rulerGeometry(42195, true, 1144, 1);
        EXPECT_EQ(g.minorStep, 500);
        EXPECT_EQ(g.labelStep, 7500);
        // The next step, 37,500, is left out as well, being about 111 pt from the finish.
        EXPECT_EQ(g.labels.last().text, u"30,000"_s);
        EXPECT_EQ(g.endLabel, u"42,195 m"_s);
        EXPECT_EQ(g.markerX, 1032) << "the leader at the finish";
    }
    {
        SCOPED_TRACE("no goal counts as 1");
        const RulerGeometry g = rulerGeometry(0, true, 1144, 0);
        // Positions are shares of the goal, so a goal of 0 must not reach the division.
        EXPECT_EQ(g.goal, 1);
        EXPECT_EQ(g.endLabel, u"1 m"_s);
    }
    {
        SCOPED_TRACE("130 points of usable width: no tick labels");
        const RulerGeometry g = rulerGeometry(2000, true, 274, 0);
        EXPECT_TRUE(g.labels.isEmpty());
        EXPECT_EQ(g.endLabel, u"2,000 m"_s);
    }
    {
        SCOPED_TRACE("German digit grouping");
        // The scope needs a name: an unnamed temporary would be destroyed at the end of its own
        // statement, before the label is formatted.
        const LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(rulerGeometry(2000, true, 1144, 0).endLabel, u"2.000 m"_s);
    }
    // The percentage is cut to a whole number, not rounded: 42.9 reads as 42.
    EXPECT_EQ(rulerAccessibleName(0.429), u"Shared ruler. Leading boat 42 percent"_s);
}
