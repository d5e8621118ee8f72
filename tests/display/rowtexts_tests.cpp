/*
 * Checks the words and numbers shown in the lane list, from single text functions up to whole rows
 * built by laneRows(). Race views are set up in memory and passed through the same chain of course
 * boats, top-level ids and stats boats that laneRows() needs. The expected texts fix the rounding,
 * the locale's separators and the dashes shown for missing figures. Some text functions keep what
 * they wrote before, so the order of cases within a table is part of the test. The last tests hold
 * a pace boat's row, rank and course position to the same distance.
 */
#include "raceviews.h"

#include "display/lanerows.h"
#include "display/laneorder.h"
#include "display/rowtexts.h"
#include "display/statsboats.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Builds the rows anew from the view on each call, so a test changes the view and calls this again
// to see the effect.
QList<LaneRow> rowsOf(const RaceView &v)
{
    // The course boats are made once and passed on, so the stats rest on the same positions.
    const QList<ZoomBoat> course = zoomBoats(v);
    return laneRows(v, topLevelIds(v), statsBoats(v, course));
}

// Returns a reference into the given list. It must not outlive that list, so a caller that passes
// a temporary has to copy the row or use it within the same expression.
const LaneRow &rowWithId(const QList<LaneRow> &rows, const QString &id)
{
    for (const LaneRow &row : rows) {
        if (row.id == id)
            return row;
    }
    // Static, so that the reference returned after a failure still points at a live row and the
    // test can go on to report its other checks.
    static const LaneRow none;
    ADD_FAILURE() << "no row " << id.toStdString();
    return none;
}

} // namespace

