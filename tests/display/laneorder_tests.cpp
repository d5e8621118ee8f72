/*
 * Checks the order, rank and colour of the lane list's rows, and the order that a dragged row
 * leaves behind. The tests set up a RaceBuilder with crews, ergs, pace boats, phase and metres,
 * and hand it to the ordering and drop functions. While autoOrder is on, performance orders the
 * rows; when it is off, the stored roomOrder and ergOrder do. A drop returns an optional
 * DropOutcome: empty means refused, otherwise it carries the new order, read here from roomOrder
 * for top-level rows and from ergOrder for single ergs.
 */
#include "raceviews.h"

#include "display/laneorder.h"

#include <gtest/gtest.h>

namespace {

// Crew 10 with ergs 1 and 2, crew 20 with erg 3, single ergs 4 and 5, pace boats 30 and 31.
RaceBuilder room()
{
    RaceBuilder race;
    race.crew(10, u"Harbor"_s).crew(20, u"Tide"_s);
    race.erg(1, u"A"_s, 10).erg(2, u"B"_s, 10).erg(3, u"C"_s, 20).erg(4, u"D"_s).erg(5, u"E"_s);
    // At 300 s a pace of 90 s per 500 m would put boat 31 at about 1,667 m, ahead of boat 30 with
    // 1,500 m. The rowing cases expect it last all the same, because the final false keeps it at
    // the start.
    race.pace(30, u"Ghost"_s, 100).pace(31, u"Off"_s, 90, false);
    return race;
}

} // namespace

