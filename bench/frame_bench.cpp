// Frames of the whole main window at 1440 × 900 during a demo race of 60 ergs in 10 crews and 4
// pace boats, offscreen with the software renderer (the basic render loop: polish, sync and
// render all run on the main thread). The manual clock drives the session: 30 s of race in
// 0.1 s ticks, and after each tick six frames, as a 60 Hz display draws between two readings.
//
// Measured, as CPU time of the main thread (CLOCK_THREAD_CPUTIME_ID, so other programs on a
// shared machine do not count):
// - frame: from the window's update request to the end of its frame (polish, sync, render and
//   the offscreen flush), for every frame the window draws, whoever asked for it;
// - tick: the clock's tick with everything the event loop then runs (store, view models, the
//   QML bindings they wake), the frames drawn meanwhile taken out: the median, the 99th
//   percentile and the longest;
// - capture: reading the stores into the race display's view once, as each of its refreshes does,
//   taken after the tick and outside both figures.
// The session is opened as an operator opens it: the chooser's "Continue" over the saved room.
// Beside it, BM_DemoRaceSessionTickAlone ticks the same race in a store without a window: the
// session's own share of the tick, measured the same way.
// QML binding evaluations are counted by the QML profiler: run the program with
// KEELWISE_QML_PROFILE=1 and
// `-qmljsdebugger=port:PORT,block,services:CanvasFrameRate,EngineControl,DebugMessages` (the
// profiler's service is named CanvasFrameRate: without it the profiler records nothing), attach
// `qmlprofiler --attach localhost -p PORT -o trace.qtd`, and count the Binding ranges; a run with
// KEELWISE_FRAME_TICKS=0 counts what the setup alone evaluates.
// What a single tick spends, the longest ones apart: put perf's uprobes on the tick's two ends,
// `perf probe -x frame_bench -a tickstart=<address of ManualClock::advanceTo>` and
// `-a tickend=<address of RaceView::capture>` (from `nm -C frame_bench`), record
// `perf record -e cpu-clock -F 2000 -e probe_frame_bench:tickstart -e probe_frame_bench:tickend
// --call-graph dwarf ./frame_bench --benchmark_filter=BM_DemoRaceFrames`, and sum the samples of
// the main thread between each pair of `perf script` events. (The window's frames drawn inside a
// tick land there too; the figures above take them out.)
#include "web/portalbrowser.h"
#include "app/appengine.h"
#include "shell/displaysettings.h"
#include "shell/rootviewstate.h"
#include "app/sessionwindows.h"
#include "shell/windowcontext.h"
#include "display/racedisplaymodel.h"
#include "display/raceview.h"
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
#include "session/sessionroster.h"
#include "session/sessionrun.h"
#include "quietservices.h"
#include "support/lanepicture.h"
#include "support/manualclock.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQmlDebuggingEnabler>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kCrews = 10;
constexpr int kErgsPerCrew = 6;
constexpr int kPaceBoats = 4;
constexpr int kRaceTicks = 300;     // 30 s of race at 0.1 s; KEELWISE_FRAME_TICKS sets another
constexpr int kFramesPerTick = 6;   // 60 Hz between readings

// Set when the picture after the race did not show every row in its place: the program then
// fails, whatever the figures.
bool g_pictureFaulty = false;

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Times every frame of a window: from the update request's delivery to the frame's end.
class FrameTimer : public QObject
{
public:
    explicit FrameTimer(QQuickWindow *window) : m_window(window)
    {
        window->installEventFilter(this);
        connect(window, &QQuickWindow::afterFrameEnd, this, [this] {
            if (m_started < 0)
                return;
            frames.push_back(threadSeconds() - m_started);
            m_started = -1;
        }, Qt::DirectConnection);
    }

    std::vector<double> frames; // CPU seconds each

    [[nodiscard]] double total(std::size_t from) const
    {
        double sum = 0;
        for (std::size_t i = from; i < frames.size(); ++i)
            sum += frames[i];
        return sum;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::UpdateRequest)
            m_started = threadSeconds();
        return false;
    }

