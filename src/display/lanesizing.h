#pragma once

// How the lane board is sized: the number of rows it is sized for, and the row height, text
// size, lane and boat sizes that follow from the row's share of the board.

struct LaneSizing
{
    int visibleRowTarget = 1;
    double spacing = 6;          // between rows, and between a crew's rows
    double rowShare = 0;         // (board − (rows + 1) × spacing) / rows
    double rowHeight = 56;       // every row, at least 56
    double rowFont = 20.72;
    double statusFont = 12.432;  // the figures and states beside the name: clamp(0.6 × font, 9, 15)
    double crewButtonFont = 14.504; // the crew button of "rowers": max(0.7 × font, 10)
    double placeFont = 20.72;    // max(font, 16)
    double placeWidth = 51.8;    // max(2.5 × font, 48)
    double distanceFont = 20.72; // max(font, 18)
    double laneHeight = 22.4;
    double boatHeight = 20.16;   // of a full lane
    double compactBoatHeight = 18; // of a member's lane
    double boatWidth = 60.48;
    double compactBoatWidth = 48;
    double fullness = 0;         // of the boat drawing, from its height
    double compactFullness = 0;
    double flagCell = 5;         // the finish flag's squares
    double descriptionHeight = 16; // the description line's most height
    double handlePadding = 8.4;  // the drag handle's vertical padding

    friend bool operator==(const LaneSizing &, const LaneSizing &) = default;
};

// `rowsPerPage` 0 is automatic (8); `rowCount` the rows of the list; `boardHeight` in points.
[[nodiscard]] LaneSizing laneSizing(int rowsPerPage, int rowCount, double boardHeight);

// The shared name column: the widest name, at least 80 and at most 360 points.
[[nodiscard]] double nameColumnWidth(double widestName);

// The part of a lane's track the boat has covered: a progress (NaN counts as 0) on a lane of
// `laneWidth` points gives the bar's width p × T + 32, T = max(width − 144, 0).
[[nodiscard]] double laneBarWidth(double progress, double laneWidth);
