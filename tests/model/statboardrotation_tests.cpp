/*
 * Drives StatBoardRotation with made-up clock times and checks which id is selected and when that
 * last changed. Each update starts from the selection and change time left by the one before, so
 * the order of calls matters.
 */
#include "model/statboardrotation.h"

#include "printers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

TEST(StatBoardRotation, StartsWithNothingSelectedInTheDistantPast)
{
    const StatBoardRotation r;
    EXPECT_EQ(r.selected, std::nullopt);
    EXPECT_EQ(r.changedAt(), StatBoardRotation::kDistantPast);
    EXPECT_EQ(StatBoardRotation(u"x"_s).changedAt(), StatBoardRotation::kDistantPast);
}

TEST(StatBoardRotation, MovesThroughSortedIdsAfterEachDwell)
{
    const QStringList ids = {u"b"_s, u"a"_s, u"c"_s};
    StatBoardRotation r;
    struct Step { const char *name; QStringList ids; double now; QString expected; double changedAt; };
    // One rotation runs through all rows. With a dwell of 5, 103 - 100 = 3 keeps a, while 105 -
    // 100 = 5 is just enough to move to b.
    const Step steps[] = {
        {"first update picks the first sorted id", ids, 100, u"a"_s, 100},
        {"within the dwell nothing changes", ids, 103, u"a"_s, 100},
        {"after the dwell the next id", ids, 105, u"b"_s, 105},
        {"then the last", ids, 110, u"c"_s, 110},
        {"wraps round to the first", ids, 115, u"a"_s, 115},
        {"selected id gone: first id at once", {u"c"_s, u"b"_s}, 116, u"b"_s, 116},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        r.update(s.ids, s.now, 5);
        EXPECT_EQ(r.selected, s.expected);
        EXPECT_EQ(r.changedAt(), s.changedAt);
    }
}

TEST(StatBoardRotation, NoIdsClearsTheSelection)
{
    StatBoardRotation r(u"a"_s);
    r.update({}, 50, 5);
    EXPECT_EQ(r.selected, std::nullopt);
    EXPECT_EQ(r.changedAt(), 50);
}

TEST(StatBoardRotation, ShortOrNaNDwellCountsAsOneSecond)
{
    for (double dwell : {0.2, 0.0, -3.0, std::nan("")}) {
        SCOPED_TRACE(dwell);
        StatBoardRotation r;
        r.update({u"a"_s, u"b"_s}, 10, dwell);
        // Half a second is more than a dwell of 0.2 but less than the one-second minimum, so a
        // must stay until 11.
        r.update({u"a"_s, u"b"_s}, 10.5, dwell);
        EXPECT_EQ(r.selected, u"a"_s);
        r.update({u"a"_s, u"b"_s}, 11, dwell);
        EXPECT_EQ(r.selected, u"b"_s);
    }
}

TEST(StatBoardRotation, GivenSelectionMovesOnAtTheFirstUpdate)
{
    StatBoardRotation r(u"b"_s);
    // The given selection carries the distant-past change time, so its dwell is already over at
    // time 0.
    r.update({u"a"_s, u"b"_s, u"c"_s}, 0, 5);
    EXPECT_EQ(r.selected, u"c"_s);
}
