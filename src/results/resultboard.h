#pragma once

#include "model/results.h"
#include "results/resulttexts.h"
#include "session/rowlistmodel.h"

#include <QList>
#include <QString>
#include <QUuid>

// One line of a result board's grid, every cell as the board shows it.
struct BoardLine
{
    QUuid id;
    QString place;       // "#3"; "—" for a rower who never started
    bool leads = false;  // the first line, whose place stands out
    QString name;
    QString strokeMatch; // "Stroke seat", "87.5% match", "— match"; empty without a stroke-seat game
    QString teamName;    // empty without a team
    QString metres;
    QString pace;        // per 500 m
    QString rate;
    QString result;      // the status, the finish time or "Partial"
    bool finished = false; // a finish time: the result stands out

    static QList<RowRole<BoardLine>> roles();
    friend bool operator==(const BoardLine &, const BoardLine &) = default;
};

// One team of a board's team ranking; a team is its name.
struct TeamLine
{
    QString id; // the team name
    QString strokeMatch; // empty without a stroke-seat game
    QString score;       // the team's time, or its metres with " m"

    static QList<RowRole<TeamLine>> roles();
    friend bool operator==(const TeamLine &, const TeamLine &) = default;
};

// The rules of the board of one finished piece: placing order, team ranks and the texts.
namespace ResultBoard {

// Rowers who never started last; a time piece by metres alone; a distance piece finishers
// first by time, then the rest by metres. Rows that tie keep their stored order.
[[nodiscard]] QList<ResultRow> ordered(const SessionResult &result);

// The team's rank under the workout's scoring. Only a member who covered the whole distance
// of a distance piece contributes a finish time.
[[nodiscard]] PerformanceRank teamRank(const SessionResult &result, const QString &teamName);

// The distinct team names, the leading rank first, equal ranks by name (by code point).
[[nodiscard]] QList<QString> teamOrder(const SessionResult &result);

[[nodiscard]] QList<BoardLine> lines(const SessionResult &result, const QLocale &locale);
[[nodiscard]] QList<TeamLine> teams(const SessionResult &result, const QLocale &locale);

// "12 boats · Mar 5, 2025 3:04 PM": every row counts, pace boats and rows with a status too.
[[nodiscard]] QString summary(const SessionResult &result, const TextStyle &style);
// "Certified · " and the time; empty when the result is not certified.
[[nodiscard]] QString certification(const SessionResult &result, const TextStyle &style);
// "Teams · Fastest"
[[nodiscard]] QString teamsHeading(const SessionResult &result);

} // namespace ResultBoard
