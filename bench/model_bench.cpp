// Encoding and decoding the state document of a long history (bench/clubhistory.h): argument 0
// is the 24-row case (100 results of 24 rows in 7-minute pieces), 1 the worst case, a 60-erg
// room's 100 results of 20-minute pieces. `MB` is the document's size.
//
// Each figure comes with a reference measured in the same program, so that it reads as a ratio
// on a busy machine: encoding against a copy of the same bytes into a fresh buffer, decoding
// against simdjson's DOM parse of the same bytes with a fresh parser. The counter `x_reference`
// is the figure over its reference, the two timed turn about within one run.

#include "clubhistory.h"
#include "model/savedstate.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <chrono>
#include <cmath>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// The document of each size, made once.
const SavedState &state(int size)
{
    static const SavedState twentyFour = clubhistory::history(clubhistory::kTwentyFourRows);
    static const SavedState worst = clubhistory::history(clubhistory::kWorstCase);
    return size == 0 ? twentyFour : worst;
}

const QByteArray &document(int size)
{
    static const QByteArray twentyFour = state(0).encoded().value();
    static const QByteArray worst = state(1).encoded().value();
    return size == 0 ? twentyFour : worst;
}

double secondsOf(const auto &work)
{
    const auto begin = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// The encoding reference: the same bytes copied into a fresh buffer, first-touch faults and all.
void copyDocument(int size)
{
    const QByteArray &bytes = document(size);
    QByteArray copy(bytes.size(), Qt::Uninitialized);
    std::memcpy(copy.data(), bytes.constData(), std::size_t(bytes.size()));
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
}

// The decoding reference: simdjson's DOM built from the same bytes by a fresh parser.
void parseDocumentIntoADom(int size)
{
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(document(size).constData(), std::size_t(document(size).size())).get(root))
        std::abort();
    benchmark::DoNotOptimize(root);
}

// Times `work` as the benchmark's figure and `reference` beside it, turn about, each work after
// an untimed `prepare`.
void measureAgainst(benchmark::State &bench, const auto &work, const auto &reference, const auto &prepare)
{
    const int size = int(bench.range(0));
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
    bench.SetBytesProcessed(bench.iterations() * document(size).size());
    bench.counters["MB"] = double(document(size).size()) / 1e6;
}

void measureAgainst(benchmark::State &bench, const auto &work, const auto &reference)
{
    measureAgainst(bench, work, reference, [] {});
}

// The first save after the state was read: every value written.
void EncodeSavedState(benchmark::State &bench)
{
    const int size = int(bench.range(0));
    measureAgainst(
        bench,
        [&] {
            auto bytes = state(size).encoded();
            benchmark::DoNotOptimize(bytes);
        },
        [&] { copyDocument(size); });
}

// A save after a race, as the store makes it: the last document (the history without its newest
// result) lends what it holds, and the new result is written.
void EncodeSavedStateAfterARace(benchmark::State &bench)
{
    const int size = int(bench.range(0));
    json::TextReuse reuse;
    SavedState before = state(size);
    before.history.removeFirst();
    measureAgainst(
        bench,
        [&] {
            auto bytes = state(size).encoded(&reuse);
            benchmark::DoNotOptimize(bytes);
        },
        [&] { copyDocument(size); },
        [&] {
            if (!before.encoded(&reuse))
                std::abort();
        });
}

void DecodeSavedState(benchmark::State &bench)
{
    const int size = int(bench.range(0));
    bool failed = false;
    measureAgainst(
        bench,
        [&] {
            auto s = json::decode<SavedState>(document(size));
            failed = failed || !s;
            benchmark::DoNotOptimize(s);
        },
        [&] { parseDocumentIntoADom(size); });
    if (failed)
        bench.SkipWithError("the document did not decode");
}

void CopyOfTheSavedStateBytes(benchmark::State &bench)
{
    const int size = int(bench.range(0));
    for (auto _ : bench)
        copyDocument(size);
    bench.SetBytesProcessed(bench.iterations() * document(size).size());
}

void DomParseOfTheSavedStateBytes(benchmark::State &bench)
{
    const int size = int(bench.range(0));
    for (auto _ : bench)
        parseDocumentIntoADom(size);
    bench.SetBytesProcessed(bench.iterations() * document(size).size());
}

} // namespace

// Argument: 0 the 24-row case, 1 the worst case.
BENCHMARK(EncodeSavedState)->ArgName("worst")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2)->UseManualTime();
BENCHMARK(EncodeSavedStateAfterARace)->ArgName("worst")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2)->UseManualTime();
BENCHMARK(DecodeSavedState)->ArgName("worst")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2)->UseManualTime();
BENCHMARK(CopyOfTheSavedStateBytes)->ArgName("worst")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(DomParseOfTheSavedStateBytes)->ArgName("worst")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2);

BENCHMARK_MAIN();
