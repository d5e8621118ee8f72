// The header's share of one 0.1 s tick of the session clock in a full room: 60 real monitors in
// 10 crews and 4 pace boats, rowing a long distance piece, with the six header view models (race
// control panel, session timer, broadcast indicator, status strip, connection box, group workout
// controls) following the window's stores as the header's views make them follow. The monitors
// report twice a second, between ticks; the window's one-second display clock runs as well.
//
// Measured: the main-thread time spent in the header models' own slots per tick, the reports'
// signals included. A probe connected to every signal of the three stores before the models
// connect marks the moment a signal reaches them, one connected after them reads the time when
// they are done (receivers run in the order they connected); nested signals count once. The
// session engine's own work is the session engine benchmark's.
#include "web/portalbrowser.h"
#include "app/appengine.h"
#include "control/broadcastindicatormodel.h"
#include "control/connectionstatusboxmodel.h"
#include "shell/displaysettings.h"
#include "workouts/groupworkoutcontrolsmodel.h"
#include "control/racecontrolpanelmodel.h"
#include "control/racestatusstripmodel.h"
#include "shell/rootviewstate.h"
#include "control/sessiontimermodel.h"
#include "app/sessionwindows.h"
#include "shell/windowcontext.h"
#include "audio/raceannouncer.h"
#include "audio/racesounds.h"
#include "live/oarfestbroadcast.h"
#include "platform/apppaths.h"
#include "platform/json.h"
#include "platform/preferences.h"
#include "platform/qthttptransport.h"
#include "platform/secretstore.h"
#include "platform/soundoutput.h"
#include "platform/speechsynthesizer.h"
#include "pm5/bluetoothstore.h"
#include "session/sessionstore.h"
#include "session/sessionrun.h"
#include "quietservices.h"
#include "support/manualclock.h"
#include "support/simulatedpm5room.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMetaMethod>
#include <QQmlEngine>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The two ends of the header's share of each signal: `enter` runs before the header models'
// slots, `leave` after them. Only the outermost signal counts; one nested in a slot is inside it.
class SlotClock : public QObject
{
    Q_OBJECT
public:
    QElapsedTimer timer;
    std::vector<qint64> entered;
    qint64 spentNs = 0;

public Q_SLOTS:
    void enter() { entered.push_back(timer.nsecsElapsed()); }
    void leave()
    {
        if (entered.empty())
            return;
        const qint64 since = entered.back();
        entered.pop_back();
        if (entered.empty())
            spentNs += timer.nsecsElapsed() - since;
    }
};

// Connects `slot` of `clock` to every signal `sender` declares beyond QObject's own.
void connectEverySignal(QObject *sender, SlotClock *clock, const char *slot)
{
    const QMetaObject *meta = sender->metaObject();
    const QMetaMethod target = clock->metaObject()->method(clock->metaObject()->indexOfSlot(slot));
    for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() == QMetaMethod::Signal)
            QObject::connect(sender, method, clock, target);
    }
}

