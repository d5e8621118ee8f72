/*
 * Checks the board of stats boats: which boats it holds, their order and averages, and how its
 * cards are paged and sized. A RaceBuilder assembles a room, and the board is worked out from its
 * view, either with the course boats handed in or from the view alone; both must agree. Boats are
 * ordered by rank, made of metres and finish times, and the lane list is held to the same order.
 * Expected orders are written as lists of keys made from the small numbers the room was built
 * with.
 */
#include "raceviews.h"

#include "display/laneorder.h"
#include "display/statsboats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Keeps the order of the boats, so one comparison checks both which boats are there and how they
// stand.
QStringList idsOf(const QList<ZoomBoat> &boats)
{
    QStringList ids;
    for (const ZoomBoat &boat : boats)
        ids.append(boat.id);
    return ids;
}

// The two-argument form, given the course boats. The tests compare it with the form that takes the
// view alone.
QList<ZoomBoat> boardOf(const RaceView &v)
{
    return statsBoats(v, zoomBoats(v));
}

} // namespace

TEST(StatsBoats, CrewsBecomeOneBoat)
{
    RaceBuilder race;
    race.crew(10, u"Harbor"_s).crew(20, u"Empty"_s).erg(1, u"A"_s, 10).erg(2, u"B"_s, 10).erg(3, u"C"_s, 10);
    // No crew has the number 99, so erg 5 gets neither a boat of its own nor a place in a crew.
    race.erg(4, u"Single"_s).erg(5, u"Unraced crew"_s, 99);
    race.phase(Phase::rowing, 60).metres(1, 300).metres(2, 250).metres(3, 200).metres(4, 100);
    // Readings and metres are set separately: the readings feed the crew's averages, the metres
    // its rank.
    race.v.current.insert(idOf(1), Metrics{.pace = 100, .strokeRate = 30, .updatedAt = 999});
    race.v.current.insert(idOf(2), Metrics{.pace = 110, .strokeRate = 31, .updatedAt = 999});
    race.v.current.insert(idOf(3), Metrics{.pace = 0, .strokeRate = 0, .updatedAt = 999});

    const QList<ZoomBoat> boats = boardOf(race);
    EXPECT_EQ(idsOf(boats), (QStringList{teamKey(10), ergKey(4), teamKey(20)}))
        << "members and an erg of an unraced crew are not boats of their own";
    const ZoomBoat &crew = boats.first();
    EXPECT_EQ(crew.name, u"Harbor"_s);
    EXPECT_EQ(crew.color, kBlue);
    EXPECT_EQ(crew.status, u"3 ergs · Average stroke rate and split"_s);
    EXPECT_EQ(crew.rate, 30) << "30 and 31 give 30; a rate of 0 is left out";
    // The mean of 100 and 110. The third member's pace of 0 is left out as its rate is; counting
    // it would give 70.
    EXPECT_EQ(crew.pace, 105);
    EXPECT_TRUE(crew.live);
    EXPECT_EQ(crew.rank.metres, 300) << "the crew's rank: its best member's metres, a distance piece's scoring";
    EXPECT_FALSE(crew.rank.finishSeconds);

    // A crew without ergs still gets a boat, with zeros in place of averages, and stands last
    // because it has no metres.
    const ZoomBoat &empty = boats.last();
    EXPECT_EQ(empty.status, u"Assign erg"_s);
    EXPECT_EQ(empty.rank.metres, 0);
    EXPECT_EQ(empty.rate, 0);
    EXPECT_EQ(empty.pace, 0);
    EXPECT_FALSE(empty.live);
}

