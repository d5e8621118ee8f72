// Encoding and decoding the largest state document a window keeps: a history of 100 results of
// 24 rows, each row with a 420-point trace (about 38 MB of JSON).
//
// Each figure comes with a reference measured in the same program, so that it reads as a ratio
// on a busy machine: encoding against a copy of the same bytes into a fresh buffer, decoding
// against simdjson's DOM parse of the same bytes with a fresh parser. The counter `x_reference`
// is the figure over its reference, the two timed turn about within one run.

#include "model/savedstate.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <chrono>
#include <cmath>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

double rounded(double value, double unit)
{
    return std::round(value / unit) * unit;
}

SavedState worstCaseState()
{
    SavedState s;
    for (int e = 0; e < 24; ++e) {
        Erg erg{.id = QUuid::createUuid(), .name = u"PM5 %1"_s.arg(430'000'000 + e), .isDemo = false};
        erg.nickname = u"Rower %1"_s.arg(e + 1);
        s.ergs.append(erg);
    }
    for (int t = 0; t < 4; ++t)
        s.teams.append(Crew{.name = u"Crew %1"_s.arg(t + 1), .color = t});
    s.paceErgs = {PaceErg{.name = u"2:00 pace"_s, .pace = 120}};

    for (int r = 0; r < 100; ++r) {
        SessionResult result{.date = 786'000'000.0 + r * 3600.0, .workout = Workout(), .isDemo = false};
        for (int row = 0; row < 24; ++row) {
            const double pace = 100 + row * 0.75 + r * 0.01; // seconds per 500 m
            QList<ReplayPoint> trace;
            trace.reserve(420);
            for (int i = 0; i < 420; ++i) {
                // Samples as the session clock takes them: hundredths of seconds, tenths of metres.
                const double seconds = rounded(i * pace * 4 / 420.0 + 0.01 * (i % 7), 0.01);
                trace.append({seconds, rounded(seconds * 500 / pace, 0.1)});
            }
            const double finish = trace.constLast().seconds;
            ResultRow line;
            line.id = s.ergs.at(row).id;
            line.name = s.ergs.at(row).displayName();
            line.teamName = u"Crew %1"_s.arg(row % 4 + 1);
            line.metres = 2000;
            line.seconds = finish;
            line.finishSeconds = finish;
            line.averageRate = 28.0 + row % 6;
            line.trace = std::move(trace);
            line.consistency = ConsistencyScore{.weightedTotal = 35'000.5, .seconds = finish};
            result.rows.append(std::move(line));
        }
        s.history.append(std::move(result));
    }
    return s;
}

const SavedState &state()
{
    static const SavedState s = worstCaseState();
    return s;
}

const QByteArray &document()
{
    static const QByteArray bytes = state().encoded().value();
    return bytes;
}

double secondsOf(const auto &work)
{
    const auto begin = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// The encoding reference: the same bytes copied into a fresh buffer, first-touch faults and all.
void copyDocument()
{
    QByteArray copy(document().size(), Qt::Uninitialized);
    std::memcpy(copy.data(), document().constData(), std::size_t(document().size()));
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
}

// The decoding reference: simdjson's DOM built from the same bytes by a fresh parser.
void parseDocumentIntoADom()
{
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(document().constData(), std::size_t(document().size())).get(root))
        std::abort();
    benchmark::DoNotOptimize(root);
}

// Times `work` as the benchmark's figure and `reference` beside it, turn about, each work after
// an untimed `prepare`.
void measureAgainst(benchmark::State &bench, const auto &work, const auto &reference, const auto &prepare)
{
    double worked = 0;
    double referenced = 0;
    for (auto _ : bench) {
        prepare();
        const double seconds = secondsOf(work);
        bench.SetIterationTime(seconds);
        worked += seconds;
        referenced += secondsOf(reference);
    }
    bench.counters["x_reference"] = referenced > 0 ? worked / referenced : 0.0;
    bench.SetBytesProcessed(bench.iterations() * document().size());
    bench.counters["MB"] = double(document().size()) / 1e6;
}

void measureAgainst(benchmark::State &bench, const auto &work, const auto &reference)
{
    measureAgainst(bench, work, reference, [] {});
}

// The first save after the state was read: every value written.
void EncodeSavedState(benchmark::State &bench)
{
    measureAgainst(
        bench,
        [] {
            auto bytes = state().encoded();
            benchmark::DoNotOptimize(bytes);
        },
        copyDocument);
}

// A save after a race, as the store makes it: the last document (the history without its newest
// result) lends the traces it holds, and the new result's are written.
void EncodeSavedStateAfterARace(benchmark::State &bench)
{
    json::TextReuse reuse;
    SavedState before = state();
    before.history.removeLast();
    measureAgainst(
        bench,
        [&] {
            auto bytes = state().encoded(&reuse);
            benchmark::DoNotOptimize(bytes);
        },
        copyDocument,
        [&] {
            if (!before.encoded(&reuse))
                std::abort();
        });
}

void DecodeSavedState(benchmark::State &bench)
{
    bool failed = false;
    measureAgainst(
        bench,
        [&] {
            auto s = json::decode<SavedState>(document());
            failed = failed || !s;
            benchmark::DoNotOptimize(s);
        },
        parseDocumentIntoADom);
    if (failed)
        bench.SkipWithError("the document did not decode");
}

void CopyOfTheSavedStateBytes(benchmark::State &bench)
{
    for (auto _ : bench)
        copyDocument();
    bench.SetBytesProcessed(bench.iterations() * document().size());
}

void DomParseOfTheSavedStateBytes(benchmark::State &bench)
{
    for (auto _ : bench)
        parseDocumentIntoADom();
    bench.SetBytesProcessed(bench.iterations() * document().size());
}

} // namespace

BENCHMARK(EncodeSavedState)->Unit(benchmark::kMillisecond)->MinTime(2)->UseManualTime();
BENCHMARK(EncodeSavedStateAfterARace)->Unit(benchmark::kMillisecond)->MinTime(2)->UseManualTime();
BENCHMARK(DecodeSavedState)->Unit(benchmark::kMillisecond)->MinTime(2)->UseManualTime();
BENCHMARK(CopyOfTheSavedStateBytes)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(DomParseOfTheSavedStateBytes)->Unit(benchmark::kMillisecond)->MinTime(2);

BENCHMARK_MAIN();
