#include "platform/json.h"

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace Qt::StringLiterals;

// A state document dominated by race traces, the shape that makes the state file tens of MB:
// 100 results x 24 rows x 420 trace points.
namespace {

struct TracePoint
{
    double seconds = 0;
    double metres = 0;

    void toJson(json::Writer &w) const
    {
        w.beginObject();
        w.field("seconds", seconds);
        w.field("metres", metres);
        w.endObject();
    }
    static TracePoint fromJson(const json::Value &v)
    {
        const auto o = v.toObject();
        return {o.required<double>("seconds"), o.required<double>("metres")};
    }
};

struct ResultRow
{
    QUuid ergId;
    QString name;
    int lane = 0;
    double metres = 0;
    std::optional<double> seconds;
    std::vector<TracePoint> trace;

    void toJson(json::Writer &w) const
    {
        w.beginObject();
        w.field("ergId", ergId);
        w.field("name", name);
        w.field("lane", lane);
        w.field("metres", metres);
        w.field("seconds", seconds);
        w.field("trace", trace);
        w.endObject();
    }
    static ResultRow fromJson(const json::Value &v)
    {
        const auto o = v.toObject();
        ResultRow r;
        r.ergId = o.required<QUuid>("ergId");
        r.name = o.required<QString>("name");
        r.lane = o.required<int>("lane");
        r.metres = o.required<double>("metres");
        r.seconds = o.optional<double>("seconds");
        r.trace = o.required<std::vector<TracePoint>>("trace");
        return r;
    }
};

struct RaceResult
{
    QUuid id;
    QString name;
    double date = 0;
    std::vector<ResultRow> rows;

    void toJson(json::Writer &w) const
    {
        w.beginObject();
        w.field("id", id);
        w.field("name", name);
        w.field("date", date);
        w.field("rows", rows);
        w.endObject();
    }
    static RaceResult fromJson(const json::Value &v)
    {
        const auto o = v.toObject();
        return {o.required<QUuid>("id"), o.required<QString>("name"), o.required<double>("date"),
                o.required<std::vector<ResultRow>>("rows")};
    }
};

struct State
{
    std::vector<RaceResult> results;

    void toJson(json::Writer &w) const
    {
        w.beginObject();
        w.field("results", results);
        w.endObject();
    }
    static State fromJson(const json::Value &v)
    {
        return {v.toObject().required<std::vector<RaceResult>>("results")};
    }
};

const State &traceHeavyState()
{
    static const State state = [] {
        State s;
        s.results.reserve(100);
        for (int r = 0; r < 100; ++r) {
            RaceResult result{QUuid::createUuid(), u"Heat %1 \u2014 2000 m"_s.arg(r + 1), 7.9e8 + r * 3600.25, {}};
            result.rows.reserve(24);
            for (int l = 0; l < 24; ++l) {
                ResultRow row;
                row.ergId = QUuid::createUuid();
                row.name = u"Rower %1 of lane %2"_s.arg(r).arg(l + 1);
                row.lane = l + 1;
                row.metres = 2000;
                if (l % 5 != 0)
                    row.seconds = 400 + l * 1.37 + r * 0.013;
                row.trace.reserve(420);
                // Monitors report time in hundredths of a second and distance in tenths of a metre.
                for (int i = 0; i < 420; ++i) {
                    const int centiseconds = i * 98 + l * 7 + r;
                    const int decimetres = centiseconds * (46 + l % 5) / 100;
                    row.trace.push_back({centiseconds / 100.0, decimetres / 10.0});
                }
                result.rows.push_back(std::move(row));
            }
            s.results.push_back(std::move(result));
        }
        return s;
    }();
    return state;
}

// The document as AtomicFile::read hands it over: exactly its bytes, with the few spare bytes
// after the end that let the reader parse it in place.
const QByteArray &traceHeavyDocument()
{
    static const QByteArray bytes = [] {
        auto r = json::encode(traceHeavyState());
        if (!r.ok())
            std::fprintf(stderr, "encoding failed: %s\n", qPrintable(r.error()));
        QByteArray read;
        read.reserve(r.value().size() + 64);
        read.append(r.value());
        return read;
    }();
    return bytes;
}

void encodeCompact(benchmark::State &state)
{
    const State &value = traceHeavyState();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto r = json::encode(value);
        bytes = std::size_t(r.value().size());
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(std::int64_t(bytes) * state.iterations());
    state.counters["MB"] = double(bytes) / 1e6;
}

void encodeSortedPretty(benchmark::State &state)
{
    const State &value = traceHeavyState();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto r = json::encode(value, json::Writer::Style::SortedPretty);
        bytes = std::size_t(r.value().size());
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(std::int64_t(bytes) * state.iterations());
    state.counters["MB"] = double(bytes) / 1e6;
}

void decodeIntoValues(benchmark::State &state)
{
    const QByteArray &doc = traceHeavyDocument();
    for (auto _ : state) {
        auto r = json::decode<State>(doc);
        if (!r.ok())
            state.SkipWithError(qPrintable(r.error()));
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(std::int64_t(doc.size()) * state.iterations());
    state.counters["MB"] = double(doc.size()) / 1e6;
}

} // namespace

BENCHMARK(encodeCompact)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(encodeSortedPretty)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(decodeIntoValues)->Unit(benchmark::kMillisecond)->UseRealTime();
