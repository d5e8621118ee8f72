/*
 * Writes timestamped progress lines to standard error when the environment asks for them.
 * Everything hangs on the window's first swapped frame: it is reported at once and, in race mode,
 * also starts the race, whose end is picked up from the store's phase changes.
 */
#include "app/launchprobe.h"

#include "shell/rootviewstate.h"
#include "app/sessionwindows.h"
#include "session/sessionrun.h"
#include "session/sessionstore.h"

#include <QQuickWindow>

#include <chrono>
#include <cstdio>

namespace {

void report(const char *what)
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::fprintf(stderr, "keelwise-probe %s %lld\n", what,
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    std::fflush(stderr);
}

void startRace(SessionWindow &window)
{
    SessionStore &store = window.store();
    // Connected before start(), so a phase change made during that call is reported too.
    QObject::connect(&store, &SessionStore::phaseChanged, &store, [&store] {
        if (store.phase() == Phase::results)
            report("race-finished");
    });
    window.state().setEventWelcome(false);
    store.run()->start(std::nullopt, false);
}

} // namespace

void LaunchProbe::attach(SessionWindow &window)
{
    const QByteArray asked = qgetenv("KEELWISE_LAUNCH_PROBE");
    QQuickWindow *shown = window.window();
    if (asked.isEmpty() || !shown)
        return;
    // Written from the render thread, as the frame is handed over.
    QObject::connect(shown, &QQuickWindow::frameSwapped, shown, [] { report("first-frame"); },
                     static_cast<Qt::ConnectionType>(Qt::DirectConnection | Qt::SingleShotConnection));
    if (asked == "race") {
        // Queued, unlike the report above: startRace() touches the store and view state, so it
        // must run on the window's own thread, not the render thread.
        QObject::connect(shown, &QQuickWindow::frameSwapped, &window, [&window] { startRace(window); },
                         static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    }
}
