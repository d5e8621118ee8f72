#pragma once

#include "model/results.h"
#include "results/resulttexts.h"
#include "session/rowlistmodel.h"

#include <QList>
#include <QString>
#include <QUuid>

// One saved result in the history list.
struct HistoryLine
{
    QUuid id;
    QString name;
    QString date;    // numeric date and short time
    QString summary; // "4 ergs · 8,000 m"
    bool certified = false;
    bool demo = false;

    static QList<RowRole<HistoryLine>> roles();
    friend bool operator==(const HistoryLine &, const HistoryLine &) = default;
};

namespace ResultHistory {

// Whether the row is a rower who rowed: not a pace boat and not an erg that never started or
// was scratched. A result stores no pace-boat mark, but the engine gives every erg that rowed
// its stroke-seat flag and pace boats none of an erg's marks (flag, trace, consistency, team).
[[nodiscard]] bool rowed(const ResultRow &row);

// The number of rowers who rowed, " ergs · ", their metres summed and then cut to whole metres,
// " m".
[[nodiscard]] QString summary(const SessionResult &result, const QLocale &locale);

// The history in its stored order, newest first; nothing is sorted or left out.
[[nodiscard]] QList<HistoryLine> lines(const QList<SessionResult> &history, const TextStyle &style);

} // namespace ResultHistory