private:
    QQuickWindow *m_window;
    double m_started = -1;
};

SavedState demoRoom()
{
    SavedState state;
    state.sessionKind = SessionKind::localEvent;
    state.demoMode = true;
    for (int c = 0; c < kCrews; ++c) {
        const Crew crew{.id = QUuid::createUuid(), .name = u"Crew %1"_s.arg(c + 1), .color = c, .isDemo = true};
        state.teams.append(crew);
        for (int e = 0; e < kErgsPerCrew; ++e) {
            const int n = c * kErgsPerCrew + e + 1;
            Erg erg;
            erg.id = QUuid::createUuid();
            erg.name = u"PM5 %1"_s.arg(n);
            erg.nickname = u"Rower %1"_s.arg(n);
            erg.teamId = crew.id;
            erg.isDemo = true;
            state.ergs.append(erg);
        }
    }
    for (int p = 0; p < kPaceBoats; ++p)
        state.paceErgs.append(PaceErg{.name = u"Pace %1"_s.arg(p + 1), .pace = 100.0 + 5 * p, .strokeRate = 24});
    // Long enough that nobody finishes within the measured half minute at demo speed.
    state.selectedWorkout = Workout{.name = u"Head race"_s, .amount = 10'000};
    // The room was open when the program last closed, so the chooser offers to continue it.
    state.resumeSession = true;
    return state;
}

// The demo room as the state file of a support folder inside `dir`, where the stores look for
// it; false when it could not be written.
bool saveDemoRoom(const QTemporaryDir &dir)
{
    AppPaths::overrideRoot(dir.path() + u"/Tidewing"_s);
    QDir().mkpath(AppPaths::supportFolder());
    QFile file(AppPaths::file(u"state.json"_s));
    const QByteArray document = json::encode(demoRoom()).value();
    return file.open(QIODevice::WriteOnly) && file.write(document) == document.size();
}

QQuickItem *findItem(QQuickItem *under, const QString &objectName)
{
    if (!under)
        return nullptr;
    if (under->objectName() == objectName)
        return under;
    for (QQuickItem *child : under->childItems()) {
        if (QQuickItem *found = findItem(child, objectName))
            return found;
    }
    return nullptr;
}

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(std::min(values.size() - 1, std::size_t(double(values.size()) * share)));
}

