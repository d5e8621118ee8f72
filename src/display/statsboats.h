#pragma once

// The boats of the race statistics board, the course board and the lane places: the course
// boats with every crew's members replaced by one boat for the crew, in standing order; and the
// board's paging.

#include "display/courseboats.h"

#include <QHash>
#include <QList>
#include <QString>

// A crew's boat: its split, rate and freshness from its members' course boats (`courseBoats` by
// id), its rank the crew's own (teamRank: its scoring over its scored members), as its row has.
[[nodiscard]] ZoomBoat teamBoat(const RaceView &v, const Crew &crew, const QHash<QString, const ZoomBoat *> &courseBoats);

// "rowers": the course boats in course order. Otherwise crews as team boats, single ergs and
// pace boats. Either way in the one standing the lane list orders by (standsAhead), whatever the
// order of `courseBoats`, so a row's place is its boat's index here. Scratched entries are left out.
[[nodiscard]] QList<ZoomBoat> statsBoats(const RaceView &v, const QList<ZoomBoat> &courseBoats);
// The same boats, worked out from the view alone.
[[nodiscard]] QList<ZoomBoat> statsBoats(const RaceView &v);

// The board's pages of four cards.
struct StatsPaging
{
    int pageCount = 1;
    int page = 0; // the page on show: the stored one, or the last when fewer remain
};
[[nodiscard]] StatsPaging statsPaging(int boatCount, int storedPage);
inline constexpr int kCardsPerPage = 4;

// The height of the board: the stored height, capped at the larger of 230 and 0.6 of the column.
[[nodiscard]] double statsBoardHeight(double storedHeight, double columnHeight);
// A resize drag: the height at its start minus the drag's vertical translation, within 230…420.
[[nodiscard]] double resizedStatsHeight(double startHeight, double translationY);

// The paging dot texts of page `page` (from 0) among `boatCount` boats.
[[nodiscard]] QString pageDotAccessibleName(int page, int boatCount); // "Stats entries 1 to 4"
[[nodiscard]] QString pageDotHelp(int page, int boatCount);           // "Show entries 1–4"
