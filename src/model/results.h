#pragma once

#include "model/replaypoint.h"
#include "model/replaytrace.h"
#include "model/workout.h"
#include "platform/json.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// How closely a rower held the stroke seat's rate, weighted by time.
struct ConsistencyScore
{
    double weightedTotal = 0; // sum of match percentages × seconds
    double seconds = 0;       // seconds counted

    // Counts `duration` seconds at `rate` against `target` (strokes per minute). Ignored unless
    // rate ≥ 0, target > 0 and the duration is finite and positive. A rate of 0 or of twice the
    // target or more matches 0 % but its seconds still count.
    void record(int rate, int target, double duration);

    [[nodiscard]] std::optional<double> percent() const; // absent before any second counted
    [[nodiscard]] static std::optional<double> average(const QList<double> &percentages);

    void toJson(json::Writer &w) const;
    static ConsistencyScore fromJson(const json::Value &v);
    friend bool operator==(const ConsistencyScore &, const ConsistencyScore &) = default;
};

// "92.5% match", or "— match" with no percentage.
[[nodiscard]] QString consistencyText(std::optional<double> percent);

// One erg, pace boat or team of a finished piece.
struct ResultRow
{
    QUuid id{};
    QString name{};                             // the participant's shown name
    std::optional<QString> teamName{};          // the team of an erg row
    double metres = 0;
    double seconds = 0;
    std::optional<double> finishSeconds{};      // absent: did not finish
    double averageRate = 0;                     // strokes per minute
    std::optional<ReplayTrace> trace{};         // in time order
    std::optional<QString> status{};            // a row that did not row: "Scratched", "Not started"
    std::optional<ConsistencyScore> consistency{};
    std::optional<bool> isStrokeSeat{};         // only true counts

    // Seconds per 500 m; 0 for a row without metres.
    [[nodiscard]] double pace() const;

    void toJson(json::Writer &w) const;
    static ResultRow fromJson(const json::Value &v);
    friend bool operator==(const ResultRow &, const ResultRow &) = default;
};

// `row` as a result may hold it: a number that cannot be written would fail every later save
// of the history. A metre count, time or rate that is not finite becomes 0, such a finish time
// none (the row did not finish), and a consistency score holding one counts nothing. (A trace
// never holds one: packing leaves such a point out.)
[[nodiscard]] ResultRow withFiniteNumbers(ResultRow row);

// One finished piece, as the history keeps it.
struct SessionResult
{
    QUuid id = QUuid::createUuid();
    double date = 0;                             // seconds since 1 January 2001 UTC, from the maker's clock
    Workout workout{};                           // the piece as it was rowed
    bool isDemo = false;
    QList<ResultRow> rows{};                     // one per erg, pace boat and team
    std::optional<double> certifiedAt{};         // when the live service certified it, seconds since 2001
    std::optional<QString> liveEventId{};
    std::optional<QString> liveServer{};

    void toJson(json::Writer &w) const;
    static SessionResult fromJson(const json::Value &v);
    friend bool operator==(const SessionResult &, const SessionResult &) = default;
};

// The ordering key of a boat or team on the screens. A team's comes from its members through
// its scoring: metres = score(scoring, members' metres), finishSeconds = finishScore(...).
struct PerformanceRank
{
    double metres = 0;
    std::optional<double> finishSeconds{};

    // Finished before unfinished; then the smaller finish time, equal times going to more
    // metres; unfinished ones by metres. Equal ranks lead neither way; NaN times never lead.
    [[nodiscard]] bool leads(const PerformanceRank &other) const;
    friend bool operator==(const PerformanceRank &, const PerformanceRank &) = default;
};

// A team's metres from its members': the largest (best), smallest (slowest), mean (average) or
// sum (cumulative); 0 for no members.
[[nodiscard]] double score(TeamScoring scoring, const QList<double> &metres);

// A team's finish time from its members': best the smallest of those who finished; slowest the
// largest and average the mean, each only when everyone finished; cumulative never has one.
[[nodiscard]] std::optional<double> finishScore(TeamScoring scoring, const QList<std::optional<double>> &finishTimes);
