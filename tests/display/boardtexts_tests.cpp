#include "display/boardboats.h"
#include "display/racecountdownmodel.h"

#include <QLocale>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

ZoomBoat boat(const QString &id, double metres)
{
    ZoomBoat b;
    b.id = id;
    b.name = id;
    b.rank.metres = metres;
    return b;
}

class EnglishLocale : public ::testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // Later tests of the same program read the locale they started with.
    void TearDown() override { QLocale::setDefault(m_before); }

private:
    QLocale m_before;
};

} // namespace

using BoardTexts = EnglishLocale;

TEST_F(BoardTexts, CardFiguresFollowLivenessFinishAndGap)
{
    struct Case
    {
        const char *name;
        ZoomBoat boat;
        double leaderMetres;
        QString rate, split, metres, behind, status;
    };
    const auto make = [](double metres, double pace, int rate, bool live, const QString &status,
                         std::optional<double> finish = std::nullopt) {
        ZoomBoat b = boat(u"erg:B"_s, metres);
        b.pace = pace;
        b.rate = rate;
        b.live = live;
        b.status = status;
        b.rank.finishSeconds = finish;
        return b;
    };
    const Case cases[] = {
        {"live boat", make(1000, 105.9, 28, true, u"Rowing"_s), 2234.9, u"28"_s, u"1:45"_s, u"1,000"_s, u"1,234"_s,
         u"Rowing"_s},
        {"not live keeps dashes", make(500, 105, 28, false, {}), 500, u"—"_s, u"—"_s, u"500"_s, u"--"_s, u"Live"_s},
        {"live without a rate", make(500, 120, 0, true, {}), 500.5, u"—"_s, u"2:00"_s, u"500"_s, u"--"_s, u"Live"_s},
        {"finished", make(2000, 100, 30, true, u"Rowing"_s, 422.4), 2000, u"30"_s, u"1:40"_s, u"2,000"_s, u"--"_s,
         u"Finished · 7:02"_s},
        {"metres not finite", make(std::numeric_limits<double>::quiet_NaN(), 0, 0, true, {}), 10, u"—"_s, u"—"_s,
         u"0"_s, u"--"_s, u"Live"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<BoardBoat> boats = boardBoats({boat(u"erg:A"_s, c.leaderMetres), c.boat});
        const BoardBoat &b = boats.at(1);
        EXPECT_EQ(b.positionText, u"#2"_s);
        EXPECT_EQ(b.rateText, c.rate);
        EXPECT_EQ(b.splitText, c.split);
        EXPECT_EQ(b.metresText, c.metres);
        EXPECT_EQ(b.behindText, c.behind);
        EXPECT_EQ(b.statusText, c.status);
    }
}

TEST_F(BoardTexts, CourseRowTextsAndLineup)
{
    ZoomBoat crew = boat(u"team:C"_s, 1234.7);
    crew.name = u"Harbor"_s;
    crew.pace = 0;
    crew.rate = 0;
    crew.status = u"3 ergs"_s;
    crew.lineup = {u"Anna Maria Berg"_s, u"Bo"_s};
    const BoardBoat b = boardBoats({crew}).first();
    EXPECT_EQ(b.boardTitle, u"#1 · Harbor"_s);
    EXPECT_EQ(b.boardMetres, u"1,234 m"_s);
    EXPECT_EQ(b.boardSplit, u"— /500 m"_s);
    EXPECT_EQ(b.boardRate, u"— spm"_s);
    EXPECT_EQ(b.boardStatus, u"3 ergs"_s);
    EXPECT_EQ(b.lineupText, u"A. Maria Berg · Bo"_s);
    EXPECT_EQ(boardBoats({boat(u"erg:X"_s, 0)}).first().lineupText, QString()) << "no lineup, no line";
}

TEST_F(BoardTexts, BoatsWorkedOutAfterEarlierOnesReadAsBoatsWorkedOutAfresh)
{
    // The boats of a moment ago: Harbor leads Tide; both have a lineup.
    ZoomBoat harbor = boat(u"team:H"_s, 900);
    harbor.name = u"Harbor"_s;
    harbor.lineup = {u"Anna Maria Berg"_s, u"Bo"_s};
    ZoomBoat tide = boat(u"team:T"_s, 800);
    tide.name = u"Tide"_s;
    tide.lineup = {u"Cy Dahl"_s};
    const QList<BoardBoat> earlier = boardBoats({harbor, tide});

    struct Case
    {
        const char *name;
        QList<ZoomBoat> now;
    };
    const auto renamed = [](ZoomBoat b, const QString &name) {
        b.name = name;
        return b;
    };
    const auto relined = [](ZoomBoat b, const QStringList &lineup) {
        b.lineup = lineup;
        return b;
    };
    const auto ahead = [](ZoomBoat b, double metres) {
        b.rank.metres = metres;
        return b;
    };
    const Case cases[] = {
        {"nothing but the metres moved", {ahead(harbor, 950), ahead(tide, 820)}},
        {"the places swapped", {ahead(tide, 1000), harbor}},
        {"a crew renamed", {renamed(harbor, u"Harbour Four"_s), tide}},
        {"a rower swapped into a lineup", {relined(harbor, {u"Anna Maria Berg"_s, u"Eli Fox"_s}), tide}},
        {"a lineup emptied", {relined(harbor, {}), tide}},
        {"a new boat in an old boat's place", {harbor, renamed(boat(u"team:N"_s, 700), u"Nix"_s)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<BoardBoat> fresh = boardBoats(c.now);
        const QList<BoardBoat> after = boardBoats(c.now, &earlier);
        ASSERT_EQ(after.size(), fresh.size());
        for (qsizetype i = 0; i < fresh.size(); ++i) {
            SCOPED_TRACE(fresh.at(i).id.toStdString());
            EXPECT_EQ(after.at(i).boardTitle, fresh.at(i).boardTitle);
            EXPECT_EQ(after.at(i).lineupText, fresh.at(i).lineupText);
            EXPECT_EQ(after.at(i), fresh.at(i));
        }
    }
}

TEST_F(BoardTexts, CourseBoardShowsTheClampedCountOnItsWindow)
{
    QList<ZoomBoat> field;
    for (int i = 0; i < 12; ++i)
        field.append(boat(u"erg:%1"_s.arg(i, 2, 10, QLatin1Char('0')), 1000 - 10 * i));
    const QList<BoardBoat> standings = boardBoats(field);

    struct Case
    {
        const char *name;
        int stored;
        qsizetype shown;
    };
    for (const Case &c : {Case{"zero gives one", 0, 1}, Case{"three", 3, 3}, Case{"25 gives ten", 25, 10}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(courseBoard(standings, c.stored, std::nullopt).boats.size(), c.shown);
    }

    const CourseBoard board = courseBoard(standings, 3, 2000.0);
    ASSERT_FALSE(board.ticks.isEmpty());
    EXPECT_DOUBLE_EQ(board.ticks.first().fraction, 0);
    EXPECT_DOUBLE_EQ(board.ticks.last().fraction, 1);
    EXPECT_TRUE(board.ticks.last().label.endsWith(u" m"_s));
    EXPECT_GT(board.boats.at(0).courseFraction, board.boats.at(2).courseFraction) << "the leader lies ahead";
    EXPECT_FALSE(board.finishFraction) << "a distant finish is not drawn";
    EXPECT_TRUE(board.scaleAccessibleName.startsWith(u"Distance scale "_s));
    EXPECT_TRUE(board.scaleAccessibleName.endsWith(u" metres"_s));

    const CourseBoard near = courseBoard(boardBoats({boat(u"erg:A"_s, 1990)}), 3, 2000.0);
    ASSERT_TRUE(near.finishFraction);
    EXPECT_GE(*near.finishFraction, near.boats.first().courseFraction);
}

// A course board shows only rows that lie wholly on it: under the 56 pt scale and its 10 pt gap,
// rows of at least 85 pt, 10 apart. The rows then share the height: (H − 76) / n − 10, at least 85.
TEST(CourseRows, AsManyAsFitWhollyAndTheirSizes)
{
    struct Case
    {
        const char *name;
        double height;
        int fit;
        int shown; // of three asked for
        double rowHeight;
        double font;
    };
    const Case cases[] = {
        {"not laid out yet: as many as asked", 0, std::numeric_limits<int>::max(), 3, 85, 20},
        {"too short for one: one, the least", 100, 1, 1, 85, 20},
        {"one row just fits", 151, 1, 1, 85, 20},
        {"two rows just fit", 246, 2, 2, 85, 20},
        {"a pixel short of three", 340, 2, 2, 122, 28.06},
        {"three rows just fit", 341, 3, 3, 85, 20},
        {"room for more than asked", 900, 8, 3, 264.66666666666669, 48},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(courseRowsThatFit(c.height), c.fit);
        const int shown = std::min(3, courseRowsThatFit(c.height));
        EXPECT_EQ(shown, c.shown);
        const CourseRowSizing sizing = courseRowSizing(c.height, shown);
        EXPECT_NEAR(sizing.rowHeight, c.rowHeight, 1e-9);
        EXPECT_NEAR(sizing.fontSize, c.font, 1e-9);
        if (c.height > 0 && shown > 1) {
            EXPECT_LE(66 + shown * sizing.rowHeight + (shown - 1) * 10, c.height + 1e-9) << "every row on the board";
        }
    }
}

TEST(RaceCountdownModel, TextsForTheCountAndTheGun)
{
    struct Case
    {
        const char *name;
        int number;
        bool go;
        QString heading, count, accessible;
        bool cancel;
    };
    const Case cases[] = {
        {"three", 3, false, u"GET READY"_s, u"3"_s, u"Starting in 3"_s, true},
        {"zero still reads one", 0, false, u"GET READY"_s, u"1"_s, u"Starting in 0"_s, true},
        {"the gun", 0, true, QString(), u"ROW!"_s, u"Row!"_s, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RaceCountdownModel model;
        model.setNumber(c.number);
        model.setGo(c.go);
        EXPECT_EQ(model.heading(), c.heading);
        EXPECT_EQ(model.countText(), c.count);
        EXPECT_EQ(model.accessibleName(), c.accessible);
        EXPECT_EQ(model.cancelShown(), c.cancel);
    }

    RaceCountdownModel model;
    QSignalSpy changed(&model, &RaceCountdownModel::countChanged);
    model.setNumber(2);
    model.setNumber(2);
    EXPECT_EQ(changed.count(), 1) << "an equal count emits nothing";
}