void writeJson(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

void BM_HeaderPerTickWithSixtyMonitors(benchmark::State &bench)
{
    constexpr int kErgs = 60;
    constexpr int kCrews = 10;
    QLoggingCategory::setFilterRules(u"com.tidewing.app.PM5.info=false"_s);

    QTemporaryDir dir;
    AppPaths::overrideRoot(dir.path() + u"/Tidewing"_s);
    QDir().mkpath(AppPaths::supportFolder());

    ManualClock clock;
    SimulatedPM5Room room(clock);
    MemoryPreferences preferences;
    DisplaySettings displaySettings(preferences);
    QtHttpTransport http;
    NoSecrets secrets;
    PortalBrowser portal({.transport = &http, .site = PortalSite{QUrl(u"http://127.0.0.1:9"_s), u"localhost"_s}},
                         dir.path() + u"/WebProfile"_s);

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
        SimulatedPM5 &monitor = room.addMonitor(u"PM5 4300%1"_s.arg(i, 5, 10, QChar(u'0')));
        monitor.retrievable = true;
        monitor.strokeRate = 24 + i % 8;
        monitor.pace = 110 + i % 20;
        monitor.workoutState = 1;
        monitors.push_back(&monitor);
        state.ergs.append(Erg{.id = monitor.id, .name = monitor.localName.value_or(u"PM5"_s),
                              .nickname = u"Rower %1"_s.arg(i + 1), .teamId = state.teams.at(i % kCrews).id});
    }
    for (int p = 0; p < 4; ++p)
        state.paceErgs.append(PaceErg{.name = u"Pace %1"_s.arg(p + 1), .pace = 100.0 + 5 * p, .strokeRate = 28});
    state.selectedWorkout = Workout{.name = u"Long row"_s, .amount = 100'000};
    writeJson(AppPaths::file(u"state.json"_s), json::encode(state).value());

    QQmlEngine engine;
    AppEngine::prepare(engine);
    WindowServices services{
        .clock = &clock,
        .preferences = &preferences,
        .displaySettings = &displaySettings,
        .centralFactory = room.factory(),
        .logbookTransport = &http,
        .secrets = &secrets,
        .portal = &portal,
        .collaborators = quietCollaborators(preferences, clock)};
    SessionWindows windows(services, engine);
    std::unique_ptr<SessionWindow> window = windows.makeHeadlessWindow(WindowKind::main);
    SessionStore &store = window->store();
    room.settle();

    const auto reportAll = [&] {
        for (SimulatedPM5 *monitor : monitors) {
            monitor->distance += 2.2;
            monitor->elapsed += 0.5;
            monitor->sendGeneralStatus();
            monitor->sendAdditionalStatus();
        }
        room.settle();
    };
    reportAll();

    SlotClock probe;
    probe.timer.start();
    const std::vector<QObject *> inputs{&store, &window->bluetooth(), &window->state(), &displaySettings};
    for (QObject *input : inputs)
        connectEverySignal(input, &probe, "enter()");
    RaceControlPanelModel controls;
    SessionTimerModel timer;
    BroadcastIndicatorModel chip;
    RaceStatusStripModel strip;
    ConnectionStatusBoxModel box;
    GroupWorkoutControlsModel workoutControls;
    for (WindowModel *model : std::initializer_list<WindowModel *>{&controls, &timer, &chip, &strip, &box,
                                                                   &workoutControls})
        model->setContext(&window->context());
    for (QObject *input : inputs)
        connectEverySignal(input, &probe, "leave()");

    store.run()->start(clock.now(), true);
    if (store.phase() != Phase::rowing || store.entries().size() != kErgs) {
        bench.SkipWithError(qPrintable(u"the race did not start: "_s + store.errorText()));
        return;
    }
    if (box.bluetoothText() != u"60 ergs connected"_s) {
        bench.SkipWithError(qPrintable(u"the monitors are not all connected: "_s + box.bluetoothText()));
        return;
    }

    std::vector<double> seconds;
    int tick = 0;
    for (auto _ : bench) {
        probe.spentNs = 0;
        if (++tick % 5 == 0)
            reportAll();
        clock.advance(SessionRun::kClockPeriod);
        const double took = double(probe.spentNs) / 1e9;
        bench.SetIterationTime(took);
        seconds.push_back(took);
    }
    if (store.phase() != Phase::rowing)
        bench.SkipWithError("the race ended during the measurement");

    std::sort(seconds.begin(), seconds.end());
    bench.counters["median_us"] = seconds.empty() ? 0.0 : seconds.at(seconds.size() / 2) * 1e6;
    bench.counters["p99_us"] = seconds.empty() ? 0.0 : seconds.at(seconds.size() * 99 / 100) * 1e6;
    bench.counters["max_us"] = seconds.empty() ? 0.0 : seconds.back() * 1e6;
}

} // namespace

BENCHMARK(BM_HeaderPerTickWithSixtyMonitors)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#include "header_bench.moc"
