/*
 * Turns the board's height and row count into the measures of a lane row. The rows share the
 * height left after the spacing, and text, lane and boat sizes scale with that share within
 * limits. Below a share of 56 they stop shrinking, so the rows together outgrow the board.
 */
#include "display/lanesizing.h"

#include <algorithm>
#include <cmath>

LaneSizing laneSizing(int rowsPerPage, int rowCount, double boardHeight)
{
    LaneSizing s;
    const int wanted = rowsPerPage == 0 ? 8 : rowsPerPage;
    // The lower bound wins: with no rows the board is still sized for one.
    s.visibleRowTarget = std::max(std::min(wanted, rowCount), 1);
    const int rows = s.visibleRowTarget;
    s.spacing = rows < 16 ? 6 : 2;
    // Eight rows on 600 points get (600 − 9 × 6) / 8 = 68.25 each; twenty get (600 − 21 × 2) / 20
    // = 27.9 and do not fit.
    const double per = (boardHeight - (rows + 1) * s.spacing) / rows;
    const bool fits = per >= 56;
    s.rowShare = per;
    s.rowHeight = std::max(per, 56.0);
    // The fixed values for rows that do not fit are the same factors taken at 56: 0.37 × 56 =
    // 20.72.
    s.rowFont = std::min(fits ? std::max(0.37 * per, 10.0) : 20.72, 28.0);
    s.statusFont = std::clamp(0.6 * s.rowFont, 9.0, 15.0);
    s.crewButtonFont = std::max(0.7 * s.rowFont, 10.0);
    s.placeFont = std::max(s.rowFont, 16.0);
    s.placeWidth = std::max(2.5 * s.rowFont, 48.0);
    s.distanceFont = std::max(s.rowFont, 18.0);
    s.laneHeight = fits ? std::min(0.4 * per, 26.0) : 22.4;
    const double b = fits ? 0.36 * per : 20.16;
    s.boatHeight = std::min(b, 24.0);
    s.compactBoatHeight = std::min(b, 18.0);
    s.boatWidth = std::clamp(3 * s.boatHeight, 18.0, 64.0);
    s.compactBoatWidth = std::clamp(3 * s.compactBoatHeight, 14.0, 48.0);
    s.fullness = std::clamp((18 - s.boatHeight) / 10, 0.0, 1.0);
    s.compactFullness = std::clamp((18 - s.compactBoatHeight) / 10, 0.0, 1.0);
    s.flagCell = std::clamp(0.25 * s.laneHeight, 2.0, 5.0);
    s.descriptionHeight = std::min(fits ? std::max(per - 54, 16.0) : 16.0, 30.0);
    s.handlePadding = fits ? std::min(0.15 * per, 12.0) : 8.4;
    return s;
}

double nameColumnWidth(double widestName)
{
    return std::min(std::max(widestName, 80.0), 360.0);
}

double laneBarWidth(double progress, double laneWidth)
{
    // std::clamp would let NaN through, so it is caught first. Half way on 544 points gives 0.5 ×
    // 400 + 32 = 232.
    const double p = std::isnan(progress) ? 0 : std::clamp(progress, 0.0, 1.0);
    return p * std::max(laneWidth - 144, 0.0) + 32;
}
