#pragma once

// The histories the benchmarks open and save, as a club's state file holds them: pieces of a
// room of rowers, each traced once a second the way the session clock takes it (a tick now and
// then a tenth late, the distance surging with each stroke), newest first.
//
// The sizes the benchmarks name:
// - a typical season: 20 results of 8 rowers in 7-minute pieces;
// - the 24-row case: 100 results of 24 rowers in 7-minute pieces;
// - the worst case: 100 results of 60 rowers in 20-minute pieces, the history a 60-erg room
//   reaches (the history keeps at most 100 results).

#include "model/savedstate.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <cmath>

namespace clubhistory {

struct Size
{
    int results;
    int rowers;
    int points; // a point a second
};

inline constexpr Size kTypicalSeason{20, 8, 420};
inline constexpr Size kTwentyFourRows{100, 24, 420};
inline constexpr Size kWorstCase{100, 60, 1200};

inline QUuid idFor(int n)
{
    return QUuid(uint(0xc1ab0000u + uint(n)), 0x1234, 0x4abc, 0x8a, 0xbc, 0xde, 0xf0, 0x12, 0x34, 0x56, 0x78);
}

// One rower's trace: elapsed time summed from 0.1 s ticks, metres from the monitors' readings.
inline QList<ReplayPoint> rowedTrace(int points, double pace, int seed)
{
    QList<ReplayPoint> trace;
    trace.reserve(points);
    double elapsed = 0;
    double metres = 0;
    const double speed = 500.0 / pace;
    for (int i = 0; i < points; ++i) {
        trace.append({elapsed, metres});
        for (int tick = 0; tick < ((i + seed) % 9 == 4 ? 11 : 10); ++tick)
            elapsed += 0.1;
        metres += speed * (1.0 + 0.18 * std::sin((i + seed) * 2.7)) + 0.001 * ((i * 7 + seed) % 13);
    }
    return trace;
}

inline SavedState history(Size size)
{
    SavedState state;
    state.sessionKind = SessionKind::localEvent;
    const int crews = (size.rowers + 5) / 6;
    for (int c = 0; c < crews; ++c)
        state.teams.append(Crew{.id = idFor(900 + c), .name = QStringLiteral("Crew %1").arg(c + 1), .color = c});
    for (int i = 0; i < size.rowers; ++i) {
        Erg erg;
        erg.id = idFor(i);
        erg.name = QStringLiteral("PM5 43%1").arg(1000000 + i);
        erg.nickname = QStringLiteral("Rower %1").arg(i + 1);
        erg.teamId = idFor(900 + i % crews);
        state.ergs.append(erg);
    }
    for (int r = 0; r < size.results; ++r) {
        SessionResult result{.id = idFor(10'000 + r), .date = 786'000'000.0 - r * 86'400.25,
                             .workout = Workout{.name = QStringLiteral("Piece %1").arg(size.results - r),
                                                .unit = WorkUnit::seconds, .amount = size.points}};
        for (int i = 0; i < size.rowers; ++i) {
            const double pace = 100 + (i % 20) * 1.5 + r * 0.01; // seconds per 500 m
            const QList<ReplayPoint> trace = rowedTrace(size.points, pace, i + r);
            const ReplayPoint &last = trace.constLast();
            // Field by field: GCC 12 takes an aggregate this large for one read uninitialised.
            ResultRow row;
            row.id = idFor(i);
            row.name = QStringLiteral("Rower %1").arg(i + 1);
            row.teamName = QStringLiteral("Crew %1").arg(i % crews + 1);
            row.metres = last.metres;
            row.seconds = last.seconds;
            row.finishSeconds = last.seconds;
            row.averageRate = 26.0 + i % 8;
            row.trace = ReplayTrace(trace);
            row.consistency = ConsistencyScore{.weightedTotal = 88.5 * last.seconds, .seconds = last.seconds};
            result.rows.append(std::move(row));
        }
        state.history.append(std::move(result));
    }
    return state;
}

} // namespace clubhistory
