#pragma once

// The texts of the lane rows' cells: an erg's or crew's signal before a piece, the live figures
// during one, a crew's state, a pace boat's line and the distance cell.

#include "display/raceview.h"

#include <QList>
#include <QString>

// The signal cell of one erg or of a crew's members: which are connected and receiving metres.
struct ErgSignal
{
    QString text{};            // "Erg: 1,234 m", "2/3 ergs receiving · 2,400 m", "Waiting for metre data"…
    bool receiving = false;  // green, with "warm-up" beside the text; else orange and secondary
    QString accessibleName{};  // the text and the session's ". Warm-up only; race distance remains zero."
    friend bool operator==(const ErgSignal &, const ErgSignal &) = default;
};
[[nodiscard]] ErgSignal ergSignal(const RaceView &v, const QList<Erg> &ergs);

// "1:45 /500 m   ·   28 spm"; "—" for a pace or rate that is not above 0.
[[nodiscard]] QString liveFigures(double pace, int strokeRate);

// "1:45 /500 m   ·   Target   ·   22 spm", "Replay" for a recording, "Rate not set" without a rate.
[[nodiscard]] QString paceBoatFigures(const PaceErg &boat);

// One word for a crew's scored members: "Assign erg", "Starting in 3", "Finished" (every one
// finished, from the gun to the results), "Offline", "Rowing", "Resting" or "Ready".
[[nodiscard]] QString teamState(const RaceView &v, const QList<Erg> &scored);

// The crew's score label: its finish time as "7:02 finish", else the scoring's title.
[[nodiscard]] QString teamScoreLabel(const std::optional<double> &finishSeconds, TeamScoring scoring);

// A whole number of metres, the fraction dropped, with the locale's digit grouping; a value that
// is not finite reads 0.
[[nodiscard]] QString groupedWhole(double value);

// The distance cell: "1,234 m", and in a distance piece "766 m left" (never below 0).
[[nodiscard]] QString distanceText(double metres);
[[nodiscard]] QString distanceLeftText(const RaceView &v, double metres); // empty in a time piece
