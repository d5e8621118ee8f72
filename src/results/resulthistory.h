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

// The number of rows, " ergs · ", their metres summed and then cut to whole metres, " m". Every
// row counts, pace boats and rows with a status among them, so the line agrees with the board.
[[nodiscard]] QString summary(const SessionResult &result, const QLocale &locale);

// The history in its stored order, newest first; nothing is sorted or left out.
[[nodiscard]] QList<HistoryLine> lines(const QList<SessionResult> &history, const TextStyle &style);

} // namespace ResultHistory