// A crew's boat stands where the crew's row stands in the lane list: by the crew's rank, which
// the workout's team scoring makes of its members' metres and finish times.
TEST(StatsBoats, ACrewsBoatStandsByItsTeamScore)
{
    // The finish is empty while the member is still rowing.
    struct Member
    {
        double metres;
        std::optional<double> finish;
    };
    // The crew field is the rank the scoring should give, metres then finish time. The order is
    // expected from the board and from the lane list alike.
    struct Case
    {
        const char *name;
        QList<Member> members; // ergs 1, 2, 3… of crew 10
        Member single;         // erg 9, rowing alone
        TeamScoring scoring;
        PerformanceRank crew;
        QStringList order;
    };
    // A finish time outranks any distance: in the last row the crew's 4,000 m stand behind a
    // single that finished at 2,000 m. Without finishes the metres decide, so a total of 500 + 480
    // = 980 passes 800, while an average of 500 does not. In the slowest case one member is still
    // at 1,500 m, so the crew has no finish and ranks behind 1,900 m.
    const Case cases[] = {
        {"best: the best member's metres", {{500, {}}, {480, {}}, {470, {}}}, {800, {}}, TeamScoring::best, {500, {}},
         {ergKey(9), teamKey(10)}},
        {"average: a pair at 500 m each does not pass a single at 800 m", {{500, {}}, {500, {}}}, {800, {}},
         TeamScoring::average, {500, {}}, {ergKey(9), teamKey(10)}},
        {"slowest: the slowest member's metres", {{300, {}}, {200, {}}}, {250, {}}, TeamScoring::slowest, {200, {}},
         {ergKey(9), teamKey(10)}},
        {"team total: the members' metres together", {{500, {}}, {480, {}}}, {800, {}}, TeamScoring::cumulative,
         {980, {}}, {teamKey(10), ergKey(9)}},
        {"team total behind a faster single", {{100, {}}, {200, {}}}, {800, {}}, TeamScoring::cumulative, {300, {}},
         {ergKey(9), teamKey(10)}},
        {"equal ranks: the id text, erg before team", {{400, {}}}, {400, {}}, TeamScoring::best, {400, {}},
         {ergKey(9), teamKey(10)}},
        // Two members finished: the crew's best finish, 420 s, behind a single's 400 s.
        {"best: the first finish counts", {{2000, 420}, {2000, 430}}, {2000, 400}, TeamScoring::best, {2000, 420},
         {ergKey(9), teamKey(10)}},
        {"best: ahead of a later single", {{2000, 420}, {1500, {}}}, {2000, 425}, TeamScoring::best, {2000, 420},
         {teamKey(10), ergKey(9)}},
        {"slowest: finished only when all have", {{2000, 420}, {1500, {}}}, {1900, {}}, TeamScoring::slowest,
         {1500, {}}, {ergKey(9), teamKey(10)}},
        // A team total never finishes: the finished single stands ahead of its 4,000 m.
        {"team total: no finish time of its own", {{2000, 420}, {2000, 430}}, {2000, 400}, TeamScoring::cumulative,
         {4000, {}}, {ergKey(9), teamKey(10)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RaceBuilder race;
        race.crew(10, u"Crew"_s);
        // Members take the numbers from 1 up and the single is 9, so a row may have at most eight
        // members before the numbers clash.
        for (qsizetype m = 0; m < c.members.size(); ++m)
            race.erg(int(m) + 1, u"Member"_s, 10);
        race.erg(9, u"Single"_s).phase(Phase::rowing, 500);
        race.v.sessionWorkout.teamScoring = c.scoring;
        // Results are set in a second pass, once all the ergs they belong to have been added.
        for (qsizetype m = 0; m < c.members.size(); ++m)
            race.metres(int(m) + 1, c.members.at(m).metres, c.members.at(m).finish);
        race.metres(9, c.single.metres, c.single.finish);
        // Both ways of making the board go through the same checks, so neither can drift from the
        // lane list unnoticed.
        for (const QList<ZoomBoat> &boats : {boardOf(race), statsBoats(race)}) {
            EXPECT_EQ(idsOf(boats), c.order);
            const auto crew = std::ranges::find(boats, teamKey(10), &ZoomBoat::id);
            // The search may end without a match, so this has to hold before the boat is read.
            ASSERT_NE(crew, boats.end());
            EXPECT_EQ(crew->rank, c.crew);
            EXPECT_EQ(crew->rank, topRank(race, teamKey(10))) << "the rank its row has";
        }
        EXPECT_EQ(topLevelIds(race), c.order) << "the lane list in the same order";
    }
}

TEST(StatsBoats, FinishersStandInFinishOrder)
{
    RaceBuilder race;
    race.erg(1, u"A"_s).erg(2, u"B"_s).erg(3, u"C"_s).phase(Phase::rowing, 420);
    // By finish time the order is 402, 408, 415, which is ergs 2, 3, 1.
    race.metres(1, 2000, 415).metres(2, 2000, 402).metres(3, 2000, 408);
    EXPECT_EQ(idsOf(boardOf(race)), (QStringList{ergKey(2), ergKey(3), ergKey(1)}))
        << "all capped at 2,000 m: the finish times decide, not the ids";
}

TEST(StatsBoats, ScratchedEntriesAndRowersDisplay)
{
    RaceBuilder race;
    race.crew(10, u"Harbor"_s).crew(20, u"Tide"_s).erg(1, u"A"_s, 10).erg(2, u"B"_s, 20).erg(3, u"C"_s).erg(4, u"D"_s);
    race.phase(Phase::rowing, 60).metres(1, 100).metres(2, 300).metres(3, 200).metres(4, 50);
    // Scratching a crew takes its member off the board too: erg 2 has the most metres but does not
    // appear as a single boat. Erg 3 with 200 m then leads Harbor with 100 m.
    race.v.scratched = {teamKey(20), ergKey(4)};
    EXPECT_EQ(idsOf(boardOf(race)), (QStringList{ergKey(3), teamKey(10)}));

    race.display(TeamDisplay::rowers);
    // This replaces the whole set, so crew 20 is no longer scratched and its erg 2 is back, now
    // leading with 300 m.
    race.v.scratched = {ergKey(4)};
    EXPECT_EQ(idsOf(boardOf(race)), (QStringList{ergKey(2), ergKey(3), ergKey(1)}))
        << "members as single boats, in course order";
}

TEST(StatsBoats, EqualBoatsOrderByIdText)
{
    RaceBuilder race;
    // No metres are set, so the three ranks are equal and the text of the keys alone decides.
    race.crew(10, u"Harbor"_s).erg(3, u"A"_s).pace(2, u"Ghost"_s, 0);
    EXPECT_EQ(idsOf(boardOf(race)), (QStringList{ergKey(3), paceKey(2), teamKey(10)}));
}

// The race display works the board out from the view alone, without the members' own course
// boats; it must be the board the course boats give, boat for boat.
TEST(StatsBoats, FromTheViewAloneAsFromTheCourse)
{
    // Builds a new room on each call, so what one case changes does not reach the next. The room
    // mixes crews, singles, monitors and pace boats, both switched on and off, to cover many kinds
    // of entry at once.
    const auto mixedRoom = [] {
        RaceBuilder race;
        race.crew(10, u"Harbor"_s).crew(20, u"Tide"_s).crew(30, u"Empty"_s);
        race.erg(1, u"A"_s, 10).erg(2, u"B"_s, 10).monitor(3, u"C"_s).monitor(4, u"D"_s, false);
        // The positions count the entries in the order they were added above: ergs 1 and 2, then
        // monitors 3 and 4. Adding another before them would shift these two.
        race.v.available[2].teamId = idOf(20); // a monitor rowing for Tide, connected
        race.v.available[3].teamId = idOf(20); // and one that is not
        race.erg(5, u"Single"_s).erg(6, u"Unraced crew"_s, 99).pace(40, u"Pacer"_s, 110).pace(41, u"Off"_s, 100, false);
        race.phase(Phase::rowing, 60).metres(1, 300).metres(2, 250).metres(3, 200).metres(4, 150).metres(5, 280);
        race.v.current.insert(idOf(1), Metrics{.pace = 100, .strokeRate = 30, .updatedAt = 999});
        race.v.current.insert(idOf(2), Metrics{.pace = 110, .strokeRate = 31, .workoutState = 3, .updatedAt = 999});
        race.v.current.insert(idOf(3), Metrics{.pace = 120, .strokeRate = 24, .updatedAt = 999});
        race.v.current.insert(idOf(4), Metrics{.pace = 90, .strokeRate = 35, .updatedAt = 999});
        return race;
    };
    // The change is applied to a fresh room just before the two boards are compared.
    struct Case
    {
        const char *name;
        std::function<void(RaceBuilder &)> change;
    };
    // In the stale case the clock moves to 1010 while the readings stay at 999, which makes them
    // eleven seconds old.
    const QList<Case> cases = {
        {"rowing", [](RaceBuilder &) {}},
        {"a member not entered", [](RaceBuilder &race) { race.v.entryIds.remove(idOf(2)); }},
        {"a stale reading", [](RaceBuilder &race) { race.v.zoomClock = 1010; }},
        {"scratched entries", [](RaceBuilder &race) { race.v.scratched = {teamKey(20), ergKey(5), paceKey(40)}; }},
        {"before the piece, a member deselected",
         [](RaceBuilder &race) {
             // The room is built while rowing, so the phase goes back to ready for the deselected
             // member to be tested before the piece.
             race.phase(Phase::ready);
             race.v.selected.remove(idOf(1));
         }},
        {"crews as teams", [](RaceBuilder &race) { race.display(TeamDisplay::teams); }},
        {"rowers", [](RaceBuilder &race) { race.display(TeamDisplay::rowers); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RaceBuilder race = mixedRoom();
        c.change(race);
        // Whole boats are compared, not just their ids. This shows that the two ways agree; the
        // values themselves are checked by the tests above.
        EXPECT_EQ(statsBoats(race), boardOf(race));
    }
}

TEST(StatsPaging, PagesOfFourCards)
{
    // Pages count from zero, and the stored page may lie beyond the last one.
    struct Case { int boats; int stored; int pages; int page; };
    const Case cases[] = {
        {0, 0, 1, 0}, {1, 0, 1, 0}, {4, 0, 1, 0}, {5, 1, 2, 1}, {7, 1, 2, 1},
        {64, 15, 16, 15}, {64, 20, 16, 15}, {7, 3, 2, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.boats << " boats, page " << c.stored);
        // The page count is the boats divided by four, rounded up, and at least 1, so an empty
        // board still has a page. A stored page past the end falls back to the last: 64 boats make
        // 16 pages, so page 20 becomes 15.
        const StatsPaging paging = statsPaging(c.boats, c.stored);
        EXPECT_EQ(paging.pageCount, c.pages);
        EXPECT_EQ(paging.page, c.page);
    }
    EXPECT_EQ(pageDotAccessibleName(0, 5), u"Stats entries 1 to 4"_s);
    // The second page starts at entry 1 × 4 + 1 = 5 and ends at the last boat, not at 8, so a lone
    // entry reads as a range from 5 to 5.
    EXPECT_EQ(pageDotHelp(1, 5), u"Show entries 5–5"_s);
    EXPECT_EQ(pageDotAccessibleName(1, 7), u"Stats entries 5 to 7"_s);
}

TEST(StatsPaging, BoardHeightAndResize)
{
    // The second number limits the stored height: 500 brings 420 down to 300. With 300 the result
    // is 230, which is also the lowest height a drag can reach.
    EXPECT_EQ(statsBoardHeight(420, 500), 300);
    EXPECT_EQ(statsBoardHeight(280, 300), 230);
    EXPECT_EQ(statsBoardHeight(280, 1000), 280) << "the display never raises the stored height";
    // The drag is subtracted, since moving up is negative: 280 - (-20) is 300. The result is held
    // between 230 and 420, so 280 + 500 = 780 becomes 420.
    EXPECT_EQ(resizedStatsHeight(280, -500), 420) << "dragged up";
    EXPECT_EQ(resizedStatsHeight(280, 500), 230) << "dragged down";
    EXPECT_EQ(resizedStatsHeight(280, -20), 300);
}
