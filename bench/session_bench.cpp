// The session store's state file: save() after every edit, and construction from the file when a
// window opens. A typical season holds 20 results of 8 rows; the worst case the store must bear
// holds 100 results of 24 rows, each row with a 420-point trace (about 38 MB of JSON).
//
// save() is measured on the main thread only: the time it keeps the window from drawing. The
// background write it starts is finished between iterations, outside the measurement, and shows
// as `write_ms`; the reference is a durable write of the same bytes (`BM_DurableWrite…`). The
// iterations are fixed: timed by the main thread's microseconds alone, the library would run
// thousands of whole writes to fill its minimum time.
#include "session/sessionstore.h"

#include "platform/apppaths.h"
#include "platform/atomicfile.h"
#include "platform/backgroundwriter.h"
#include "platform/clock.h"
#include "platform/json.h"
#include "platform/preferences.h"

#include "quietservices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include <malloc.h>

using namespace Qt::StringLiterals;

namespace {

class IdleTimer final : public Timer
{
public:
    void start(double, bool) override { m_active = true; }
    void stop() override { m_active = false; }
    [[nodiscard]] bool isActive() const override { return m_active; }

private:
    bool m_active = false;
};

// Time stands still: no clock of the store or its collaborators fires during a measurement.
class StillClock final : public Clock
{
public:
    [[nodiscard]] double now() const override { return 700'000'000.0; }
    [[nodiscard]] std::unique_ptr<Timer> createTimer() override { return std::make_unique<IdleTimer>(); }
};

QUuid idFor(int n)
{
    return QUuid(uint(0x5e550000u + uint(n)), 0x1234, 0x4abc, 0x8a, 0xbc, 0xde, 0xf0, 0x12, 0x34, 0x56, 0x78);
}

// A season of results: `results` pieces of `rows` rowers, each traced once a second for 7 minutes.
SavedState season(int results, int rows)
{
    SavedState state;
    state.sessionKind = SessionKind::localEvent;
    for (int i = 0; i < rows; ++i) {
        Erg erg{.id = idFor(i), .name = u"PM5 43000%1"_s.arg(1000 + i), .nickname = u"Rower %1"_s.arg(i)};
        state.ergs.append(erg);
    }
    state.teams = {Crew{.id = idFor(900), .name = u"Harbor"_s}, Crew{.id = idFor(901), .name = u"Tide"_s}};
    for (int r = 0; r < results; ++r) {
        SessionResult result{.id = idFor(10'000 + r), .date = 700'000'000.0 + r * 3600.25};
        for (int i = 0; i < rows; ++i) {
            QList<ReplayPoint> trace;
            trace.reserve(420);
            double metres = 0;
            for (int s = 0; s < 420; ++s) {
                metres += 4.7 + 0.013 * ((s * 7 + i) % 11);
                trace.append({double(s) + 0.1 * (i % 10), metres});
            }
            result.rows.append(ResultRow{.id = idFor(i), .name = u"Rower %1"_s.arg(i),
                                         .teamName = i % 2 ? u"Harbor"_s : u"Tide"_s, .metres = 2000,
                                         .seconds = 402.3 + i, .finishSeconds = 402.3 + i, .averageRate = 28.4,
                                         .trace = std::move(trace)});
        }
        state.history.append(std::move(result));
    }
    return state;
}

// A store over a state file in a temporary folder, with silent collaborators.
struct Fixture
{
    QTemporaryDir dir;
    StillClock clock;
    MemoryPreferences preferences;
    BluetoothStore bluetooth{clock, [](BleCentralDelegate &) -> std::unique_ptr<BleCentral> { return nullptr; }};

    explicit Fixture(const SavedState &state)
    {
        AppPaths::overrideRoot(dir.path() + u"/Tidewing"_s);
        QDir().mkpath(AppPaths::supportFolder());
        QFile file(AppPaths::file(u"state.json"_s));
        if (file.open(QIODevice::WriteOnly))
            file.write(json::encode(state).value());
    }

    [[nodiscard]] std::unique_ptr<SessionStore> make()
    {
        SessionStore::Collaborators c = quietCollaborators(preferences, clock)();
        return std::make_unique<SessionStore>(bluetooth, clock, preferences, std::nullopt, MonitorConnection::onRequest, std::move(c));
    }
};

double secondsSince(std::chrono::steady_clock::time_point begin)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void saveDocument(benchmark::State &bench, int results, int rows)
{
    Fixture fixture(season(results, rows));
    auto store = fixture.make();
    if (store->saved().history.size() != results) {
        bench.SkipWithError("the state file was not read");
        return;
    }
    const QString file = AppPaths::file(u"state.json"_s);
    double writing = 0;
    for (auto _ : bench) {
        const auto begin = std::chrono::steady_clock::now();
        store->save();
        bench.SetIterationTime(secondsSince(begin));
        const auto written = std::chrono::steady_clock::now();
        BackgroundWriter::shared().finish(file);
        writing += secondsSince(written);
        QCoreApplication::sendPostedEvents(); // a failure comes back as an event
        if (store->error()) {
            bench.SkipWithError("save failed");
            return;
        }
    }
    bench.counters["write_ms"] = bench.iterations() ? writing * 1e3 / double(bench.iterations()) : 0.0;
    bench.counters["MB"] = double(QFile(file).size()) / 1e6;
}

// The reference of a save: the durable, atomic write of the same bytes.
void durableWrite(benchmark::State &bench, int results, int rows)
{
    Fixture fixture(season(results, rows));
    const QString file = AppPaths::file(u"state.json"_s);
    const QByteArray bytes = json::encode(season(results, rows)).value();
    for (auto _ : bench) {
        if (!AtomicFile::write(file, bytes).ok()) {
            bench.SkipWithError("the write failed");
            return;
        }
    }
    bench.counters["MB"] = double(bytes.size()) / 1e6;
}

void BM_SaveTypicalDocument(benchmark::State &bench)
{
    saveDocument(bench, 20, 8);
}

void BM_SaveWorstCaseDocument(benchmark::State &bench)
{
    saveDocument(bench, 100, 24);
}

void BM_DurableWriteTypicalDocument(benchmark::State &bench)
{
    durableWrite(bench, 20, 8);
}

void BM_DurableWriteWorstCaseDocument(benchmark::State &bench)
{
    durableWrite(bench, 100, 24);
}

// Resident memory of the process from /proc/self/status, in MB: the current ("VmRSS") or the
// peak since the last reset ("VmHWM").
double residentMegabytes(const std::string &field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ':', 0) == 0)
            return std::stod(line.substr(field.size() + 1)) / 1024.0;
    }
    return 0;
}

void BM_ConstructFromWorstCaseFile(benchmark::State &bench)
{
    Fixture fixture(season(100, 24));
    double peak = 0;
    for (auto _ : bench) {
        // The peak that opening the window adds to what the process held before.
        bench.PauseTiming();
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5"; // resets VmHWM to the current size
        const double before = residentMegabytes("VmRSS");
        bench.ResumeTiming();
        auto store = fixture.make();
        benchmark::DoNotOptimize(store->saved().history.size());
        bench.PauseTiming();
        peak = std::max(peak, residentMegabytes("VmHWM") - before);
        store.reset(); // tearing down is not part of opening a window
        bench.ResumeTiming();
    }
    bench.counters["peak_MB"] = peak;
}

} // namespace

BENCHMARK(BM_SaveTypicalDocument)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveWorstCaseDocument)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DurableWriteTypicalDocument)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DurableWriteWorstCaseDocument)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ConstructFromWorstCaseFile)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
