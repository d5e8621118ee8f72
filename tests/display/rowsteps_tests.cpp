/*
 * Checks how a row is moved one place up or down without a drag. stepRow() takes a race view, a
 * row id and a direction, and returns the new order, or nothing when the step is refused.
 * Top-level rows are moved in roomOrder and crew members in ergOrder, so the tests look at one
 * list or the other. All start from a room with a fixed manual order, which makes each expected
 * list easy to derive by hand.
 */
#include "raceviews.h"

#include "display/rowsteps.h"

#include <gtest/gtest.h>

namespace {

// Crew 10 with ergs 1, 2 and 3, crew 20 with erg 4, single ergs 5 and 6, in the room order the
// operator set: team 10, erg 5, team 20, erg 6.
RaceBuilder room(TeamDisplay display = TeamDisplay::grouped)
{
    RaceBuilder r;
    r.crew(10, u"Harbor"_s).crew(20, u"Tide"_s);
    r.erg(1, u"A"_s, 10).erg(2, u"B"_s, 10).erg(3, u"C"_s, 10).erg(4, u"D"_s, 20).erg(5, u"E"_s).erg(6, u"F"_s);
    r.display(display);
    // With automatic ordering off, the rows stand in the order given below, and a step has a known
    // neighbour to pass.
    r.v.autoOrder = false;
    // Holds top-level rows only. The members of a crew are absent here because their order comes
    // from ergOrder.
    r.v.roomOrder = {teamKey(10), ergKey(5), teamKey(20), ergKey(6)};
    // Holds all ergs in one list, crewed or not, so a member's step must leave the ids outside its
    // crew where they are.
    r.v.ergOrder = {idOf(1), idOf(2), idOf(3), idOf(4), idOf(5), idOf(6)};
    return r;
}

} // namespace

// In the grouped display crew 10 is followed by its three members, yet one step down takes it past
// erg 5: [10, 5, 20, 6] becomes [5, 10, 20, 6]. Members move with their crew and do not count as
// neighbours.
TEST(RowSteps, ARowStepsPastItsNeighbourAndStopsAtEitherEnd)
{
    struct Case
    {
        const char *name;
        TeamDisplay display;
        QString row;
        RowStep step;
        // A refusal is no outcome at all, not an outcome with the order unchanged.
        std::optional<QStringList> roomOrder; // none: refused
    };
    const Case cases[] = {
        {"the top row down", TeamDisplay::grouped, teamKey(10), RowStep::down,
         QStringList{ergKey(5), teamKey(10), teamKey(20), ergKey(6)}},
        {"a middle row up", TeamDisplay::grouped, teamKey(20), RowStep::up,
         QStringList{teamKey(10), teamKey(20), ergKey(5), ergKey(6)}},
        {"the bottom row up", TeamDisplay::grouped, ergKey(6), RowStep::up,
         QStringList{teamKey(10), ergKey(5), ergKey(6), teamKey(20)}},
        {"the top row up", TeamDisplay::grouped, teamKey(10), RowStep::up, std::nullopt},
        {"the bottom row down", TeamDisplay::grouped, ergKey(6), RowStep::down, std::nullopt},
        {"a row the list does not show", TeamDisplay::grouped, ergKey(99), RowStep::down, std::nullopt},
        {"no row at all", TeamDisplay::grouped, u"team:nobody"_s, RowStep::up, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<DropOutcome> outcome = stepRow(room(c.display), c.row, c.step);
        // Compares presence first and stops on a mismatch, so the expected list is read only where
        // there is one.
        ASSERT_EQ(outcome.has_value(), c.roomOrder.has_value());
        if (outcome) {
            EXPECT_EQ(outcome->order.roomOrder, *c.roomOrder);
        }
    }
}

// A crew's first and last members are the limits of a step: erg 3 cannot move down although erg 4
// follows it in ergOrder, because erg 4 belongs to crew 20.
TEST(RowSteps, ACrewMemberStepsAmongItsCrewOnly)
{
    struct Case
    {
        const char *name;
        TeamDisplay display;
        QString row;
        RowStep step;
        // Folds crew 10 before the step. Its members then have no rows, and a row that is not
        // shown cannot step.
        bool collapsed;
        std::optional<QList<QUuid>> ergOrder; // none: refused
    };
    // Erg 1 down swaps the first two ids, giving 2, 1, 3, and erg 3 up gives 1, 3, 2. Ids 4, 5 and
    // 6 keep their places in both.
    const Case cases[] = {
        {"the first member down", TeamDisplay::grouped, ergKey(1), RowStep::down, false,
         QList<QUuid>{idOf(2), idOf(1), idOf(3), idOf(4), idOf(5), idOf(6)}},
        {"the last member up", TeamDisplay::grouped, ergKey(3), RowStep::up, false,
         QList<QUuid>{idOf(1), idOf(3), idOf(2), idOf(4), idOf(5), idOf(6)}},
        {"the first member up: not out of its crew", TeamDisplay::grouped, ergKey(1), RowStep::up, false, std::nullopt},
        {"the last member down: not into the next row", TeamDisplay::grouped, ergKey(3), RowStep::down, false,
         std::nullopt},
        {"a crew's only member", TeamDisplay::grouped, ergKey(4), RowStep::up, false, std::nullopt},
        {"a member of a folded crew", TeamDisplay::grouped, ergKey(2), RowStep::down, true, std::nullopt},
        {"crews without their rowers", TeamDisplay::teams, ergKey(1), RowStep::down, false, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Kept in a variable, unlike in the test above, because a crew may still have to be folded
        // before the step.
        RaceBuilder race = room(c.display);
        if (c.collapsed)
            race.v.collapsedTeams.insert(idOf(10));
        const std::optional<DropOutcome> outcome = stepRow(race, c.row, c.step);
        ASSERT_EQ(outcome.has_value(), c.ergOrder.has_value());
        if (outcome) {
            EXPECT_EQ(outcome->order.ergOrder, *c.ergOrder);
        }
    }
}

// Ergs 3 and 4 are in different crews. With rowers shown singly that is no limit, so erg 3 can
// step past erg 4.
TEST(RowSteps, InRowersEveryErgIsATopLevelRow)
{
    RaceBuilder race = room(TeamDisplay::rowers);
    // The order from room() names crews, which are not rows in this display, so it is replaced by
    // one that names ergs.
    race.v.roomOrder = {ergKey(1), ergKey(2), ergKey(3), ergKey(4), ergKey(5), ergKey(6)};
    const std::optional<DropOutcome> outcome = stepRow(race, ergKey(3), RowStep::down);
    ASSERT_TRUE(outcome.has_value());
    // The step is recorded in roomOrder, not ergOrder, because the erg is a top-level row here.
    EXPECT_EQ(outcome->order.roomOrder, (QStringList{ergKey(1), ergKey(2), ergKey(4), ergKey(3), ergKey(5), ergKey(6)}));
}