void BM_DemoRaceFrames(benchmark::State &bench)
{
    QTemporaryDir dir;
    if (!saveDemoRoom(dir)) {
        bench.SkipWithError("the state file could not be written");
        return;
    }

    ManualClock clock;
    MemoryPreferences preferences;
    DisplaySettings displaySettings(preferences);
    QtHttpTransport http;
    NoSecrets secrets;
    PortalBrowser portal({.transport = &http, .site = PortalSite{QUrl(u"http://127.0.0.1:9"_s), u"localhost"_s}},
                         dir.path() + u"/WebProfile"_s);
    QQmlEngine engine;
    AppEngine::prepare(engine);
    WindowServices services{
        .clock = &clock,
        .preferences = &preferences,
        .displaySettings = &displaySettings,
        .centralFactory = [](BleCentralDelegate &) -> std::unique_ptr<BleCentral> { return nullptr; },
        .logbookTransport = &http,
        .secrets = &secrets,
        .portal = &portal,
        .collaborators = quietCollaborators(preferences, clock)};
    SessionWindows windows(services, engine);
    SessionWindow &main = windows.openMainWindow();
    QQuickWindow *window = main.window();
    window->resize(1440, 900);

    const auto drain = [] {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };
    // Through the chooser, as the operator does: its sheet goes only when the chooser says so.
    if (!QTest::qWaitForWindowExposed(window)) {
        bench.SkipWithError("the window was not shown");
        return;
    }
    drain();
    QQuickItem *resume = findItem(window->contentItem(), u"continueButton"_s);
    if (!resume || !resume->isVisible() || !resume->isEnabled()) {
        bench.SkipWithError("the chooser offers no Continue");
        return;
    }
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                      resume->mapToScene(QPointF(resume->width() / 2, resume->height() / 2)).toPoint());
    for (int i = 0; i < 10; ++i)
        drain();
    if (main.state().eventWelcome() || findItem(window->contentItem(), u"sessionChooser"_s)) {
        bench.SkipWithError("the chooser is still on show");
        return;
    }
    main.state().setRaceSetup(false);
    const auto frame = [window] {
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(window, &request);
    };
    SessionStore &store = main.store();
    QQuickItem *contentSlot = findItem(window->contentItem(), u"contentSlot"_s);
    auto *display = contentSlot ? contentSlot->property("display").value<RaceDisplayModel *>() : nullptr;
    QQuickItem *lanes = findItem(window->contentItem(), u"laneList"_s);
    if (!display || !lanes) {
        bench.SkipWithError("the race display is not on show");
        return;
    }
    ErgIds all;
    for (const Erg &erg : store.roster()->available())
        all.insert(erg.id);
    store.setSelected(all);
    for (int i = 0; i < 10; ++i) {
        drain();
        frame();
    }
    // Where the list lays out its first row, before anything moves.
    double firstRow = 0;
    {
        const LanePicture before = lanePicture(lanes);
        const auto first = std::ranges::find(before.lanes, 0, &DrawnLane::index);
        if (first == before.lanes.end()) {
            bench.SkipWithError("the lane list shows no first row");
            return;
        }
        firstRow = first->laidOutY - before.originY;
    }
    store.run()->start(std::nullopt, false);
    // The countdown, then a few seconds for the field to spread, all unmeasured.
    for (int tick = 0; tick < 60; ++tick) {
        clock.advance(SessionRun::kClockPeriod);
        drain();
        frame();
    }
    if (store.phase() != Phase::rowing || store.entries().size() != kCrews * kErgsPerCrew) {
        bench.SkipWithError(qPrintable(u"the race did not start: "_s + store.errorText()));
        return;
    }

    const int raceTicks = qEnvironmentVariableIsSet("KEELWISE_FRAME_TICKS")
        ? qEnvironmentVariableIntValue("KEELWISE_FRAME_TICKS")
        : kRaceTicks;
    FrameTimer timer(window);
    std::vector<double> ticks;
    std::vector<double> captures;
    for (auto _ : bench) {
        timer.frames.clear();
        ticks.clear();
        captures.clear();
        for (int tick = 0; tick < raceTicks; ++tick) {
            const std::size_t framesBefore = timer.frames.size();
            const double start = threadSeconds();
            clock.advance(SessionRun::kClockPeriod);
            drain();
            ticks.push_back(threadSeconds() - start - timer.total(framesBefore));
            const double captureStart = threadSeconds();
            const RaceView view = RaceView::capture(store, displaySettings, main.state());
            captures.push_back(threadSeconds() - captureStart);
            benchmark::DoNotOptimize(view.available.size());
            for (int f = 0; f < kFramesPerTick; ++f) {
                frame();
                drain();
            }
        }
        double all = 0;
        for (const double t : ticks)
            all += t;
        bench.SetIterationTime(all + timer.total(0));
    }
    if (store.phase() != Phase::rowing)
        bench.SkipWithError("the race ended during the measurement");
    // The picture must show every row in view in the place its rank gives it: the slides under
    // way when the last reading came end first (0.35 s of frames at 60 Hz).
    for (int f = 0; f < 30; ++f) {
        QTest::qWait(16);
        frame();
        drain();
    }
    QStringList ids;
    for (const LaneRow &row : display->lanes()->rows())
        ids.append(row.id);
    QStringList faults = laneFaults(lanePicture(lanes), ids, display->sizing()->rowHeight(), display->sizing()->rowSpacing(), firstRow, true);
    const QImage picture = window->grabWindow();
    for (const QString &missing : namesMissingFromPicture(picture, lanes, ids, display->sizing()->rowHeight(), display->sizing()->rowSpacing(),
                                                          firstRow, QColor::fromRgbF(0.063f, 0.145f, 0.235f)))
        faults.append(missing + u" is missing from the picture"_s);
    // To see what was drawn: KEELWISE_FRAME_SHOT=<file.png>.
    if (const QString shot = qEnvironmentVariable("KEELWISE_FRAME_SHOT"); !shot.isEmpty())
        picture.save(shot);
    if (!faults.isEmpty()) {
        g_pictureFaulty = true;
        bench.SkipWithError(qPrintable(u"the picture does not show every row: "_s + faults.mid(0, 5).join(u"; "_s)));
        return;
    }
    bench.counters["frames"] = double(timer.frames.size());
    bench.counters["frame_median_ms"] = percentile(timer.frames, 0.5) * 1e3;
    bench.counters["frame_p99_ms"] = percentile(timer.frames, 0.99) * 1e3;
    bench.counters["tick_median_ms"] = percentile(ticks, 0.5) * 1e3;
    bench.counters["tick_p99_ms"] = percentile(ticks, 0.99) * 1e3;
    bench.counters["tick_max_ms"] = percentile(ticks, 1.0) * 1e3;
    bench.counters["capture_median_us"] = percentile(captures, 0.5) * 1e6;
}

