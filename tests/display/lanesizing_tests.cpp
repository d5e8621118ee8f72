/*
 * Checks the lane list's size calculations against tables of expected results. laneSizing first
 * settles how many rows the board is sized for; the row share then follows from that target and
 * the board height, and the row height, fonts and boat heights from the share. The name column and
 * the lane bar have functions of their own, tested for their limits.
 */
#include "display/lanesizing.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(LaneSizing, RowsTheBoardIsSizedFor)
{
    struct Case { const char *name; int perPage; int rows; int target; double spacing; };
    // Zero per page means automatic, at most 8. The target is the smaller of page size and row
    // count, but at least 1. Spacing follows the target, not the row count: 64 rows at one per
    // page keep 6.
    const Case cases[] = {
        {"automatic with 3 rows", 0, 3, 3, 6},
        {"automatic with 12 rows: 8", 0, 12, 8, 6},
        {"30 per page with 20 rows", 30, 20, 20, 2},
        {"no rows: still one", 0, 0, 1, 6},
        {"15 rows", 30, 15, 15, 6},
        {"16 rows switch the spacing", 30, 16, 16, 2},
        {"one row", 1, 64, 1, 6},
        {"64 rows, 30 per page", 30, 64, 30, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const LaneSizing s = laneSizing(c.perPage, c.rows, 500);
        EXPECT_EQ(s.visibleRowTarget, c.target);
        EXPECT_EQ(s.spacing, c.spacing);
    }
}

TEST(LaneSizing, SizesFollowTheRowShare)
{
    struct Case { double board; int rows; double share; double height; double font; double lane; double boat; double compactBoat; };
    const Case cases[] = {
        {500, 8, 55.75, 56, 20.72, 22.4, 20.16, 18},    // just under 56: the fixed sizes
        {300, 8, 30.75, 56, 20.72, 22.4, 20.16, 18},
        {900, 8, 105.75, 105.75, 28, 26, 24, 18},       // capped
        {518, 8, 58, 58, 21.46, 23.2, 20.88, 18},       // following the share
        {2000, 8, 243.25, 243.25, 28, 26, 24, 18},
        {2000, 1, 1988, 1988, 28, 26, 24, 18},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.board << " pt, " << c.rows << " rows");
        // With 64 rows in the list, the page size alone sets the target. The share is the board
        // less 12 pt and the 6 pt gaps, divided by the rows: (518 - 12 - 7 × 6) / 8 = 58.
        const LaneSizing s = laneSizing(c.rows, 64, c.board);
        EXPECT_DOUBLE_EQ(s.rowShare, c.share);
        EXPECT_DOUBLE_EQ(s.rowHeight, c.height);
        EXPECT_NEAR(s.rowFont, c.font, 1e-9);
        EXPECT_NEAR(s.laneHeight, c.lane, 1e-9);
        EXPECT_NEAR(s.boatHeight, c.boat, 1e-9);
        EXPECT_NEAR(s.compactBoatHeight, c.compactBoat, 1e-9);
        EXPECT_EQ(s.fullness, 0) << "no lane reaches a boat lower than 18 pt";
        EXPECT_EQ(s.compactFullness, 0);
    }
    const LaneSizing big = laneSizing(8, 8, 900);
    EXPECT_EQ(big.statusFont, 15);
    EXPECT_EQ(big.placeWidth, 70);
    EXPECT_EQ(big.boatWidth, 64);
    EXPECT_EQ(big.compactBoatWidth, 48);
    EXPECT_EQ(big.descriptionHeight, 30);
    EXPECT_EQ(big.handlePadding, 12);
    const LaneSizing small = laneSizing(8, 8, 500);
    EXPECT_EQ(small.descriptionHeight, 16);
    EXPECT_EQ(small.handlePadding, 8.4);
    EXPECT_NEAR(small.statusFont, 12.432, 1e-9);
}

TEST(LaneSizing, NameColumnAndLaneBar)
{
    EXPECT_EQ(nameColumnWidth(0), 80);
    EXPECT_EQ(nameColumnWidth(140), 140);
    EXPECT_EQ(nameColumnWidth(500), 360);
    // The bar is 32 pt plus its progress along the width less 144: 32 + 0.5 × (1144 - 144) = 532.
    // Progress above 1 counts as 1, and NaN as 0.
    EXPECT_EQ(laneBarWidth(0.5, 1144), 532);
    EXPECT_EQ(laneBarWidth(1.5, 1144), 1032);
    EXPECT_EQ(laneBarWidth(std::nan(""), 1144), 32);
    EXPECT_EQ(laneBarWidth(0.9, 100), 32) << "a lane narrower than 144 pt has no track";
}
