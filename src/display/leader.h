#pragma once

// Progress along the piece (0…1 of the total goal) of lanes, crews and pace boats, and the
// leading boat's progress and colour that the shared ruler and the lane list's leader line show.

#include "display/raceview.h"

#include <QColor>
#include <QStringList>

// An erg's lane: its race progress while it takes part in an active piece, the monitor's own
// reading otherwise (paused, results, or not taking part), 0 before any piece.
[[nodiscard]] double laneProgress(const RaceView &v, const Erg &erg);
// An enabled pace boat's share of the piece at the pace clock (a time piece: the clock's share).
[[nodiscard]] double paceProgress(const RaceView &v, const PaceErg &boat);
// A crew's score over its scored members' lane progress (a cumulative score may exceed 1).
[[nodiscard]] double teamProgress(const RaceView &v, const Crew &crew);

// The leading boat and where it stands.
struct Leader
{
    double progress = 0;                // 0…1
    QColor color = DisplayColors::cyan; // the leading row's colour; cyan when no row leads
    friend bool operator==(const Leader &, const Leader &) = default;
};

// The largest progress of the boats the lane list can show (crews by score, expanded members of
// grouped crews, single ergs, enabled pace boats), and the colour of the leading row of
// `topLevelIds` (in display order, the first of equal rows). The two need not be the same boat:
// an erg that rows without a row of its own moves the leader but gives no colour.
[[nodiscard]] Leader leader(const RaceView &v, const QStringList &topLevelIds);
