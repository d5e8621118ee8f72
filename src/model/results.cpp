#include "model/results.h"

#include "platform/json.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;

void ConsistencyScore::record(int rate, int target, double duration)
{
    if (rate < 0 || target <= 0 || !std::isfinite(duration) || duration <= 0)
        return;
    // The difference is whole strokes; only the division is in floating point.
    const std::int64_t difference = std::abs(std::int64_t(rate) - std::int64_t(target));
    const double match = std::max(0.0, 1.0 - double(difference) / double(target));
    weightedTotal += match * 100.0 * duration;
    seconds += duration;
}

std::optional<double> ConsistencyScore::percent() const
{
    if (seconds > 0)
        return weightedTotal / seconds;
    return std::nullopt;
}

std::optional<double> ConsistencyScore::average(const QList<double> &percentages)
{
    if (percentages.isEmpty())
        return std::nullopt;
    double sum = 0;
    for (const double p : percentages)
        sum += p;
    return sum / double(percentages.size());
}

void ConsistencyScore::toJson(json::Writer &w) const
{
    w.beginObject();
    w.field("weightedTotal", weightedTotal);
    w.field("seconds", seconds);
    w.endObject();
}

ConsistencyScore ConsistencyScore::fromJson(const json::Value &v)
{
    const auto o = v.toObject();
    return {.weightedTotal = o.required<double>("weightedTotal"), .seconds = o.required<double>("seconds")};
}

QString consistencyText(std::optional<double> percent)
{
    if (!percent)
        return u"\u2014 match"_s;
    // Always a full stop as decimal mark, whatever the locale.
    return QString::asprintf("%.1f%% match", *percent);
}

double ResultRow::pace() const
{
    if (metres > 0)
        return seconds / metres * 500.0;
    return 0;
}

void ResultRow::toJson(json::Writer &w) const
{
    w.beginObject();
    w.field("id", id);
    w.field("name", name);
    w.field("teamName", teamName);
    w.field("metres", metres);
    w.field("seconds", seconds);
    w.field("finishSeconds", finishSeconds);
    w.field("averageRate", averageRate);
    w.field("packedTrace", trace);
    w.field("status", status);
    w.field("consistency", consistency);
    w.field("isStrokeSeat", isStrokeSeat);
    w.endObject();
}

ResultRow ResultRow::fromJson(const json::Value &v)
{
    const auto o = v.toObject();
    ResultRow r;
    r.id = o.required<QUuid>("id");
    r.name = o.required<QString>("name");
    r.teamName = o.optional<QString>("teamName");
    r.metres = o.required<double>("metres");
    r.seconds = o.required<double>("seconds");
    r.finishSeconds = o.optional<double>("finishSeconds");
    r.averageRate = o.required<double>("averageRate");
    r.trace = o.optional<ReplayTrace>("packedTrace");
    // A file written before traces were packed lists every point; it is packed as it is read.
    if (!r.trace) {
        if (auto points = o.optional<QList<ReplayPoint>>("trace"))
            r.trace = ReplayTrace(*points);
    }
    r.status = o.optional<QString>("status");
    r.consistency = o.optional<ConsistencyScore>("consistency");
    r.isStrokeSeat = o.optional<bool>("isStrokeSeat");
    return r;
}

void SessionResult::toJson(json::Writer &w) const
{
    w.beginObject();
    w.field("id", id);
    w.field("date", date);
    w.field("workout", workout);
    w.field("isDemo", isDemo);
    w.field("rows", rows);
    w.field("certifiedAt", certifiedAt);
    w.field("liveEventID", liveEventId);
    w.field("liveServer", liveServer);
    w.endObject();
}

SessionResult SessionResult::fromJson(const json::Value &v)
{
    const auto o = v.toObject();
    SessionResult r;
    r.id = o.required<QUuid>("id");
    r.date = o.required<double>("date");
    r.workout = o.required<Workout>("workout");
    r.isDemo = o.required<bool>("isDemo");
    r.rows = o.required<QList<ResultRow>>("rows");
    r.certifiedAt = o.optional<double>("certifiedAt");
    r.liveEventId = o.optional<QString>("liveEventID");
    r.liveServer = o.optional<QString>("liveServer");
    return r;
}

bool PerformanceRank::leads(const PerformanceRank &other) const
{
    if (finishSeconds && !other.finishSeconds)
        return true;
    if (!finishSeconds && other.finishSeconds)
        return false;
    if (finishSeconds) {
        // NaN differs from everything and is smaller than nothing: it never leads.
        if (*finishSeconds != *other.finishSeconds)
            return *finishSeconds < *other.finishSeconds;
        return metres > other.metres;
    }
    return metres > other.metres;
}

double score(TeamScoring scoring, const QList<double> &metres)
{
    if (metres.isEmpty())
        return 0;
    switch (scoring) {
    case TeamScoring::best:
        return *std::max_element(metres.begin(), metres.end());
    case TeamScoring::slowest:
        return *std::min_element(metres.begin(), metres.end());
    case TeamScoring::average:
    case TeamScoring::cumulative: {
        double sum = 0;
        for (const double m : metres)
            sum += m;
        return scoring == TeamScoring::average ? sum / double(metres.size()) : sum;
    }
    }
    return 0;
}

std::optional<double> finishScore(TeamScoring scoring, const QList<std::optional<double>> &finishTimes)
{
    if (finishTimes.isEmpty() || scoring == TeamScoring::cumulative)
        return std::nullopt;
    std::optional<double> smallest, largest;
    double sum = 0;
    bool everyoneFinished = true;
    for (const auto &t : finishTimes) {
        if (!t) {
            everyoneFinished = false;
            continue;
        }
        if (!smallest || *t < *smallest)
            smallest = *t;
        if (!largest || *t > *largest)
            largest = *t;
        sum += *t;
    }
    switch (scoring) {
    case TeamScoring::best:
        return smallest;
    case TeamScoring::slowest:
        return everyoneFinished ? largest : std::nullopt;
    case TeamScoring::average:
        return everyoneFinished ? std::optional<double>(sum / double(finishTimes.size())) : std::nullopt;
    case TeamScoring::cumulative:
        break;
    }
    return std::nullopt;
}

ResultRow withFiniteNumbers(ResultRow row)
{
    const auto finiteOrZero = [](double value) { return std::isfinite(value) ? value : 0.0; };
    row.metres = finiteOrZero(row.metres);
    row.seconds = finiteOrZero(row.seconds);
    row.averageRate = finiteOrZero(row.averageRate);
    if (row.finishSeconds && !std::isfinite(*row.finishSeconds))
        row.finishSeconds.reset();
    if (row.consistency
        && (!std::isfinite(row.consistency->weightedTotal) || !std::isfinite(row.consistency->seconds)))
        row.consistency = ConsistencyScore{};
    return row;
}
