// Launch: from building the application's windows to the first frame of the main window, on the
// state file of a typical season (argument 0) or of the worst case, a 60-erg room's 100 results
// of 20-minute pieces (argument 1; bench/clubhistory.h), offscreen with the software renderer.
// Reports the state file's size and the resident memory of the process once that window is idle.
#include "clubhistory.h"
#include "quietservices.h"
#include "app/appengine.h"
#include "shell/displaysettings.h"
#include "app/qmlplugins.h"
#include "app/sessionwindows.h"
#include "audio/raceannouncer.h"
#include "audio/racesounds.h"
#include "live/oarfestbroadcast.h"
#include "platform/apppaths.h"
#include "platform/clock.h"
#include "platform/json.h"
#include "platform/preferences.h"
#include "platform/qthttptransport.h"
#include "platform/secretstore.h"
#include "platform/soundoutput.h"
#include "platform/speechsynthesizer.h"
#include "session/sessionstore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

QGuiApplication &application()
{
    static int argc = 1;
    static char name[] = "app_launch_bench";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    // Never destroyed: the views' fonts and plugins outlive the benchmark's own teardown.
    static auto *app = new QGuiApplication(argc, argv);
    return *app;
}

double residentMegabytes()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

void BM_LaunchToFirstFrame(benchmark::State &bench)
{
    application();
    QTemporaryDir dir;
    AppPaths::overrideRoot(dir.path() + u"/Tidewing"_s);
    QDir().mkpath(AppPaths::supportFolder());
    const clubhistory::Size size = bench.range(0) == 0 ? clubhistory::kTypicalSeason : clubhistory::kWorstCase;
    const QByteArray document = json::encode(clubhistory::history(size)).value();
    {
        QFile file(AppPaths::file(u"state.json"_s));
        if (!file.open(QIODevice::WriteOnly) || file.write(document) != document.size()) {
            bench.SkipWithError("the state file could not be written");
            return;
        }
    }
    SystemClock clock;
    MemoryPreferences preferences;
    DisplaySettings displaySettings(preferences);
    QtHttpTransport logbookTransport;
    NoSecrets secrets;
    double resident = 0;

    for (auto _ : bench) {
        QElapsedTimer elapsed;
        elapsed.start();
        QQmlEngine engine;
        AppEngine::prepare(engine);
        WindowServices services{
            .clock = &clock,
            .preferences = &preferences,
            .displaySettings = &displaySettings,
            .centralFactory = [](BleCentralDelegate &) -> std::unique_ptr<BleCentral> { return nullptr; },
            .logbookTransport = &logbookTransport,
            .secrets = &secrets,
            .collaborators = quietCollaborators(preferences, clock)};
        SessionWindows windows(services, engine);
        QEventLoop firstFrame;
        SessionWindow &main = windows.openMainWindow();
        QObject::connect(main.window(), &QQuickWindow::frameSwapped, &firstFrame, &QEventLoop::quit);
        QTimer::singleShot(10'000, &firstFrame, &QEventLoop::quit);
        firstFrame.exec();
        bench.SetIterationTime(double(elapsed.nsecsElapsed()) / 1e9);
        if (main.store().saved().history.size() != size.results) {
            bench.SkipWithError("the state file was not read");
            return;
        }
        // Idle: let the window settle for a moment, then read the process's resident memory.
        QEventLoop idle;
        QTimer::singleShot(300, &idle, &QEventLoop::quit);
        idle.exec();
        resident = residentMegabytes();
    }
    bench.counters["state_MB"] = double(document.size()) / 1e6;
    bench.counters["idle_rss_MB"] = resident;
}

} // namespace

// One launch per repetition: the first is the cold start, the median the usual one.
BENCHMARK(BM_LaunchToFirstFrame)->ArgName("worst")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5);
