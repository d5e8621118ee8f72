// One update of the live race display for a full room: 60 ergs in 10 crews of six and 4 pace
// boats, rowing a 2,000 m race, as the 0.1 s session clock drives it. Each tick every erg has
// a new reading (the worst case: sixty monitors at ten readings a second), the pace boats move
// with the race clock, and the leaders change places now and then. Measured: the rules and every
// list model (lanes, standings, cards, paging dots) and the ruler from one race view; reported:
// the rows that emitted dataChanged per tick against the boats that moved.
#include "display/racedisplaymodel.h"
#include "session/uuidtext.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kCrews = 10;
constexpr int kErgsPerCrew = 6;
constexpr int kPaceBoats = 4;
constexpr int kTicks = 600; // one minute of the race

// Ids spread over all their bits, as the random ones of a real roster: ids that differ only in
// their last digits fall into few hash buckets, which a real room never sees.
QUuid idOf(int n)
{
    static const QUuid kRoom = QUuid::fromString(u"6f1f2a4c-8d3e-4b7a-9c51-2e0d3f6a7b80"_s);
    return QUuid::createUuidV5(kRoom, QString::number(n));
}

RaceView startingView()
{
    RaceView v;
    v.phase = Phase::rowing;
    v.busy = true;
    v.sessionWorkout = Workout{.amount = 2000};
    v.totalGoal = 2000;
    v.fallbackColor = QColor(0x70, 0xe2, 0xca);
    v.zoomClock = 1000;
    v.zoomCycleStart = 1000;
    v.statBoardEnabled = true;
    for (int c = 0; c < kCrews; ++c) {
        const Crew crew{.id = idOf(1000 + c), .name = u"Crew %1"_s.arg(c + 1), .color = c};
        v.teams.append(crew);
        v.raceTeams.append(crew);
        v.colors.insert(crew.id, QColor::fromHsv(c * 30, 200, 230));
        for (int e = 0; e < kErgsPerCrew; ++e) {
            const int n = c * kErgsPerCrew + e + 1;
            const Erg erg{.id = idOf(n), .name = u"PM5 %1"_s.arg(n), .nickname = u"Rower %1"_s.arg(n),
                          .teamId = crew.id, .isDemo = true};
            v.available.append(erg);
            v.selected.insert(erg.id);
            v.entryIds.insert(erg.id);
            v.colors.insert(erg.id, QColor::fromHsv(n * 5, 180, 220));
        }
    }
    for (int p = 0; p < kPaceBoats; ++p)
        v.paceErgs.append(PaceErg{.id = idOf(2000 + p), .name = u"Pace %1"_s.arg(p + 1), .pace = 100.0 + 5 * p,
                                  .strokeRate = 24});
    return v;
}

// The race after `tick` clock steps: each erg rows its own pace with a slow wobble, so leaders
// change places from time to time.
RaceView viewAt(const RaceView &start, int tick)
{
    RaceView v = start;
    const double t = tick * 0.1;
    v.elapsed = t;
    v.zoomClock = start.zoomClock + std::floor(t);
    for (qsizetype i = 0; i < v.available.size(); ++i) {
        const Erg &erg = v.available.at(i);
        const double speed = 4.2 + 0.01 * double(i % 17) + 0.15 * std::sin(t / 7.0 + double(i));
        const double metres = std::min(speed * t, 2000.0);
        v.metres.insert(erg.id, metres);
        v.progress.insert(erg.id, metres / 2000.0);
        v.current.insert(erg.id, Metrics{.distance = metres, .elapsed = t, .pace = 500.0 / speed,
                                         .strokeRate = 26 + int(i % 6), .updatedAt = v.zoomClock});
    }
    return v;
}

void DisplayUpdate(benchmark::State &state)
{
    const RaceView start = startingView();
    std::vector<RaceView> views;
    views.reserve(kTicks);
    for (int tick = 1; tick <= kTicks; ++tick)
        views.push_back(viewAt(start, 100 + tick));

    RaceDisplayModel model;
    model.ruler()->setRulerWidth(1144);
    model.ruler()->setLaneListWidth(1204);
    model.show(views.front());
    qint64 rowsChanged = 0;
    bool counting = true;
    QObject::connect(model.lanes(), &QAbstractItemModel::dataChanged,
                     [&rowsChanged, &counting](const QModelIndex &from, const QModelIndex &to) {
                         if (counting)
                             rowsChanged += to.row() - from.row() + 1;
                     });

    qint64 ticks = 0;
    std::size_t next = 1;
    for (auto _ : state) {
        if (next == views.size()) {
            // Back to the first minute's start: a jump no clock makes, kept out of the figure.
            state.PauseTiming();
            counting = false;
            model.show(views.front());
            counting = true;
            next = 1;
            state.ResumeTiming();
        }
        model.show(views[next++]);
        ++ticks;
    }
    state.counters["laneRows"] = double(model.lanes()->rowCount());
    state.counters["boatsMovedPerTick"] = double(kCrews * kErgsPerCrew + kPaceBoats);
    // Each crew's row shows its team score, which its members move on every tick.
    state.counters["crewScoresMovedPerTick"] = double(kCrews);
    state.counters["changedRowsPerTick"] = ticks ? double(rowsChanged) / double(ticks) : 0;
}
BENCHMARK(DisplayUpdate)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