// The same race in a store of its own, without a window: what the session's clock tick costs
// alone.
void BM_DemoRaceSessionTickAlone(benchmark::State &bench)
{
    QTemporaryDir dir;
    if (!saveDemoRoom(dir)) {
        bench.SkipWithError("the state file could not be written");
        return;
    }
    ManualClock clock;
    MemoryPreferences preferences;
    BluetoothStore bluetooth(clock, [](BleCentralDelegate &) -> std::unique_ptr<BleCentral> { return nullptr; });
    SessionStore store(bluetooth, clock, preferences, std::nullopt, MonitorConnection::onRequest,
                       quietCollaborators(preferences, clock)());
    ErgIds all;
    for (const Erg &erg : store.roster()->available())
        all.insert(erg.id);
    store.setSelected(all);
    store.run()->start(std::nullopt, false);
    for (int tick = 0; tick < 60; ++tick) {
        clock.advance(SessionRun::kClockPeriod);
        QCoreApplication::sendPostedEvents();
    }
    if (store.phase() != Phase::rowing || store.entries().size() != kCrews * kErgsPerCrew) {
        bench.SkipWithError(qPrintable(u"the race did not start: "_s + store.errorText()));
        return;
    }
    const int raceTicks = qEnvironmentVariableIsSet("KEELWISE_FRAME_TICKS")
        ? qEnvironmentVariableIntValue("KEELWISE_FRAME_TICKS")
        : kRaceTicks;
    std::vector<double> ticks;
    for (auto _ : bench) {
        ticks.clear();
        double all = 0;
        for (int tick = 0; tick < raceTicks; ++tick) {
            const double start = threadSeconds();
            clock.advance(SessionRun::kClockPeriod);
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            ticks.push_back(threadSeconds() - start);
            all += ticks.back();
        }
        bench.SetIterationTime(all);
    }
    if (store.phase() != Phase::rowing)
        bench.SkipWithError("the race ended during the measurement");
    bench.counters["tick_median_ms"] = percentile(ticks, 0.5) * 1e3;
    bench.counters["tick_p99_ms"] = percentile(ticks, 0.99) * 1e3;
    bench.counters["tick_max_ms"] = percentile(ticks, 1.0) * 1e3;
}

} // namespace

// One iteration is the whole 30 s race; repetitions give the spread.
BENCHMARK(BM_DemoRaceFrames)->UseManualTime()->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DemoRaceSessionTickAlone)->UseManualTime()->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    // The QML profiler's connection is only opened when asked for on the command line.
    if (qEnvironmentVariableIsSet("KEELWISE_QML_PROFILE"))
        QQmlDebuggingEnabler::enableDebugging(true);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return g_pictureFaulty ? 1 : 0;
}
