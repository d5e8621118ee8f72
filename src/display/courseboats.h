#pragma once

// The boats of the course: every erg that takes part and every enabled pace boat, leader first,
// with their positions, figures and a status line; and when the course view takes the place of
// the lane list.

#include "display/raceview.h"
#include "model/livestats.h"
#include "model/results.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <algorithm>
#include <optional>
#include <vector>

// One boat of the race display: an erg, a pace boat, or a crew that the statistics board builds.
struct ZoomBoat
{
    QString id{};              // "erg:", "pace:" or "team:" followed by the upper-case UUID
    QString name{};
    QColor color{};
    PerformanceRank rank{};
    double pace = 0;         // seconds per 500 m; 0 when not available
    int rate = 0;            // strokes per minute; 0 when not available
    QString status{};          // may be empty
    BoatLiveStats stats{};
    bool live = false;       // moving on fresh data
    QStringList lineup{};      // crews only
    QString longName{};
    std::optional<QUuid> crewId{}; // an erg boat's crew, any saved one; not shown

    friend bool operator==(const ZoomBoat &, const ZoomBoat &) = default;
};

// The course view replaces the lane list: never for "fit" (and any unknown mode), always for
// "track", and for "dynamic" from 10 s to 40 s of every 40 s cycle.
[[nodiscard]] bool zoomEnabled(const RaceView &v);

// An erg's ordering key: nothing before a piece; its race metres, and its finish time only while
// a distance piece runs and the erg has covered it.
[[nodiscard]] PerformanceRank ergRank(const RaceView &v, const Erg &erg);

// A pace boat's metres at `seconds` of the piece: it follows the piece's repetitions and rests,
// and in a distance piece it stops at the piece's end, however long the clock runs on after it
// (paused, or over the results) and however far a replayed recording goes.
[[nodiscard]] double paceMetresAt(const RaceView &v, const PaceErg &boat, double seconds);
// The same at the pace clock: what its row, its lane, its boat and its rank show.
[[nodiscard]] double paceMetres(const RaceView &v, const PaceErg &boat);

// A pace boat's position at the pace clock, with its finish time in a running distance piece
// that it has covered (the moment found by bisection, at or before the clock).
[[nodiscard]] PerformanceRank paceRank(const RaceView &v, const PaceErg &boat);

// Whether the erg has a boat on the course: it takes part, or is selected between pieces.
[[nodiscard]] bool onCourse(const RaceView &v, const Erg &erg);
// The course boat of an erg or an enabled pace boat.
[[nodiscard]] ZoomBoat ergBoat(const RaceView &v, const Erg &erg);
[[nodiscard]] ZoomBoat paceBoat(const RaceView &v, const PaceErg &pace);

// What a crew's boat averages from an erg's: its split and rate, and whether it moves on fresh
// data (a demo erg unless resting; a monitor connected, fresh and not resting).
struct BoatFigures
{
    double pace = 0;
    int rate = 0;
    bool live = false;
};
[[nodiscard]] BoatFigures ergFigures(const RaceView &v, const Erg &erg);

// Erg boats (taking part, or selected between pieces) then enabled pace boats, sorted leader
// first, equal ranks by id text.
[[nodiscard]] QList<ZoomBoat> zoomBoats(const RaceView &v);

// The one standing of the race display, which orders the lane list by performance, numbers the
// places and orders the statistics and course boards: row a before row b when a's rank leads
// b's, equal ranks by the id's text (so "erg:" before "pace:" before "team:"). Metres that are
// not a number stand behind every number and a finish time that is not a number counts as none,
// so every list sorts alike whatever order it starts from.
[[nodiscard]] bool standsAhead(const PerformanceRank &a, const QString &aId, const PerformanceRank &b,
                               const QString &bId);
// The order of the course: the standing of two boats.
[[nodiscard]] bool boatPrecedes(const ZoomBoat &a, const ZoomBoat &b);
// The boats in the course's order; boats that tie keep their order.
[[nodiscard]] QList<ZoomBoat> sortedBoats(QList<ZoomBoat> boats);

// The boats in the order `precedes(a, b)` gives; boats that tie keep their order. A boat is a
// large value: the sort moves indices, and each boat moves once at the end.
template<class Precedes>
[[nodiscard]] QList<ZoomBoat> sortedBoatsBy(QList<ZoomBoat> boats, Precedes precedes)
{
    std::vector<qsizetype> order(std::size_t(boats.size()));
    for (qsizetype i = 0; i < boats.size(); ++i)
        order[std::size_t(i)] = i;
    std::ranges::stable_sort(order, [&](qsizetype a, qsizetype b) { return precedes(boats.at(a), boats.at(b)); });
    if (std::ranges::is_sorted(order))
        return boats;
    QList<ZoomBoat> sorted;
    sorted.reserve(boats.size());
    for (const qsizetype index : order)
        sorted.append(std::move(boats[index]));
    return sorted;
}

// Seconds a reading stays fresh.
inline constexpr double kFreshSeconds = 3.0;
