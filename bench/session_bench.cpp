// The session store's state file: save() after every edit, and construction from the file when a
// window opens, for the histories of bench/clubhistory.h: a typical season (20 results of 8
// rows), the 24-row case (100 results of 24 rows in 7-minute pieces) and the worst case, a
// 60-erg room's history of 100 results of 20-minute pieces (7.2 million trace points). Each
// reports the state file's size (`MB`); construction also the CPU time of the process (`cpu_ms`,
// which other programs on a shared machine do not lengthen) and the memory it adds at its peak.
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
#include "pm5/bluetoothstore.h"

#include "clubhistory.h"
#include "quietservices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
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

void saveDocument(benchmark::State &bench, clubhistory::Size size)
{
    Fixture fixture(clubhistory::history(size));
    auto store = fixture.make();
    if (store->saved().history.size() != size.results) {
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
void durableWrite(benchmark::State &bench, clubhistory::Size size)
{
    const SavedState state = clubhistory::history(size);
    Fixture fixture(state);
    const QString file = AppPaths::file(u"state.json"_s);
    const QByteArray bytes = json::encode(state).value();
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
    saveDocument(bench, clubhistory::kTypicalSeason);
}

void BM_SaveTwentyFourRowDocument(benchmark::State &bench)
{
    saveDocument(bench, clubhistory::kTwentyFourRows);
}

void BM_SaveWorstCaseDocument(benchmark::State &bench)
{
    saveDocument(bench, clubhistory::kWorstCase);
}

void BM_DurableWriteTypicalDocument(benchmark::State &bench)
{
    durableWrite(bench, clubhistory::kTypicalSeason);
}

void BM_DurableWriteTwentyFourRowDocument(benchmark::State &bench)
{
    durableWrite(bench, clubhistory::kTwentyFourRows);
}

void BM_DurableWriteWorstCaseDocument(benchmark::State &bench)
{
    durableWrite(bench, clubhistory::kWorstCase);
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

// The CPU time of the whole process, in seconds: construction's own threads included.
double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void constructFromFile(benchmark::State &bench, clubhistory::Size size)
{
    Fixture fixture(clubhistory::history(size));
    double peak = 0;
    double cpu = 0;
    for (auto _ : bench) {
        // The peak that opening the window adds to what the process held before.
        bench.PauseTiming();
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5"; // resets VmHWM to the current size
        const double before = residentMegabytes("VmRSS");
        const double cpuBefore = processSeconds();
        bench.ResumeTiming();
        auto store = fixture.make();
        benchmark::DoNotOptimize(store->saved().history.size());
        bench.PauseTiming();
        cpu += processSeconds() - cpuBefore;
        if (store->saved().history.size() != size.results) {
            bench.SkipWithError("the state file was not read");
            return;
        }
        peak = std::max(peak, residentMegabytes("VmHWM") - before);
        store.reset(); // tearing down is not part of opening a window
        bench.ResumeTiming();
    }
    bench.counters["peak_MB"] = peak;
    bench.counters["cpu_ms"] = bench.iterations() ? cpu * 1e3 / double(bench.iterations()) : 0.0;
    bench.counters["MB"] = double(QFile(AppPaths::file(u"state.json"_s)).size()) / 1e6;
}

void BM_ConstructFromTwentyFourRowFile(benchmark::State &bench)
{
    constructFromFile(bench, clubhistory::kTwentyFourRows);
}

void BM_ConstructFromWorstCaseFile(benchmark::State &bench)
{
    constructFromFile(bench, clubhistory::kWorstCase);
}

} // namespace

BENCHMARK(BM_SaveTypicalDocument)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveTwentyFourRowDocument)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveWorstCaseDocument)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DurableWriteTypicalDocument)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DurableWriteTwentyFourRowDocument)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DurableWriteWorstCaseDocument)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ConstructFromTwentyFourRowFile)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ConstructFromWorstCaseFile)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