// A reading counts while it is less than 3.0 seconds old. Demo ergs are exempt from that and take
// their metres from the current metrics.
TEST(ErgSignal, TextsByConnectionAndFreshness)
{
    // Ergs: 1 demo (1,200 m simulated), 2 connected and fresh (2,500.7 m), 3 connected but 3.0 s
    // old, 4 disconnected, 5 connected without any reading.
    RaceBuilder race;
    race.erg(1, u"Demo"_s).monitor(2, u"Fresh"_s).monitor(3, u"Stale"_s).monitor(4, u"Off"_s, false).monitor(5, u"Quiet"_s);
    race.v.current.insert(idOf(1), Metrics{.distance = 1200});
    // The age is measured against zoomClock, which the builder sets to 1000. These two readings
    // stand just inside the limit and exactly on it.
    race.v.metreReadings.insert(idOf(2), MetreReading{.metres = 2500.7, .receivedAt = race.v.zoomClock - 2.9});
    race.v.metreReadings.insert(idOf(3), MetreReading{.metres = 900, .receivedAt = race.v.zoomClock - 3.0});
    // Ergs were added in the order 1 to 5, so erg n is at index n - 1. An id that breaks this
    // order would fetch the wrong erg.
    const auto ergs = [&race](std::initializer_list<int> ns) {
        QList<Erg> list;
        for (const int n : ns)
            list.append(race.v.available.at(n - 1));
        return list;
    };
    struct Case { const char *name; QList<Erg> ergs; QString text; bool receiving; };
    // The crew case adds only the ergs that are receiving: 1,200 + 2,500.7 = 3,700.7, shown as
    // 3,700 m. The stale 900 m and the disconnected erg are left out of the sum but still count in
    // the 4.
    const Case cases[] = {
        {"no ergs", {}, u"No erg assigned"_s, false},
        {"disconnected", ergs({4}), u"Erg disconnected"_s, false},
        {"a reading exactly 3.0 s old", ergs({3}), u"Waiting for metre data"_s, false},
        {"connected without a reading", ergs({5}), u"Waiting for metre data"_s, false},
        {"one fresh erg", ergs({2}), u"Erg: 2,500 m"_s, true},
        {"one demo erg", ergs({1}), u"Erg: 1,200 m"_s, true},
        {"a crew", ergs({1, 2, 3, 4}), u"2/4 ergs receiving · 3,700 m"_s, true},
        {"a crew with no one connected", ergs({4, 4}), u"Erg disconnected"_s, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ErgSignal signal = ergSignal(race, c.ergs);
        EXPECT_EQ(signal.text, c.text);
        EXPECT_EQ(signal.receiving, c.receiving);
        // The spoken name adds that these metres are not race distance, which the visible text
        // leaves out.
        EXPECT_EQ(signal.accessibleName, c.text + u". Warm-up only; race distance remains zero."_s);
    }
    // Stays in force to the end of the test. The same erg must then be written with a point as the
    // thousands separator.
    const LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(ergSignal(race, ergs({2})).text, u"Erg: 2.500 m"_s);
}

// Pace is cut to whole seconds, not rounded: 105.9 gives 1:45 and 106.0 gives 1:46. Minutes are
// not carried into hours, so 90,000.5 s reads 1500:00.
TEST(RowTexts, FiguresAndDistances)
{
    // Figures are kept by what they show; each case follows the ones before it.
    struct Figures { const char *name; double pace; int rate; QString text; };
    // Neighbouring cases differ in a single respect, such as the fraction or the rate, so a text
    // kept for the wrong key would show up in the next case.
    const Figures figures[] = {
        {"pace and rate", 105.9, 28, u"1:45 /500 m   ·   28 spm"_s},
        {"neither", 0, 0, u"— /500 m   ·   — spm"_s},
        {"the same second, another fraction", 105.2, 28, u"1:45 /500 m   ·   28 spm"_s},
        {"the same second, another rate", 105.2, 30, u"1:45 /500 m   ·   30 spm"_s},
        {"the next second", 106.0, 30, u"1:46 /500 m   ·   30 spm"_s},
        {"a negative rate", 105.9, -2, u"1:45 /500 m   ·   — spm"_s},
        {"a negative pace", -1, 28, u"— /500 m   ·   28 spm"_s},
        {"no pace", std::nan(""), 28, u"— /500 m   ·   28 spm"_s},
        {"beyond a day", 90'000.5, 20, u"1500:00 /500 m   ·   20 spm"_s},
    };
    for (const Figures &c : figures) {
        SCOPED_TRACE(c.name);
        // Zero, negative and NaN paces all give a dash, and so does a rate of zero or less. The
        // other figure is still shown.
        EXPECT_EQ(liveFigures(c.pace, c.rate), c.text);
    }
    struct Case { const char *name; PaceErg boat; QString text; };
    // A pace boat's rate is a setting, so 0 is written as 0 spm and only an unset rate reads "Rate
    // not set". The live figures above show a dash for 0. A recording, even an empty one, makes
    // the boat a replay.
    const Case cases[] = {
        {"fixed pace with a rate", {.pace = 120, .strokeRate = 22}, u"2:00 /500 m   ·   Target   ·   22 spm"_s},
        {"replay without a rate", {.pace = 95, .recording = QList<ReplayPoint>{}}, u"1:35 /500 m   ·   Replay   ·   Rate not set"_s},
        {"rate 0", {.pace = 0, .strokeRate = 0}, u"— /500 m   ·   Target   ·   0 spm"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(paceBoatFigures(c.boat), c.text);
    }
    RaceBuilder race;
    EXPECT_EQ(distanceText(1234.9), u"1,234 m"_s);
    // The remainder is taken from the exact metres and then cut: 2,000 - 1,234.9 = 765.1, so 765.
    // Subtracting the displayed 1,234 would give 766.
    EXPECT_EQ(distanceLeftText(race, 1234.9), u"765 m left"_s);
    // Past the goal the remainder stops at 0 instead of going negative.
    EXPECT_EQ(distanceLeftText(race, 2100), u"0 m left"_s);
    race.timePiece(1200);
    EXPECT_EQ(distanceLeftText(race, 100), QString()) << "a time piece has no metres left";
    // 422.4 s is 7 minutes and 2.4 seconds, and the fraction is dropped.
    EXPECT_EQ(teamScoreLabel(422.4, TeamScoring::best), u"7:02 finish"_s);
    EXPECT_EQ(teamScoreLabel(std::nullopt, TeamScoring::cumulative), u"Team total"_s);
}

TEST(RowTexts, DistancesAndTheirNumbersFollowTheLocaleWhicheverWasWrittenFirst)
{
    // Each step follows the ones before it: texts written in one locale are never read in another.
    RaceBuilder race; // 2,000 m
    // Three texts for the same metres: the bare number, the distance and what is left of 2,000 m.
    struct Step { const char *name; QLocale locale; double metres; QString number, distance, left; };
    // The steps return to a whole metre already written in another locale: 1,234 goes from English
    // to German and 1,001 from German to English. A text kept by its metres alone would come back
    // with the wrong separator.
    const Step steps[] = {
        {"English", QLocale(QLocale::English, QLocale::UnitedStates), 1234.9, u"1,234"_s, u"1,234 m"_s, u"765 m left"_s},
        {"German, the same metres", QLocale(QLocale::German, QLocale::Germany), 1234.9, u"1.234"_s, u"1.234 m"_s,
         u"765 m left"_s},
        {"German, a new whole metre", QLocale(QLocale::German, QLocale::Germany), 1001.2, u"1.001"_s, u"1.001 m"_s,
         u"998 m left"_s},
        {"English again, a metre German wrote", QLocale(QLocale::English, QLocale::UnitedStates), 1001.7, u"1,001"_s,
         u"1,001 m"_s, u"998 m left"_s},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        // Lives for one step and then restores English, so the next step sets its own locale from
        // a known state.
        const LocaleScope scope(s.locale);
        // The distance first, so its number is written through it before the board asks.
        EXPECT_EQ(distanceText(s.metres), s.distance);
        // The grouped number must match the one inside the distance text just written for the same
        // metres.
        EXPECT_EQ(groupedWhole(s.metres), s.number);
        EXPECT_EQ(distanceLeftText(race, s.metres), s.left);
    }
}

// Shows which fact wins when several apply: having no members comes first, the countdown beats
// being offline, and a finish beats the monitor's state, but only while there is a piece or its
// results.
TEST(RowTexts, TeamState)
{
    // scored and workoutStates run in parallel, one state for each erg, so both lists must have
    // the same length.
    struct Case { const char *name; Phase phase; QList<int> scored; QList<int> workoutStates; bool finished; QString state; };
    const Case cases[] = {
        {"no members", Phase::rowing, {}, {}, false, u"Assign erg"_s},
        {"countdown, even offline", Phase::countdown, {2}, {0}, false, u"Starting in 3"_s},
        {"everyone finished while rowing", Phase::rowing, {1}, {1}, true, u"Finished"_s},
        // A demo erg's last reading still says it rows: the crew stays finished.
        {"everyone finished, then paused", Phase::paused, {1}, {1}, true, u"Finished"_s},
        {"everyone finished, over the results", Phase::results, {1}, {1}, true, u"Finished"_s},
        {"not finished over the results: the monitor's state", Phase::results, {1}, {1}, false, u"Rowing"_s},
        {"a finish left from a piece before: no piece now", Phase::ready, {1}, {0}, true, u"Ready"_s},
        {"offline", Phase::rowing, {2}, {1}, false, u"Offline"_s},
        {"interval work by distance", Phase::rowing, {1}, {5}, false, u"Rowing"_s},
        {"interval rest", Phase::rowing, {1}, {3}, false, u"Resting"_s},
        {"waiting", Phase::rowing, {1}, {0}, false, u"Ready"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RaceBuilder race;
        // Erg 1 is a demo erg and always connected, while 2 has no connection, so the number in a
        // case's scored list decides between online and offline.
        race.erg(1, u"Demo"_s).monitor(2, u"Off"_s, false).phase(c.phase, 100);
        // Set in all cases but shown only in the countdown one, where it gives the 3 in "Starting
        // in 3".
        race.v.countdown = 3;
        QList<Erg> scored;
        for (qsizetype i = 0; i < c.scored.size(); ++i) {
            const int n = c.scored.at(i);
            scored.append(race.v.available.at(n - 1));
            Metrics m;
            m.workoutState = std::uint8_t(c.workoutStates.at(i));
            race.v.current.insert(idOf(n), m);
            // A finish at 90 s lies before the 100 s on the clock, so it is already in the past.
            if (c.finished)
                race.v.finishTimes.insert(idOf(n), 90);
        }
        EXPECT_EQ(teamState(race, scored), c.state);
    }
}

// Follows one erg from before the piece into rowing, with a second one that is first unselected
// and then selected without being entered.
TEST(LaneRows, ErgRowBeforeAndDuringAPiece)
{
    RaceBuilder race;
    race.erg(1, u"Ada"_s).monitor(2, u"PM5 7"_s, false);
    // The nickname is preferred to the name Ada, and a long name of blanks alone counts as no
    // description.
    race.v.available[0].nickname = u"Ace"_s;
    race.v.available[0].longName = u"   "_s;
    race.v.current.insert(idOf(1), Metrics{.distance = 40, .pace = 112, .strokeRate = 27});
    // monitor() selects the erg, so it has to be taken out for the first check on the number of
    // rows.
    race.v.selected.remove(idOf(2));

    QList<LaneRow> rows = rowsOf(race);
    ASSERT_EQ(rows.size(), 1) << "an unselected erg has no row";
    const LaneRow &before = rows.first();
    EXPECT_EQ(before.name, u"Ace"_s);
    EXPECT_EQ(before.place, u"#1"_s);
    EXPECT_TRUE(before.placeLeads);
    EXPECT_TRUE(before.showsSignal);
    EXPECT_EQ(before.signalText, u"Erg: 40 m"_s);
    // Before the piece the 40 m rowed show up in the signal text only. The race distance stays at
    // 0 with the full 2,000 m left.
    EXPECT_EQ(before.distance, u"0 m"_s);
    EXPECT_EQ(before.distanceLeft, u"2,000 m left"_s);
    EXPECT_EQ(before.description, QString()) << "a blank description shows nothing";
    EXPECT_EQ(before.connectTitle, QString()) << "a demo erg is never disconnected";
    EXPECT_EQ(before.participationTitle, u"Deactivate"_s);
    EXPECT_EQ(before.pieceTitle, QString());
    EXPECT_TRUE(before.menuEnabled);

    race.phase(Phase::rowing, 60).metres(1, 250);
    // Selected but not entered: the erg gets a row, without a place on the board and with the
    // offer to join.
    race.v.selected.insert(idOf(2));
    race.v.entryIds.remove(idOf(2));
    // Replaces the list, so references taken from the old one, such as before, must not be used
    // from here on.
    rows = rowsOf(race);
    const LaneRow &rowing = rowWithId(rows, ergKey(1));
    EXPECT_FALSE(rowing.showsSignal);
    // The figures come from the metrics set at the start: a pace of 112 s is 1:52.
    EXPECT_EQ(rowing.figures, u"1:52 /500 m   ·   27 spm"_s);
    EXPECT_EQ(rowing.distance, u"250 m"_s);
    EXPECT_EQ(rowing.pieceTitle, u"Leave piece"_s);
    const LaneRow &late = rowWithId(rows, ergKey(2));
    EXPECT_EQ(late.place, u"—"_s) << "not on the board";
    EXPECT_FALSE(late.placeLeads);
    EXPECT_EQ(late.connectTitle, u"Reconnect"_s);
    EXPECT_EQ(late.pieceTitle, u"Join piece"_s);

    race.phase(Phase::programming);
    EXPECT_FALSE(rowsOf(race).first().menuEnabled);
}

// The seat's own row marks it and offers nothing, while another erg's row shows its match score
// and can take the seat over.
TEST(LaneRows, StrokeSeatCell)
{
    RaceBuilder race;
    race.erg(1, u"Seat"_s).erg(2, u"Follower"_s);
    race.v.sessionWorkout.specialMode = SpecialMode::strokeSeat;
    race.v.sessionWorkout.strokeSeatId = idOf(1);
    // The label and the id in hasConsistency are set together for erg 2. No piece runs, so the row
    // shows a score that was kept.
    race.v.consistencyLabels = {{idOf(2), u"91.5% match"_s}};
    race.v.hasConsistency = {idOf(2)};
    const QList<LaneRow> rows = rowsOf(race);
    const LaneRow &seat = rowWithId(rows, ergKey(1));
    EXPECT_TRUE(seat.isStrokeSeat);
    EXPECT_FALSE(seat.makeSeatShown);
    const LaneRow &follower = rowWithId(rows, ergKey(2));
    EXPECT_FALSE(follower.isStrokeSeat);
    EXPECT_EQ(follower.matchText, u"91.5% match"_s) << "an earlier piece's score";
    EXPECT_TRUE(follower.makeSeatShown);
    EXPECT_TRUE(follower.makeSeatEnabled);
    EXPECT_EQ(follower.makeSeatHelp, u"Have the crew follow Follower"_s);
}

// Follows two crews, one with two ergs and one empty, through the grouped display, a running piece
// with a folded crew, and the other two display modes.
TEST(LaneRows, TeamRowAndMembers)
{
    RaceBuilder race;
    race.crew(10, u"Harbor"_s).erg(1, u"A"_s, 10).erg(2, u"B"_s, 10).crew(20, u"Empty"_s);
    race.v.teams[0].lineup = QStringList{u"Ann"_s, u"Bo"_s};
    // The builder adds a crew to teams and raceTeams as separate copies, so the lineup has to be
    // set in both.
    race.v.raceTeams[0].lineup = race.v.teams[0].lineup;

    QList<LaneRow> rows = rowsOf(race);
    const LaneRow &harbor = rowWithId(rows, teamKey(10));
    EXPECT_EQ(harbor.kind, LaneKind::team);
    EXPECT_EQ(harbor.memberCount, u"2"_s);
    // Demo ergs count as receiving even without metrics, and then add 0 m.
    EXPECT_EQ(harbor.signalText, u"2/2 ergs receiving · 0 m"_s);
    EXPECT_TRUE(harbor.chevronShown);
    EXPECT_EQ(harbor.chevronSymbol, u"chevron.down"_s);
    EXPECT_EQ(harbor.chevronAccessibleName, u"Show or hide Harbor rowers"_s);
    EXPECT_EQ(harbor.description, u"Ann · Bo"_s);
    EXPECT_EQ(rowWithId(rows, ergKey(1)).kind, LaneKind::member);
    EXPECT_EQ(rowWithId(rows, ergKey(1)).groupId, teamKey(10));
    EXPECT_TRUE(rowWithId(rows, ergKey(1)).compact);
    const LaneRow &empty = rowWithId(rows, teamKey(20));
    EXPECT_EQ(empty.memberCount, u"0"_s);
    EXPECT_EQ(empty.signalText, u"No erg assigned"_s);

    race.phase(Phase::rowing, 100).metres(1, 600).metres(2, 400);
    race.v.sessionWorkout.teamScoring = TeamScoring::cumulative;
    race.v.collapsedTeams = {idOf(10)};
    rows = rowsOf(race);
    // What remains is one row for each crew. The empty crew keeps its row although it has no
    // members to show.
    EXPECT_EQ(rows.size(), 2) << "a collapsed crew hides its members";
    const LaneRow &rowing = rowWithId(rows, teamKey(10));
    EXPECT_EQ(rowing.chevronSymbol, u"chevron.right"_s);
    EXPECT_EQ(rowing.figures, u"Team total"_s);
    // No metrics were given for these ergs, so their monitor state is the waiting one and the crew
    // reads Ready although metres are set.
    EXPECT_EQ(rowing.teamState, u"Ready"_s);
    // Cumulative scoring adds the members: 600 + 400 = 1,000 m, which is half of the 2,000 m goal.
    EXPECT_EQ(rowing.distance, u"1,000 m"_s);
    EXPECT_DOUBLE_EQ(rowing.progress, 0.5);
    EXPECT_EQ(rowWithId(rows, teamKey(20)).teamState, u"Assign erg"_s);

    race.display(TeamDisplay::teams);
    // Members are not listed in this display, so there is nothing to fold and the chevron goes.
    EXPECT_FALSE(rowWithId(rowsOf(race), teamKey(10)).chevronShown);
    race.display(TeamDisplay::rowers);
    rows = rowsOf(race);
    EXPECT_EQ(rowWithId(rows, ergKey(1)).crewName, u"Harbor"_s) << "the crew button of the rowers display";
    EXPECT_EQ(rowWithId(rows, ergKey(1)).crewColor, kBlue);
}

// A pace boat's distance comes from the clock and its pace, not from readings, so setting the
// phase and elapsed time is enough to move it.
TEST(LaneRows, PaceRow)
{
    RaceBuilder race;
    race.pace(1, u"Ghost"_s, 100).pace(2, u"Off"_s, 90, false);
    QList<LaneRow> rows = rowsOf(race);
    EXPECT_EQ(rowWithId(rows, paceKey(1)).distance, u"0 m"_s) << "the clock stands at 0 before a piece";
    EXPECT_EQ(rowWithId(rows, paceKey(1)).paceToggleTitle, u"Disable"_s);
    EXPECT_FALSE(rowWithId(rows, paceKey(2)).hasLane);
    EXPECT_EQ(rowWithId(rows, paceKey(2)).paceToggleTitle, u"Enable"_s);
    EXPECT_EQ(rowWithId(rows, paceKey(2)).place, u"—"_s) << "a disabled boat is not on the board";

    race.phase(Phase::rowing, 100);
    rows = rowsOf(race);
    // A pace of 100 s for 500 m puts the boat at 500 m after 100 s, a quarter of the 2,000 m.
    EXPECT_EQ(rowWithId(rows, paceKey(1)).distance, u"500 m"_s);
    EXPECT_DOUBLE_EQ(rowWithId(rows, paceKey(1)).progress, 0.25);
    race.timePiece(400);
    // In a time piece progress is elapsed over total, 100 / 400, and does not depend on pace. It
    // holds even for boat 2, which is disabled.
    EXPECT_DOUBLE_EQ(rowWithId(rowsOf(race), paceKey(2)).progress, 0.25) << "a time piece: the clock's share";
}

// However long the clock runs on after a boat's piece (paused, or over the results), its row, its
// lane, its course boat and its rank stand at the piece's end, never beyond it: the course board
// says "2,000 m · Finished", the row must not say 9,523 m.
TEST(LaneRows, APaceBoatNeverShowsMoreThanItsPiece)
{
    const PaceErg fixed{.id = idOf(1), .name = u"Ghost"_s, .pace = 105}; // 2,000 m at 420 s
    PaceErg replay = fixed;
    // Two points make a steady 5 m/s, so 100 s of replay is 500 m and 800 s would be 4,000 m,
    // twice the race.
    replay.recording = QList<ReplayPoint>{{0, 0}, {1000, 5000}}; // a 5,000 m piece, replayed
    // Two times 500 m make a goal of 1,000 m. With 60 s of rest between them the clock runs on
    // while the boat must not move.
    const Workout intervals{.amount = 500, .repetitions = 2, .rest = 60};
    struct Case
    {
        const char *name;
        PaceErg boat;
        Workout workout;
        Phase phase;
        double elapsed;
        QString distance;
        QString left;
        double progress;
    };
    // At 900 s a pace of 105 s would carry the boat to about 4,285 m, and the row must stop at
    // 2,000. In the intervals, 130 s is 105 s of work and 25 s of rest, so the boat waits at 500
    // of 1,000 m.
    const Case cases[] = {
        {"rowing, the clock past its finish", fixed, Workout{}, Phase::rowing, 900, u"2,000 m"_s, u"0 m left"_s, 1},
        {"paused after its finish", fixed, Workout{}, Phase::paused, 900, u"2,000 m"_s, u"0 m left"_s, 1},
        {"over the results", fixed, Workout{}, Phase::results, 1999.8, u"2,000 m"_s, u"0 m left"_s, 1},
        {"a longer replay over the results", replay, Workout{}, Phase::results, 800, u"2,000 m"_s, u"0 m left"_s, 1},
        {"a replay mid-piece", replay, Workout{}, Phase::paused, 100, u"500 m"_s, u"1,500 m left"_s, 0.25},
        // 500 m at 105 s, then 60 s of rest: paused during the rest it keeps its place.
        {"paused in an interval's rest", fixed, intervals, Phase::paused, 130, u"500 m"_s, u"500 m left"_s, 0.5},
        {"over the results of intervals", fixed, intervals, Phase::results, 2000, u"1,000 m"_s, u"0 m left"_s, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RaceBuilder race;
        race.v.sessionWorkout = c.workout;
        // The goal is set by hand because the workout is assigned directly and the builder's own
        // 2,000 m would not fit the intervals.
        race.v.totalGoal = double(c.workout.amount * c.workout.repetitions);
        // Appended directly, since the builder's pace() has no way to pass a recording.
        race.v.paceErgs.append(c.boat);
        race.phase(c.phase, c.elapsed);
        // Copied, not bound by reference, because the list from rowsOf() is a temporary that is
        // gone after this line.
        const LaneRow row = rowWithId(rowsOf(race), paceKey(1));
        EXPECT_EQ(row.distance, c.distance);
        EXPECT_EQ(row.distanceLeft, c.left);
        EXPECT_DOUBLE_EQ(row.progress, c.progress);
        // The one value that the rank and the course boat must share, for example 2,000 × 0.25 =
        // 500 m for the replay in mid-piece.
        const double metres = race.v.totalGoal * c.progress;
        EXPECT_DOUBLE_EQ(topRank(race, paceKey(1)).metres, metres) << "the lane list's rank";
        const QList<ZoomBoat> course = zoomBoats(race);
        // The view holds no ergs, so the single course boat must be the pace boat and first()
        // below is the right one.
        ASSERT_EQ(course.size(), 1);
        EXPECT_DOUBLE_EQ(course.first().rank.metres, metres) << "the course boat";
    }
}
