/*
 * Checks how a finished piece becomes a results board: the order and places of the rows, the text
 * of their cells, the team scores and the header. The first tests call ResultBoard's functions
 * directly with sample results and a fixed locale. The last ones go through ResultViewModel, which
 * takes a text style and a result and exposes the header texts and the list models. Most tests are
 * tables whose expected values are the displayed strings, so ranking and rounding are checked as
 * the user sees them.
 */
#include "results/resultboard.h"
#include "results/resultviewmodel.h"
#include "resultsamples.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace samples;

namespace {

QStringList names(const QList<BoardLine> &lines)
{
    QStringList out;
    for (const auto &line : lines)
        out.append(line.name);
    return out;
}

// Collects one text field from every line. The member pointer picks the field, so a whole column
// compares in one step.
QStringList column(const QList<BoardLine> &lines, QString BoardLine::*member)
{
    QStringList out;
    for (const auto &line : lines)
        out.append(line.*member);
    return out;
}

} // namespace

TEST(ResultBoardOrder, PlacesRowsByTheRulesOfThePiece)
{
    struct Case
    {
        const char *name;
        SessionResult result;
        QStringList order;
        QStringList places;
    };
    // In a distance piece finishers come first by time, and the rest follow by metres. A and B
    // both took 400 seconds, so they keep stored order even though B rowed 2,001 m. In a time
    // piece finish times are ignored and metres alone decide: 2,600, 2,550, 2,500. A row that did
    // not start goes last with a dash for its place, while a scratched one is still numbered and
    // ties with 0 m in stored order.
    const Case cases[] = {
        {"equal finish times keep stored order, even with more metres",
         distancePiece({rower(u"A"_s, 2000, 400), rower(u"B"_s, 2001, 400), rower(u"C"_s, 2000, 390)}),
         {u"C"_s, u"A"_s, u"B"_s}, {u"#1"_s, u"#2"_s, u"#3"_s}},
        {"finishers before the rest, the rest by metres",
         distancePiece({rower(u"A"_s, 1500), rower(u"B"_s, 2000, 420), rower(u"C"_s, 1800)}),
         {u"B"_s, u"C"_s, u"A"_s}, {u"#1"_s, u"#2"_s, u"#3"_s}},
        {"a time piece by metres alone",
         timePiece({rower(u"A"_s, 2500, 600), rower(u"B"_s, 2600), paceBoat(u"Pace"_s, 2550, 600)}),
         {u"B"_s, u"Pace"_s, u"A"_s}, {u"#1"_s, u"#2"_s, u"#3"_s}},
        {"not started last, after scratched and 0 m",
         distancePiece({didNotRow(u"N"_s, u"Not started"_s), didNotRow(u"S"_s, u"Scratched"_s), rower(u"Z"_s, 0),
                        paceBoat(u"Pace"_s, 2000, 410)}),
         {u"Pace"_s, u"S"_s, u"Z"_s, u"N"_s}, {u"#1"_s, u"#2"_s, u"#3"_s, u"\u2014"_s}},
        {"no rows", distancePiece({}), {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto lines = ResultBoard::lines(c.result, english().locale);
        EXPECT_EQ(names(lines), c.order);
        EXPECT_EQ(column(lines, &BoardLine::place), c.places);
    }
}

TEST(ResultBoardCells, ShowWholeNumbersDashesAndResults)
{
    // 1,999.7 m and a rate of 27.9 would both round up, so they show that these cells are cut down
    // to whole numbers.
    ResultRow partial = rower(u"Partial"_s, 1999.7);
    partial.averageRate = 27.9;
    ResultRow still = rower(u"Still"_s, 0);
    still.averageRate = 0;
    const auto lines = ResultBoard::lines(
        distancePiece({rower(u"Done"_s, 2000, 405.9), partial, still, didNotRow(u"Gone"_s, u"Not started"_s)}),
        english().locale);
    struct Expect
    {
        QString metres, pace, rate, result;
        bool finished, leads;
    };
    // Cutting down keeps a boat just short of 2,000 m from looking as if it had finished. The
    // finisher's 405.9 seconds read 6:45, and its pace is 405.9 / 4 = 101.475 seconds per 500 m,
    // shown as 1:41. No metres gives no pace, and a rate of 0 shows a dash. The third row also
    // reads Partial, so that text is the status and not the second rower's name.
    const Expect expected[] = {
        {u"2,000"_s, u"1:41"_s, u"28"_s, u"6:45"_s, true, true},
        {u"1,999"_s, u"1:40"_s, u"27"_s, u"Partial"_s, false, false},
        {u"0"_s, u"\u2014"_s, u"\u2014"_s, u"Partial"_s, false, false},
        {u"0"_s, u"\u2014"_s, u"\u2014"_s, u"Not started"_s, false, false},
    };
    // Stops on a wrong count, because the loop below indexes both lists up to 3.
    ASSERT_EQ(lines.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(lines.at(i).name.toStdString());
        EXPECT_EQ(lines.at(i).metres, expected[i].metres);
        EXPECT_EQ(lines.at(i).pace, expected[i].pace);
        EXPECT_EQ(lines.at(i).rate, expected[i].rate);
        EXPECT_EQ(lines.at(i).result, expected[i].result);
        EXPECT_EQ(lines.at(i).finished, expected[i].finished);
        EXPECT_EQ(lines.at(i).leads, expected[i].leads);
        EXPECT_TRUE(lines.at(i).strokeMatch.isEmpty()) << "no stroke-seat game, no match text";
    }
}

TEST(ResultBoardCells, StrokeSeatGamesShowTheMatch)
{
    ResultRow stroke = rower(u"Stroke"_s, 2000, 400);
    stroke.isStrokeSeat = true;
    ResultRow follower = rower(u"Follower"_s, 2000, 401, u"Blue"_s);
    // The score is in tenths of a percent: 875 shows as 87.5%.
    follower.consistency = ConsistencyScore{875, 10};
    ResultRow loose = rower(u"Loose"_s, 2000, 402, u"Blue"_s);
    SessionResult result = distancePiece({stroke, follower, loose});
    // The match texts appear because of this mode; without it the column stays empty even for rows
    // that carry a score.
    result.workout.specialMode = SpecialMode::strokeSeat;
    const auto lines = ResultBoard::lines(result, english().locale);
    // The stroke seat is named instead of scored, and a follower without a score gets a dash.
    EXPECT_EQ(column(lines, &BoardLine::strokeMatch), (QStringList{u"Stroke seat"_s, u"87.5% match"_s, u"— match"_s}));
    EXPECT_EQ(column(lines, &BoardLine::teamName), (QStringList{QString(), u"Blue"_s, u"Blue"_s}));
    const auto teams = ResultBoard::teams(result, english().locale);
    // The stroke belongs to no team, so Blue is the only one listed.
    ASSERT_EQ(teams.size(), 1);
    // Loose has no score and is left out of the team's figure; counted as 0 it would have pulled
    // an average down to 43.75%.
    EXPECT_EQ(teams.at(0).strokeMatch, u"87.5% match"_s);
}

TEST(ResultBoardTeams, RankAndScoreByTheWorkoutsScoring)
{
    struct Case
    {
        const char *name;
        // Empty stands for no scoring chosen, which reads Team total in the heading.
        std::optional<TeamScoring> scoring;
        SessionResult result;
        QStringList order;
        QStringList scores;
        QString heading;
    };
    // Alpha has one finisher and one rower 100 m short, while both of Bravo's finish. That
    // difference decides whether a team can be given a time.
    const auto mixed = [] {
        return QList<ResultRow>{rower(u"a1"_s, 2000, 400, u"Alpha"_s), rower(u"a2"_s, 1900, std::nullopt, u"Alpha"_s),
                                rower(u"b1"_s, 2000, 410, u"Bravo"_s), rower(u"b2"_s, 2000, 420, u"Bravo"_s)};
    };
    // Teams with a time rank ahead of teams with metres. Bravo averages (410 + 420) / 2 = 415
    // seconds, or 6:55, while Alpha's unfinished member turns its average into (2,000 + 1,900) / 2
    // = 1,950 m. A rower who never started counts as 0 m, so 2,000 m becomes 1,000 m. Ties go by
    // code point: capitals precede small letters, and U+FF21 precedes U+1F6A3, which a comparison
    // of UTF-16 units would reverse because the emoji's first surrogate is lower.
    const Case cases[] = {
        {"fastest: one member's time stands", TeamScoring::best, distancePiece(mixed()), {u"Alpha"_s, u"Bravo"_s},
         {u"6:40"_s, u"6:50"_s}, u"Teams · Fastest"_s},
        {"slowest: a member short of the distance gives metres", TeamScoring::slowest, distancePiece(mixed()),
         {u"Bravo"_s, u"Alpha"_s}, {u"7:00"_s, u"1,900 m"_s}, u"Teams · Slowest"_s},
        {"average: likewise", TeamScoring::average, distancePiece(mixed()), {u"Bravo"_s, u"Alpha"_s},
         {u"6:55"_s, u"1,950 m"_s}, u"Teams · Average"_s},
        {"team total of a time piece: the sum", std::nullopt,
         timePiece({rower(u"x"_s, 6000, 600, u"X"_s), rower(u"y"_s, 6345, 600, u"X"_s), rower(u"z"_s, 12000, 600, u"Y"_s)}),
         {u"X"_s, u"Y"_s}, {u"12,345 m"_s, u"12,000 m"_s}, u"Teams · Team total"_s},
        {"equal ranks by name, upper case first", TeamScoring::best,
         distancePiece({rower(u"1"_s, 1000, std::nullopt, u"alpha"_s), rower(u"2"_s, 1000, std::nullopt, u"Zulu"_s),
                        rower(u"3"_s, 1000, std::nullopt, u"Bravo"_s)}),
         {u"Bravo"_s, u"Zulu"_s, u"alpha"_s}, {u"1,000 m"_s, u"1,000 m"_s, u"1,000 m"_s}, u"Teams · Fastest"_s},
        {"equal ranks by code point: an emoji after a full-width letter", TeamScoring::best,
         distancePiece({rower(u"1"_s, 1000, std::nullopt, u"\U0001F6A3 Crew"_s),
                        rower(u"2"_s, 1000, std::nullopt, u"\uFF21 Crew"_s)}),
         {u"\uFF21 Crew"_s, u"\U0001F6A3 Crew"_s}, {u"1,000 m"_s, u"1,000 m"_s}, u"Teams · Fastest"_s},
        {"rowers who did not row still count", TeamScoring::average,
         distancePiece({rower(u"1"_s, 2000, 400, u"A"_s), didNotRow(u"2"_s, u"Not started"_s, u"A"_s)}), {u"A"_s},
         {u"1,000 m"_s}, u"Teams · Average"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Copied because the table is constant and the scoring has to be set on the workout.
        SessionResult result = c.result;
        result.workout.teamScoring = c.scoring;
        const auto teams = ResultBoard::teams(result, english().locale);
        QStringList order, scores;
        for (const auto &team : teams) {
            // A team's id is its name as given in the rows, so it can be compared with the
            // expected names.
            order.append(team.id);
            scores.append(team.score);
        }
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(scores, c.scores);
        EXPECT_EQ(ResultBoard::teamsHeading(result), c.heading);
    }
}

TEST(ResultViewModel, ShowsTheHeaderAndListsWithoutTeamsWhenNoneRowed)
{
    ResultViewModel board;
    // Both testers abort on a broken model contract. They are declared after the board, so they
    // are destroyed before the models they watch.
    QAbstractItemModelTester lines(board.lines(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester teams(board.teams(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    board.setTextStyle(english());

    SessionResult result = distancePiece({rower(u"A"_s, 2000, 400), paceBoat(u"Pace"_s, 2000, 410),
                                          didNotRow(u"N"_s, u"Not started"_s)});
    board.showResult(result);
    EXPECT_EQ(board.title(), u"2,000 m race"_s);
    // The boat count takes in the pace boat and the rower who did not start.
    EXPECT_EQ(board.summary(), u"3 boats · Jan 31, 2025 7:06 AM"_s);
    EXPECT_TRUE(board.certification().isEmpty());
    EXPECT_FALSE(board.showsTeams());
    EXPECT_EQ(board.lines()->count(), 3);

    // The spies attach after the first result, so the reset or changes from filling the board are
    // not counted.
    QSignalSpy changed(board.lines(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(board.lines(), &QAbstractItemModel::modelReset);
    result.certifiedAt = 760'000'600;
    board.showResult(result);
    EXPECT_EQ(board.certification(), u"Certified · Jan 31, 2025 7:16 AM"_s);
    // Certifying changes only the header. The rows are neither reset nor rewritten, so a view on
    // the list is left undisturbed.
    EXPECT_EQ(reset.count(), 0) << "the same result certified is no new board";
    // Showing an identical result must also leave the rows alone; the count below covers both
    // repeat calls.
    board.showResult(result);
    EXPECT_EQ(changed.count(), 0);
}

// The header's dates are the abbreviated date and the short time, hours and minutes, whatever
// the locale's own short time holds: the C locale's keeps the seconds.
TEST(ResultViewModel, HeaderDatesShowHoursAndMinutesWithoutSeconds)
{
    struct Case
    {
        const char *name;
        QLocale locale;
        QString summary;
        QString certification;
    };
    // The expected texts keep each locale's own order, clock and separator: AM in the United
    // States, a 24-hour clock in the United Kingdom, 7.06 in Finland. One fixed pattern for all
    // locales would fail here.
    const Case cases[] = {
        {"English (United States)", QLocale(QLocale::English, QLocale::UnitedStates),
         u"1 boats · Jan 31, 2025 7:06 AM"_s, u"Certified · Jan 31, 2025 7:16 AM"_s},
        {"English (United Kingdom)", QLocale(QLocale::English, QLocale::UnitedKingdom),
         u"1 boats · 31 Jan 2025 07:06"_s, u"Certified · 31 Jan 2025 07:16"_s},
        {"the C locale, whose short time has seconds", QLocale::c(), u"1 boats · 31 Jan 2025 07:06"_s,
         u"Certified · 31 Jan 2025 07:16"_s},
        {"Finnish, which writes hours and minutes with a full stop", QLocale(QLocale::Finnish, QLocale::Finland),
         u"1 boats · 31. tammik. 2025 7.06"_s, u"Certified · 31. tammik. 2025 7.16"_s},
    };
    SessionResult result = distancePiece({rower(u"A"_s, 2000, 400)});
    result.date += 5; // seconds past the minute stay unseen
    // 600 seconds later moves the minute from 06 to 16 and carries the extra seconds along, so
    // both header texts are tested for hiding them.
    result.certifiedAt = result.date + 600;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new board for each locale, so no text formatted for the previous one can remain.
        ResultViewModel board;
        board.setTextStyle(TextStyle{c.locale, QTimeZone::utc()});
        board.showResult(result);
        EXPECT_EQ(board.summary(), c.summary);
        EXPECT_EQ(board.certification(), c.certification);
    }
}
