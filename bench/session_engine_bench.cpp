// One tick of the session clock in a full room: 60 real monitors in 10 crews and 4 pace boats,
// rowing a long distance piece with the announcer and the live broadcast attached. The monitors
// report twice a second, between ticks. The goal is a median tick well under 1 ms; the counters
// give the median, the 99th percentile and the longest tick on the main thread, in wall time
// and in the thread's own CPU time (which a busy machine's other processes do not lengthen),
// and the allocations a tick makes.
#include "session/sessionrun.h"
#include "session/sessionstore.h"

#include "live/broadcastdiskstate.h"
#include "platform/apppaths.h"
#include "platform/json.h"
#include "platform/preferences.h"
#include "pm5/bluetoothstore.h"
#include "support/manualclock.h"
#include "support/simulatedpm5room.h"

#include "quietservices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <new>
#include <vector>

using namespace Qt::StringLiterals;

// Every allocation of the program is counted while `g_counting` is on.
namespace {
// Relaxed ordering is enough because the flag and the counter guard no other data. The flag is
// global, so an allocation on another thread during a measured tick is counted too.
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
} // namespace

// Replaces the global allocator for the whole program, and the default array and nothrow forms of
// new end up here as well. Direct calls to malloc bypass the count.
void *operator new(std::size_t size)
{
    if (g_counting.load(std::memory_order_relaxed))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like exhaustion here, so an empty request asks
    // for one byte.
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept
{
    std::free(p);
}
// The sized form must be replaced along with the plain one, since both have to release memory that
// came from malloc above.
void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

// The CPU time this thread has used, in seconds.
double threadSeconds()
{
    // This clock belongs to the calling thread, so only the difference of two readings on the same
    // thread means anything.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void writeJson(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

void BM_TickOfARowingRaceOfSixtyErgs(benchmark::State &bench)
{
    constexpr int kErgs = 60;
    constexpr int kCrews = 10;

    // QCoreApplication keeps a reference to argc and uses argv for its whole life, so these locals
    // are declared before it and outlive it.
    int argc = 1;
    char name[] = "session_engine_bench";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(u"com.tidewing.app.PM5.info=false"_s);

    QTemporaryDir dir;
    // The root must be redirected before any path is asked for below, so that the state files land
    // in the temporary folder.
    AppPaths::overrideRoot(dir.path() + u"/Tidewing"_s);
    QDir().mkpath(AppPaths::supportFolder());

    ManualClock clock;
    SimulatedPM5Room room(clock);
    BluetoothStore bluetooth(clock, room.factory());
    MemoryPreferences preferences;

    SavedState state;
    state.sessionKind = SessionKind::localEvent;
    state.demoMode = false;
    for (int c = 0; c < kCrews; ++c) {
        Crew crew{.id = QUuid::createUuid(), .name = u"Crew %1"_s.arg(c + 1)};
        crew.color = c;
        state.teams.append(crew);
    }
    std::vector<SimulatedPM5 *> monitors;
    for (int i = 0; i < kErgs; ++i) {
        // The index is padded to five digits: i = 7 gives "PM5 430000007".
        SimulatedPM5 &monitor = room.addMonitor(u"PM5 4300%1"_s.arg(i, 5, 10, QChar(u'0')));
        monitor.retrievable = true;
        monitor.strokeRate = 24 + i % 8;
        monitor.pace = 110 + i % 20;
        monitor.workoutState = 1;
        monitors.push_back(&monitor);
        bluetooth.connectMonitor(monitor.id);
        // The erg takes the monitor's id, which ties the saved session to the connected monitor.
        // With i % 10, monitors 0, 10, 20, 30, 40 and 50 share the first crew, so each crew gets
        // six.
        state.ergs.append(Erg{.id = monitor.id, .name = monitor.localName.value_or(u"PM5"_s),
                              .nickname = u"Rower %1"_s.arg(i + 1), .teamId = state.teams.at(i % kCrews).id});
    }
    for (int p = 0; p < 4; ++p) {
        state.paceErgs.append(PaceErg{.name = u"Pace %1"_s.arg(p + 1), .pace = 100.0 + 5 * p, .strokeRate = 28});
    }
    state.selectedWorkout = Workout{.name = u"Long row"_s, .amount = 100'000};
    room.settle();
    // The session reaches the store through this file and not through an argument, so it has to be
    // written before the store is constructed.
    writeJson(AppPaths::file(u"state.json"_s), json::encode(state).value());

    BroadcastDiskState broadcastState;
    broadcastState.server = u"https://live.example.org"_s;
    broadcastState.eventId = u"evt-bench"_s;
    broadcastState.enabled = true;
    broadcastState.club = u"LRC"_s;
    writeJson(AppPaths::file(u"oarfest-broadcast.json"_s), json::encode(broadcastState).value());

    SessionStore::Collaborators c = quietCollaborators(preferences, clock)();
    auto store = std::make_unique<SessionStore>(bluetooth, clock, preferences, std::nullopt, MonitorConnection::onRequest, std::move(c));

    // Moves each monitor on by 2.2 m in 0.5 s, or 4.4 m/s, and then lets the room deliver both
    // status messages before returning.
    const auto reportAll = [&] {
        for (SimulatedPM5 *monitor : monitors) {
            monitor->distance += 2.2;
            monitor->elapsed += 0.5;
            monitor->sendGeneralStatus();
            monitor->sendAdditionalStatus();
        }
        room.settle();
    };
    // Each monitor has reported once before the start is requested.
    reportAll();
    store->run()->start(clock.now(), true);
    // A store that loaded no session or failed to start would still tick, but cheaply, so the
    // numbers count only if all three conditions hold.
    if (store->phase() != Phase::rowing || store->entries().size() != kErgs || !store->broadcast().enabled()) {
        bench.SkipWithError(qPrintable(u"the race did not start: "_s + store->errorText()));
        return;
    }

    std::vector<double> seconds;
    std::vector<double> cpuSeconds;
    std::vector<long> allocations;
    double now = clock.now();
    int tick = 0;
    for (auto _ : bench) {
        now += 0.1;
        clock.set(now);
        // Reports arrive on ticks 5, 10, 15 and so on, which is every 0.5 s of session time. They
        // are delivered before counting and timing begin, so the tick's figures exclude their
        // delivery but include whatever work they leave for it.
        if (++tick % 5 == 0)
            reportAll();
        g_allocations = 0;
        g_counting = true;
        // The CPU readings enclose the wall clock readings, so the CPU figure also contains the
        // small cost of reading the steady clock twice.
        const double cpuBegin = threadSeconds();
        const auto begin = std::chrono::steady_clock::now();
        store->run()->tick(now);
        const auto end = std::chrono::steady_clock::now();
        const double cpuEnd = threadSeconds();
        g_counting = false;
        // Counting is already off here, so growth of the result vectors is not charged to the
        // tick.
        cpuSeconds.push_back(cpuEnd - cpuBegin);
        const double took = std::chrono::duration<double>(end - begin).count();
        bench.SetIterationTime(took);
        seconds.push_back(took);
        allocations.push_back(g_allocations.load());
    }
    // Ticks after the finish would do different work and distort the percentiles, so the phase is
    // checked again.
    if (store->phase() != Phase::rowing)
        bench.SkipWithError("the race ended during the measurement");

    std::sort(seconds.begin(), seconds.end());
    std::sort(cpuSeconds.begin(), cpuSeconds.end());
    std::vector<long> sortedAllocations = allocations;
    std::sort(sortedAllocations.begin(), sortedAllocations.end());
    double total = 0;
    for (long a : allocations)
        total += double(a);
    // With 3000 samples the median is the sorted element at 1500, the upper of the middle two, and
    // the 99th percentile is the one at 2970, with 29 samples after it. The factor 1e6 turns
    // seconds into microseconds.
    bench.counters["median_us"] = seconds.empty() ? 0.0 : seconds.at(seconds.size() / 2) * 1e6;
    bench.counters["p99_us"] = seconds.empty() ? 0.0 : seconds.at(seconds.size() * 99 / 100) * 1e6;
    bench.counters["max_us"] = seconds.empty() ? 0.0 : seconds.back() * 1e6;
    bench.counters["cpu_median_us"] = cpuSeconds.empty() ? 0.0 : cpuSeconds.at(cpuSeconds.size() / 2) * 1e6;
    bench.counters["cpu_p99_us"] = cpuSeconds.empty() ? 0.0 : cpuSeconds.at(cpuSeconds.size() * 99 / 100) * 1e6;
    bench.counters["cpu_max_us"] = cpuSeconds.empty() ? 0.0 : cpuSeconds.back() * 1e6;
    bench.counters["allocs_median"] = sortedAllocations.empty() ? 0.0 : double(sortedAllocations.at(sortedAllocations.size() / 2));
    bench.counters["allocs_max"] = sortedAllocations.empty() ? 0.0 : double(sortedAllocations.back());
    bench.counters["allocs_mean"] = allocations.empty() ? 0.0 : total / double(allocations.size());
    store.reset();
}

} // namespace

// Manual time makes the library use the value passed to SetIterationTime, leaving out the reports
// and bookkeeping in the loop. The 3000 ticks cover 300 s and 600 reports, about 1320 m per
// monitor, far short of the piece's 100,000. Raising the count much further could let the race
// end.
BENCHMARK(BM_TickOfARowingRaceOfSixtyErgs)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);
