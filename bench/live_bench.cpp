// Writing the broadcast state file: it is rewritten whole after every captured frame (about once
// a second during a race) and after every accepted upload, so its cost bounds how smoothly a
// race publishes. Measured with the heaviest queue the broadcast keeps: the frames of 50 races
// that have not reached the service, each carrying a full ledger, and the ledger of the open race.
//
// persist() is measured on the main thread only; the background write it starts is finished
// between iterations and shows as `write_ms`. The reference is a durable write of the same bytes.

#include "live/broadcastdiskstate.h"
#include "live/oarfestbroadcast.h"

#include "platform/atomicfile.h"
#include "platform/backgroundwriter.h"
#include "platform/clock.h"
#include "platform/httptransport.h"
#include "platform/json.h"
#include "platform/preferences.h"
#include "platform/secretstore.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <chrono>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// A clock that stands still; its timers never fire, so nothing runs besides the measured call.
class StillTimer final : public Timer
{
public:
    void start(double, bool) override { m_active = true; }
    void stop() override { m_active = false; }
    [[nodiscard]] bool isActive() const override { return m_active; }

private:
    bool m_active = false;
};

class StillClock final : public Clock
{
public:
    [[nodiscard]] double now() const override { return 800'000'000.0; }
    [[nodiscard]] std::unique_ptr<Timer> createTimer() override { return std::make_unique<StillTimer>(); }
};

class NoTransport final : public HttpTransport
{
public:
    QCoro::Task<Result<HttpReply, HttpFailure>> send(HttpRequest) override
    {
        co_return Failure{u"offline"_s, HttpFailure::Network};
    }
};

class NoSecrets final : public SecretStore
{
public:
    QCoro::Task<std::optional<QByteArray>> read(QString, QString, bool) override { co_return std::nullopt; }
    QCoro::Task<WriteStatus> write(QString, QString, QByteArray) override { co_return WriteStatus{.status = -1}; }
    QCoro::Task<void> remove(QString, QString) override { co_return; }
};

QString uuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

OarfestLedger fullLedger()
{
    OarfestLedger ledger;
    for (int rower = 0; rower < 100; ++rower) {
        const QString boat = u"boat-"_s + QString::number(rower % 20);
        ledger.record(boat, u"Rower "_s + QString::number(rower), u"Team "_s + QString::number(rower % 4),
                      100.0 + rower * 7.5, u"LRC"_s, uuid());
    }
    return ledger;
}

// `boats` lines and as many rowers per race; the ledger of the open race is always full.
BroadcastDiskState queuedState(int boats)
{
    BroadcastDiskState state;
    state.server = u"https://live.example.com"_s;
    state.eventId = uuid();
    state.enabled = true;
    state.club = u"LRC"_s;
    state.eventName = u"Spring Regatta"_s;
    state.configurationRevision = 3;
    state.ledger = fullLedger();
    state.raceId = uuid();

    BroadcastSetup setup;
    RaceConfiguration configuration;
    configuration.name = u"Spring Regatta"_s;
    for (int i = 0; i < std::min(boats, 20); ++i) {
        Erg erg;
        erg.name = u"Erg "_s + QString::number(i + 1);
        configuration.ergs.append(erg);
        configuration.selected.insert(erg.id);
    }
    setup.configuration = configuration;
    setup.displayMode = u"lanes"_s;
    setup.amount = 2000;
    setup.repetitions = 1;
    setup.specialMode = u"none"_s;

    for (int race = 0; race < 50; ++race) {
        OarfestPacket frame;
        frame.sourceId = state.sourceId;
        frame.raceId = uuid();
        frame.sequence = ++state.sequence;
        frame.raceName = u"Heat "_s + QString::number(race + 1);
        frame.phase = u"finished"_s;
        frame.elapsed = 412.3;
        frame.goal = 2000;
        frame.unit = u"metres"_s;
        OarfestLedger raceLedger;
        for (int i = 0; i < boats; ++i)
            raceLedger.record(u"boat-"_s + QString::number(i), u"Rower "_s + QString::number(i), u"Team"_s, 2000, u"LRC"_s);
        frame.contributions = boats >= 100 ? state.ledger.contributions : raceLedger.contributions;
        for (int i = 0; i < std::min(boats, 20); ++i) {
            BroadcastBoat boat;
            boat.id = uuid();
            boat.name = u"Erg "_s + QString::number(i + 1);
            boat.team = u"Team "_s + QString::number(i % 4);
            boat.metres = 2000 - i * 3.7;
            boat.split = 104.2 + i * 0.3;
            boat.spm = 30;
            boat.live = true;
            boat.finishSeconds = 410.0 + i;
            boat.rateRange = BroadcastRange(26, 34, 30.1);
            boat.splitRange = BroadcastRange(101.5, 109.9, 104.8);
            boat.club = u"LRC"_s;
            frame.boats.append(boat);
        }
        frame.setup = setup;
        state.pending.append(frame);
    }
    return state;
}

// Argument: boats (and rowers) per race. 8 is a typical room; 100 gives every queued frame a
// full ledger of 100 rower shifts and 20 boat lines, the most the queue can hold.
void BM_PersistQueueOf50Races(benchmark::State &bench)
{
    QTemporaryDir dir;
    const QString file = dir.path() + u"/oarfest-broadcast.json"_s;
    {
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(json::encode(queuedState(int(bench.range(0)))).value());
    }
    StillClock clock;
    NoTransport transport;
    NoSecrets secrets;
    MemoryPreferences preferences;
    OarfestBroadcastServices services;
    services.transport = &transport;
    services.secrets = &secrets;
    OarfestBroadcast broadcast(file, clock, preferences, services);
    if (broadcast.queued() != 50) {
        bench.SkipWithError("the heavy state did not load");
        return;
    }
    broadcast.disconnect(); // from here on, every call writes the state file and nothing else
    BackgroundWriter::shared().finish(file);

    double writing = 0;
    for (auto _ : bench) {
        auto begin = std::chrono::steady_clock::now();
        broadcast.disconnect();
        bench.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        begin = std::chrono::steady_clock::now();
        BackgroundWriter::shared().finish(file);
        writing += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }

    bench.counters["write_ms"] = bench.iterations() ? writing * 1e3 / double(bench.iterations()) : 0.0;
    bench.counters["bytes"] = double(QFile(file).size());
}

// The reference of a persist: the durable, atomic write of the same state's bytes.
void BM_DurableWriteOfTheQueueState(benchmark::State &bench)
{
    QTemporaryDir dir;
    const QString file = dir.path() + u"/oarfest-broadcast.json"_s;
    const QByteArray bytes = json::encode(queuedState(int(bench.range(0)))).value();
    for (auto _ : bench) {
        if (!AtomicFile::write(file, bytes).ok()) {
            bench.SkipWithError("the write failed");
            return;
        }
    }
    bench.counters["bytes"] = double(bytes.size());
}

} // namespace

BENCHMARK(BM_PersistQueueOf50Races)
    ->Arg(8)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(40)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_DurableWriteOfTheQueueState)
    ->Arg(8)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);
