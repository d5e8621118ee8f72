#include "pm5/bluetoothstore.h"
#include "support/manualclock.h"
#include "support/simulatedpm5room.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

// A full room: 60 monitors, each sending its general status, additional status and workout
// summary 10 times a second, through the store's Bluetooth callbacks into its published state.
// One iteration is 60 s of simulated time; the goal is well under 0.6 s of CPU time for it.
static void BM_SixtyMonitorsStreamingForOneMinute(benchmark::State &state)
{
    constexpr int kMonitors = 60;
    constexpr double kInterval = 0.1;

    // The room and the store deliver through the Qt event loop.
    int argc = 1;
    char name[] = "pm5_bench";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(u"com.tidewing.app.PM5.info=false"_s);

    ManualClock clock;
    SimulatedPM5Room room(clock);
    auto store = std::make_unique<BluetoothStore>(clock, room.factory());
    std::vector<SimulatedPM5 *> monitors;
    for (int i = 0; i < kMonitors; ++i) {
        auto &monitor = room.addMonitor(u"PM5 4300%1"_s.arg(i, 5, 10, QChar(u'0')));
        monitor.retrievable = true;
        monitor.strokeRate = 24 + i % 8;
        monitor.pace = 110 + i;
        monitor.heartRate = std::uint8_t(120 + i);
        monitors.push_back(&monitor);
        store->connectMonitor(monitor.id);
    }
    room.settle();
    for (auto *monitor : monitors) {
        if (!store->isConnected(monitor->id)) {
            state.SkipWithError("a monitor did not connect");
            return;
        }
    }

    // Observers as the session engine has them: one reading per change.
    std::int64_t changes = 0;
    double metres = 0;
    QObject::connect(store.get(), &BluetoothStore::metricsChanged, [&] { ++changes; });
    QObject::connect(store.get(), &BluetoothStore::metreReadingsChanged,
                     [&] { metres += store->metreReadings().value(monitors.front()->id).metres; });

    for (auto *monitor : monitors)
        monitor->startStreaming(kInterval);

    for (auto _ : state) {
        for (int tick = 0; tick < 600; ++tick) {
            clock.advance(kInterval);
            room.settle();
        }
    }
    benchmark::DoNotOptimize(metres);
    state.counters["readings per minute"] = double(changes) / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    if (store->metrics().size() != kMonitors)
        state.SkipWithError("readings are missing");

    for (auto *monitor : monitors)
        monitor->stopStreaming();
    store.reset();
}
BENCHMARK(BM_SixtyMonitorsStreamingForOneMinute)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The pure half on its own: parsing one general status notification.
static void BM_ParseGeneralStatus(benchmark::State &state)
{
    QByteArray value(19, '\0');
    value[0] = char(0xD2);
    value[3] = char(0xD7);
    const Metrics current;
    for (auto _ : state)
        benchmark::DoNotOptimize(PMProtocol::status(value, current, 1.0));
}
BENCHMARK(BM_ParseGeneralStatus);