TEST(LaneOrder, RowsForEachTeamDisplay)
{
    struct Case { const char *name; TeamDisplay display; Phase phase; QStringList ids; };
    const Case cases[] = {
        // Ready: every rank is 0 m except the pace boats' position at 0 s, so ids decide:
        // erg rows, then pace rows, then team rows.
        {"grouped before a piece", TeamDisplay::grouped, Phase::ready,
         {ergKey(4), ergKey(5), paceKey(30), paceKey(31), teamKey(10), teamKey(20)}},
        {"teams before a piece", TeamDisplay::teams, Phase::ready,
         {ergKey(4), ergKey(5), paceKey(30), paceKey(31), teamKey(10), teamKey(20)}},
        {"rowers before a piece: every selected erg, no crews", TeamDisplay::rowers, Phase::ready,
         {ergKey(1), ergKey(2), ergKey(3), ergKey(4), ergKey(5), paceKey(30), paceKey(31)}},
        // Rowing at 300 s: the pace boat has 1,500 m; erg 5 finished, erg 3 finished earlier
        // (so crew 20, best scoring, finished first); erg 4 has not started.
        {"grouped while rowing", TeamDisplay::grouped, Phase::rowing,
         {teamKey(20), ergKey(5), paceKey(30), teamKey(10), ergKey(4), paceKey(31)}},
        {"rowers while rowing", TeamDisplay::rowers, Phase::rowing,
         {ergKey(3), ergKey(5), paceKey(30), ergKey(1), ergKey(2), ergKey(4), paceKey(31)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RaceBuilder race = room();
        race.display(c.display).phase(c.phase, 300);
        // The ready cases get these metres too, and their expected order by id shows that readings
        // do not count before the piece. While rowing, crew 10 ranks by erg 1's 1,200 m, so pace
        // boat 30 with 1,500 m comes between the finishers and the crew.
        race.metres(1, 1200).metres(2, 1000).metres(3, 2000, 290).metres(5, 2000, 295);
        EXPECT_EQ(topLevelIds(race), c.ids);
    }
}

TEST(LaneOrder, FinishersKeepTheirFinishOrderWhilePausedAndOverTheResults)
{
    // The order must not change when the clock stops or the results open, so the same three ergs
    // are checked in each phase. Erg 2 finished at 380 s and erg 1 at 390 s; erg 3 has no finish
    // time and 1,990 m, so it follows both.
    for (const Phase phase : {Phase::rowing, Phase::paused, Phase::results}) {
        SCOPED_TRACE(int(phase));
        RaceBuilder race;
        race.erg(1, u"A"_s).erg(2, u"B"_s).erg(3, u"C"_s).phase(phase, 400);
        race.metres(1, 2000, 390).metres(2, 2000, 380).metres(3, 1990);
        EXPECT_EQ(topLevelIds(race), (QStringList{ergKey(2), ergKey(1), ergKey(3)}))
            << "all finishers stand at 2,000 m: the faster finish first, not the lower id";
    }
}

TEST(LaneOrder, RoomOrderPlacesUnknownRowsLast)
{
    RaceBuilder race = room();
    race.v.autoOrder = false;
    // One entry, erg:gone, matches no row and must simply drop out of the result. Crew 10, erg 4
    // and pace boat 30 are not listed; they follow the listed rows as crew, single erg, pace boat,
    // which is not the id order used to break ties in performance order.
    race.v.roomOrder = {paceKey(31), teamKey(20), ergKey(5), u"erg:gone"_s};
    EXPECT_EQ(topLevelIds(race),
              (QStringList{paceKey(31), teamKey(20), ergKey(5), teamKey(10), ergKey(4), paceKey(30)}));
}

TEST(LaneOrder, TeamRankUsesScoringOfEnteredMembers)
{
    struct Case { const char *name; TeamScoring scoring; bool memberEntered; PerformanceRank rank; };
    // A rank is metres plus an optional finish time. With 1,200 m and 1,000 m the average is 1,100
    // m and the total 2,200 m. Only the best scoring takes over erg 1's 400 s, since erg 2 is
    // still rowing.
    const Case cases[] = {
        {"best", TeamScoring::best, true, {1200, 400}},
        {"slowest: not everyone finished", TeamScoring::slowest, true, {1000, std::nullopt}},
        {"average", TeamScoring::average, true, {1100, std::nullopt}},
        {"cumulative never finishes", TeamScoring::cumulative, true, {2200, std::nullopt}},
        {"cumulative of the entered member only", TeamScoring::cumulative, false, {1200, std::nullopt}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RaceBuilder race;
        race.crew(10, u"Harbor"_s).erg(1, u"A"_s, 10).erg(2, u"B"_s, 10).phase(Phase::rowing, 420);
        // The goal is brought down to the 1,200 m that erg 1 has rowed, so that its finish at 400
        // s agrees with its distance.
        race.v.sessionWorkout.amount = 1200;
        race.v.totalGoal = 1200;
        race.metres(1, 1200, 400).metres(2, 1000);
        race.v.sessionWorkout.teamScoring = c.scoring;
        // Erg 2 stays a member of the crew and keeps its 1,000 m, but without an entry it no
        // longer counts: the total falls from 2,200 m to 1,200 m. There is still no finish time,
        // although the one member that counts has finished.
        if (!c.memberEntered)
            race.v.entryIds.remove(idOf(2));
        EXPECT_EQ(teamRank(race, race.v.teams.first()), c.rank);
    }
    RaceBuilder empty;
    empty.crew(10, u"Empty"_s).phase(Phase::rowing, 10);
    EXPECT_EQ(teamRank(empty, empty.v.teams.first()), PerformanceRank{}) << "a crew without members";
}

TEST(LaneOrder, RowColours)
{
    RaceBuilder race = room();
    EXPECT_EQ(topColor(race, teamKey(10)), kBlue);
    EXPECT_EQ(topColor(race, ergKey(4)), kRed);
    // An entry under the crew's id replaces the blue seen above. Erg 1 has no entry of its own, so
    // the green it shows can only come through its crew.
    race.v.colors.insert(idOf(10), kGreen);
    EXPECT_EQ(topColor(race, ergKey(1)), kGreen) << "a member takes its crew's colour";
    EXPECT_EQ(topColor(race, paceKey(30)), DisplayColors::purple);
    // The prefix alone makes a row purple, even when no pace boat has that id. Text without a
    // known prefix falls back to cyan.
    EXPECT_EQ(topColor(race, u"pace:unknown"_s), DisplayColors::purple);
    EXPECT_EQ(topColor(race, u"anything"_s), DisplayColors::cyan);
}

TEST(LaneOrder, FreezeRecordsTheOrderOnScreen)
{
    EXPECT_EQ(freezeOrder(RaceBuilder()), FrozenOrder{}) << "an empty session writes three empty lists";
    RaceBuilder race = room();
    race.phase(Phase::rowing, 10).metres(2, 50).metres(5, 80);
    // Taking erg 4 out of the selection shows the difference between the lists: ergOrder must
    // still hold it, or it would have no stored place once it is selected again. Erg 5 leads with
    // 80 m, then erg 2 with 50 m; ergs 1, 3 and 4 stand at 0 m and follow by id.
    race.v.selected.remove(idOf(4));
    const FrozenOrder order = freezeOrder(race);
    EXPECT_EQ(order.roomOrder, topLevelIds(race));
    EXPECT_EQ(order.teamOrder, (QList<QUuid>{idOf(10), idOf(20)}));
    EXPECT_EQ(order.ergOrder, (QList<QUuid>{idOf(5), idOf(2), idOf(1), idOf(3), idOf(4)}))
        << "every available erg, selected or not";
}

TEST(LaneDrops, BetweenAndOntoRows)
{
    // Room order off: A B C D (ergs 1…4 as single rows).
    const auto race = [] {
        RaceBuilder r;
        r.erg(1, u"A"_s).erg(2, u"B"_s).erg(3, u"C"_s).erg(4, u"D"_s);
        r.v.autoOrder = false;
        r.v.roomOrder = {ergKey(1), ergKey(2), ergKey(3), ergKey(4)};
        return r;
    }();
    struct Case { const char *name; bool onto; QStringList items; std::optional<QString> target; std::optional<QStringList> order; };
    // Between rows, the target is the row under the zone, and the dragged row goes in before it;
    // no target means the end zone. Onto a row, the dragged row takes that row's position: erg 1
    // dropped on erg 4 ends up after it, erg 4 dropped on erg 1 before it. The zone below a row
    // yields an outcome with an unchanged order, while the zone above it yields none.
    const Case cases[] = {
        {"no text", false, {}, ergKey(2), std::nullopt},
        {"not a shown row", false, {u"E1,E2"_s}, ergKey(2), std::nullopt},
        {"on the zone directly above itself", false, {ergKey(2)}, ergKey(2), std::nullopt},
        {"on the zone directly below itself: same order", false, {ergKey(2)}, ergKey(3),
         QStringList{ergKey(1), ergKey(2), ergKey(3), ergKey(4)}},
        {"on the end zone", false, {ergKey(1)}, std::nullopt, QStringList{ergKey(2), ergKey(3), ergKey(4), ergKey(1)}},
        {"between, upwards", false, {ergKey(4)}, ergKey(2), QStringList{ergKey(1), ergKey(4), ergKey(2), ergKey(3)}},
        {"onto itself", true, {ergKey(3)}, ergKey(3), std::nullopt},
        {"top onto bottom", true, {ergKey(1)}, ergKey(4), QStringList{ergKey(2), ergKey(3), ergKey(4), ergKey(1)}},
        {"bottom onto top", true, {ergKey(4)}, ergKey(1), QStringList{ergKey(4), ergKey(1), ergKey(2), ergKey(3)}},
        {"a list of erg ids from the registration screen", true, {uuidText(idOf(1)) + u","_s + uuidText(idOf(2))},
         ergKey(3), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Dropping onto a row needs a row, so a case with onto set must name a target; only
        // dropBetween accepts an empty one.
        const std::optional<DropOutcome> outcome =
            c.onto ? dropOnto(race, c.items, *c.target) : dropBetween(race, c.items, c.target);
        // This has to be an ASSERT: the line that compares the orders dereferences c.order, which
        // is only valid once both optionals are known to agree.
        ASSERT_EQ(outcome.has_value(), c.order.has_value());
        if (outcome) {
            EXPECT_EQ(outcome->order.roomOrder, *c.order);
        }
    }
}

TEST(LaneDrops, FirstDropUnderPerformanceOrderKeepsTheOtherRows)
{
    RaceBuilder race;
    race.erg(1, u"A"_s).erg(2, u"B"_s).erg(3, u"C"_s).phase(Phase::rowing, 60);
    race.metres(1, 100).metres(2, 300).metres(3, 200); // shown: B C A
    // The drop starts from the order on screen, B C A, and puts A before B, giving A B C. Only
    // roomOrder takes the move; ergOrder keeps the performance order 2, 3, 1, so the two lists
    // differ afterwards.
    const std::optional<DropOutcome> outcome = dropBetween(race, {ergKey(1)}, ergKey(2));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->order.roomOrder, (QStringList{ergKey(1), ergKey(2), ergKey(3)}));
    EXPECT_EQ(outcome->order.ergOrder, (QList<QUuid>{idOf(2), idOf(3), idOf(1)})) << "the performance order frozen";
}

TEST(LaneDrops, MemberOntoMember)
{
    const auto race = [](TeamDisplay display) {
        RaceBuilder r;
        r.crew(10, u"Harbor"_s).crew(20, u"Tide"_s);
        r.erg(1, u"A"_s, 10).erg(2, u"B"_s, 10).erg(3, u"C"_s, 10).erg(4, u"D"_s, 20).erg(5, u"E"_s).erg(6, u"F"_s);
        r.display(display);
        r.v.autoOrder = false;
        r.v.ergOrder = {idOf(1), idOf(2), idOf(3), idOf(4), idOf(5), idOf(6)};
        return r;
    };
    struct Case { const char *name; QString text; int target; std::optional<QList<QUuid>> order; };
    // The dragged erg takes the target's index in ergOrder, and the ergs between close up: erg 1
    // onto erg 3 turns 1, 2, 3 into 2, 3, 1, and erg 3 onto erg 1 gives 3, 1, 2. Ergs of other
    // crews keep their places.
    const Case cases[] = {
        {"same crew, downwards", ergKey(1), 3, QList<QUuid>{idOf(2), idOf(3), idOf(1), idOf(4), idOf(5), idOf(6)}},
        {"same crew, upwards", ergKey(3), 1, QList<QUuid>{idOf(3), idOf(1), idOf(2), idOf(4), idOf(5), idOf(6)}},
        {"two single ergs count as one crew", ergKey(6), 5, QList<QUuid>{idOf(1), idOf(2), idOf(3), idOf(4), idOf(6), idOf(5)}},
        {"onto a member of another crew", ergKey(1), 4, std::nullopt},
        {"onto itself", ergKey(2), 2, std::nullopt},
        {"a team row's text", teamKey(10), 2, std::nullopt},
        {"not a UUID", u"erg:nobody"_s, 2, std::nullopt},
        {"an erg that is not available", ergKey(99), 2, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<DropOutcome> outcome = dropOnMember(race(TeamDisplay::grouped), {c.text}, idOf(c.target));
        ASSERT_EQ(outcome.has_value(), c.order.has_value());
        if (outcome) {
            EXPECT_EQ(outcome->order.ergOrder, *c.order);
        }
    }
}

TEST(LaneDrops, AMemberDropInvolvingAnErgMissingFromTheErgOrderLeavesTheOrder)
{
    RaceBuilder race;
    race.crew(10, u"Harbor"_s).erg(1, u"A"_s, 10).erg(2, u"B"_s, 10).erg(3, u"New"_s, 10);
    race.v.autoOrder = false;
    // Erg 3 is a valid member of the crew but has no index to move from or to. The drop therefore
    // differs from a refused one: it returns an outcome, with the stored order 2, 1 unchanged and
    // erg 3 not added.
    race.v.ergOrder = {idOf(2), idOf(1)}; // erg 3 joined after the last freeze
    struct Case { const char *name; int dragged; int target; };
    const Case cases[] = {{"the missing erg dragged", 3, 2}, {"dropped onto the missing erg", 1, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<DropOutcome> outcome = dropOnMember(race, {ergKey(c.dragged)}, idOf(c.target));
        ASSERT_TRUE(outcome) << "the drop is taken";
        EXPECT_EQ(outcome->order.ergOrder, (QList<QUuid>{idOf(2), idOf(1)}));
    }
}

// Ergs dragged from the names-and-teams sheet arrive as their ids separated by commas: no drop
// of the lane list takes them, whichever row or zone they land on.
TEST(LaneDrops, EveryDropRefusesAListOfErgIds)
{
    const auto race = [](TeamDisplay display) {
        RaceBuilder r;
        r.crew(10, u"Harbor"_s).erg(1, u"A"_s, 10).erg(2, u"B"_s, 10).erg(3, u"Single"_s).pace(20, u"Ghost"_s, 120);
        r.display(display);
        return r;
    };
    const QString one = uuidText(idOf(1)), two = uuidText(idOf(2)), three = uuidText(idOf(3));
    // The ids belong to ergs that are in the race, so it is the form of the text that must be
    // refused: a bare id, lists with an empty part, spaces or lower case, and a list whose parts
    // carry the erg: prefix. That last one begins like a row id, so a check of the prefix alone
    // would not be enough.
    const QStringList texts = {
        three,
        one + u","_s + two,
        three + u",,"_s + one + u","_s + two,
        u" "_s + two.toLower() + u" , "_s + three,
        u"erg:"_s + one + u",erg:"_s + two,
    };
    // The display decides which rows exist to drop on: crew rows when grouped or by teams, crew
    // members as rows of their own under rowers. The texts are tried on the rows of all three.
    for (const TeamDisplay display : {TeamDisplay::grouped, TeamDisplay::teams, TeamDisplay::rowers}) {
        const RaceBuilder r = race(display);
        for (const QString &text : texts) {
            SCOPED_TRACE(text.toStdString());
            for (const QString &row : topLevelIds(r)) {
                EXPECT_FALSE(dropOnto(r, {text}, row)) << row.toStdString();
                EXPECT_FALSE(dropBetween(r, {text}, row)) << row.toStdString();
            }
            EXPECT_FALSE(dropBetween(r, {text}, std::nullopt)) << "the end zone";
            for (const int member : {1, 2, 3})
                EXPECT_FALSE(dropOnMember(r, {text}, idOf(member))) << member;
        }
    }
}

TEST(LaneOrder, RowIdsAreTheUpperCaseUuidText)
{
    // Ids from idOf contain digits only here and would look the same in either case. Random UUIDs
    // bring in the letters a to f, which QUuid::toString writes in lower case, so a missing
    // conversion shows up.
    for (int i = 0; i < 50; ++i) {
        const QUuid id = QUuid::createUuid();
        EXPECT_EQ(rowId(u"erg:", id), u"erg:"_s + id.toString(QUuid::WithoutBraces).toUpper());
    }
    EXPECT_EQ(rowId(u"team:", idOf(10)), u"team:00000000-0000-0000-0000-000000000010"_s);
}
