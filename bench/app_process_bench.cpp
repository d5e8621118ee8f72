// The application as a user starts it: the optimised binary (build/release/bin, or the path in
// KEELWISE_APP_BINARY) with its real main, speech, browser engine and secret store, in a fresh
// home, offscreen and under Xvfb with a session bus, as on a desktop. Measures launch to the
// first frame of the main window, and the memory of the application with every process it
// started (their proportional set sizes, summed): idle at the session chooser, and after a demo
// race of 60 ergs and 4 pace boats.
//
// An absolute launch time tells little on a shared machine. BM_LaunchAgainstABareWindow launches
// the application and bare_window (bench/barewindow.cpp: a Qt Quick window of the same size with
// one line of text, the same renderer) in turn, seven pairs, the order alternating, and reports
// the application's median launch over the bare window's median (`x_bare`): with no state file,
// and with the worst-case history of bench/clubhistory.h (`state_MB`).
//
// The application tells the moments through KEELWISE_LAUNCH_PROBE (src/app/launchprobe.h): its
// first frame on the monotonic clock, and the end of the race it is asked to row. Each
// repetition is one launch; the report's median and spread are over the repetitions, and the
// load counter is the machine's one-minute load average at the measurement.
#include "clubhistory.h"
#include "model/savedstate.h"
#include "platform/json.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QCoreApplication &application()
{
    static int argc = 1;
    static char name[] = "app_process_bench";
    static char *argv[] = {name, nullptr};
    static auto *app = new QCoreApplication(argc, argv);
    return *app;
}

QString binary()
{
    const QString asked = qEnvironmentVariable("KEELWISE_APP_BINARY");
    return asked.isEmpty() ? QStringLiteral(KEELWISE_SOURCE_DIR "/build/release/bin/keelwise-catchboard") : asked;
}

// The bare window beside this program, or the one KEELWISE_BARE_WINDOW names.
QString bareWindow()
{
    const QString asked = qEnvironmentVariable("KEELWISE_BARE_WINDOW");
    return asked.isEmpty() ? QCoreApplication::applicationDirPath() + u"/bare_window"_s : asked;
}

double steadyNanoseconds()
{
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}

double loadAverage()
{
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : 0;
}

// Runs the event loop for a while: the benchmark waits for another process, never for itself.
void wait(int milliseconds)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

// The process and every process below it, as /proc tells them.
QList<qint64> processTree(qint64 root)
{
    QHash<qint64, QList<qint64>> children;
    for (const QString &entry : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(u"/proc/"_s + entry + u"/stat"_s);
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // "pid (name) state ppid …": the name may hold spaces and parentheses.
        const auto fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            children[fields.at(1).toLongLong()].append(pid);
    }
    QList<qint64> tree{root};
    for (qsizetype i = 0; i < tree.size(); ++i)
        tree.append(children.value(tree.at(i)));
    return tree;
}

double kilobytes(qint64 pid, const QByteArray &field)
{
    QFile rollup(u"/proc/%1/smaps_rollup"_s.arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : rollup.readAll().split('\n')) {
        if (line.startsWith(QByteArray(field + ':')))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toDouble();
    }
    return 0;
}

struct Memory
{
    double pss = 0; // MB, summed over the tree
    double rss = 0; // MB, summed over the tree (counts shared pages once per process)
    double appPss = 0;
    int processes = 0;
};

Memory memoryOf(qint64 root)
{
    Memory m;
    for (qint64 pid : processTree(root)) {
        const double pss = kilobytes(pid, "Pss") / 1024.0;
        m.pss += pss;
        m.rss += kilobytes(pid, "Rss") / 1024.0;
        if (pid == root)
            m.appPss = pss;
        ++m.processes;
    }
    return m;
}

// A line a server prints once it is up (its display number, its bus address), or empty when it
// did not start within 10 s.
QString firstLine(QProcess &server)
{
    QString line;
    QElapsedTimer waited;
    waited.start();
    while (line.isEmpty() && waited.elapsed() < 10'000 && server.state() != QProcess::NotRunning) {
        server.waitForReadyRead(100);
        line = QString::fromLatin1(server.readAllStandardOutput()).trimmed();
    }
    return line;
}

void stop(QProcess &server)
{
    server.terminate();
    if (!server.waitForFinished(5000))
        server.kill();
}

// The desktop session a user starts the application in, for the runs under Xvfb: an X server of
// its own and a session bus. Without a bus, the first program that asks for one (Qt's
// accessibility bridge, in every launch on X) has the D-Bus library start one for it, which no
// desktop does.
class VirtualDisplay
{
public:
    VirtualDisplay()
    {
        m_server.setProgram(u"Xvfb"_s);
        m_server.setArguments({u"-displayfd"_s, u"1"_s, u"-nolisten"_s, u"tcp"_s, u"-screen"_s, u"0"_s,
                               u"1920x1080x24"_s});
        m_server.start();
        m_display = firstLine(m_server);
        m_bus.setProgram(u"dbus-daemon"_s);
        m_bus.setArguments({u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
        m_bus.start();
        m_busAddress = firstLine(m_bus);
    }
    ~VirtualDisplay()
    {
        stop(m_bus);
        stop(m_server);
    }
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    [[nodiscard]] QString display() const { return m_display.isEmpty() ? QString() : u":"_s + m_display; }
    // Empty when the bus did not start: the runs go on, as on a desktop without one.
    [[nodiscard]] const QString &busAddress() const { return m_busAddress; }

private:
    QProcess m_server;
    QString m_display;
    QProcess m_bus;
    QString m_busAddress;
};

enum class Screen { offscreen, xvfb };

// One run of the application in a fresh home.
class Launch
{
public:
    Launch(Screen screen, const VirtualDisplay *display, const QByteArray &probe, const std::optional<QByteArray> &state,
           const QString &program = binary())
    {
        const QString home = m_home.path();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "QT_QPA_PLATFORM",
                                 "QT_QUICK_BACKEND", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QString::fromLatin1(name));
        env.insert(u"HOME"_s, home);
        env.insert(u"KEELWISE_LAUNCH_PROBE"_s, QString::fromLatin1(probe));
        if (screen == Screen::offscreen)
            env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        else if (display) {
            env.insert(u"DISPLAY"_s, display->display());
            if (!display->busAddress().isEmpty())
                env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, display->busAddress());
        }
        if (state) {
            const QString folder = home + u"/.local/share/Tidewing"_s;
            QDir().mkpath(folder);
            QFile file(folder + u"/state.json"_s);
            if (file.open(QIODevice::WriteOnly))
                file.write(*state);
        }
        m_app.setProcessEnvironment(env);
        m_app.setWorkingDirectory(home);
        m_app.setProgram(program);
        m_started = steadyNanoseconds();
        m_app.start();
    }
    ~Launch()
    {
        if (m_app.state() == QProcess::NotRunning)
            return;
        m_app.terminate();
        if (!m_app.waitForFinished(10'000))
            m_app.kill();
        m_app.waitForFinished(5000);
    }
    Launch(const Launch &) = delete;
    Launch &operator=(const Launch &) = delete;

    [[nodiscard]] bool running() const { return m_app.state() == QProcess::Running; }
    [[nodiscard]] qint64 pid() const { return m_app.processId(); }

    // Milliseconds from the start of the process to the probe's line `what`; empty when the
    // application ended or stayed silent for `seconds`.
    std::optional<double> awaitProbe(const QByteArray &what, int seconds)
    {
        const QByteArray prefix = "keelwise-probe " + what + ' ';
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < seconds * 1000) {
            if (m_app.state() == QProcess::NotRunning)
                return std::nullopt;
            m_app.waitForReadyRead(50);
            m_err += m_app.readAllStandardError();
            m_app.readAllStandardOutput();
            qsizetype at = 0;
            while ((at = m_err.indexOf(prefix, at)) >= 0) {
                const qsizetype end = m_err.indexOf('\n', at);
                if (end < 0)
                    break;
                const double at_ns = m_err.mid(at + prefix.size(), end - at - prefix.size()).toDouble();
                m_err.remove(0, end + 1);
                return (at_ns - m_started) / 1e6;
            }
            // Keep only a tail of whatever else the application wrote.
            if (m_err.size() > 65'536)
                m_err = m_err.right(4096);
        }
        return std::nullopt;
    }

    [[nodiscard]] QString output() const { return QString::fromLocal8Bit(m_err.right(2000)); }

private:
    QTemporaryDir m_home;
    QProcess m_app;
    double m_started = 0;
    QByteArray m_err;
};

QUuid idFor(int n)
{
    return QUuid(uint(0x5eed0000u + uint(n)), 0x1234, 0x4abc, 0x8a, 0xbc, 0xde, 0xf0, 0x12, 0x34, 0x56, 0x78);
}

// A local race in demo mode: 60 simulated ergs in 10 crews and 4 pace boats over 1,000 m.
QByteArray demoRaceOfSixty()
{
    SavedState state;
    state.sessionKind = SessionKind::localEvent;
    state.demoMode = true;
    for (int c = 0; c < 10; ++c) {
        Crew crew{.id = idFor(1000 + c), .name = u"Crew %1"_s.arg(c + 1)};
        crew.color = c;
        crew.isDemo = true;
        state.teams.append(crew);
    }
    for (int i = 0; i < 60; ++i) {
        // Field by field: GCC 12 takes an aggregate this large for one read uninitialised.
        Erg erg;
        erg.id = idFor(i);
        erg.name = u"Demo %1"_s.arg(i + 1);
        erg.nickname = u"Rower %1"_s.arg(i + 1);
        erg.teamId = state.teams.at(i % 10).id;
        erg.isDemo = true;
        state.ergs.append(erg);
    }
    for (int p = 0; p < 4; ++p)
        state.paceErgs.append(PaceErg{.id = idFor(2000 + p), .name = u"Pace %1"_s.arg(p + 1), .pace = 100.0 + 5 * p,
                                      .strokeRate = 28});
    state.selectedWorkout = Workout{.name = u"1000m"_s, .amount = 1000};
    return json::encode(state).value();
}

bool ready(benchmark::State &bench, Screen screen, const VirtualDisplay *display)
{
    application();
    if (!QFileInfo(binary()).isExecutable()) {
        bench.SkipWithError(qPrintable(u"no application at "_s + binary()
                                       + u": build it with cmake --preset release && cmake --build --preset release"_s));
        return false;
    }
    if (screen == Screen::xvfb && (!display || display->display().isEmpty())) {
        bench.SkipWithError("Xvfb did not start");
        return false;
    }
    return true;
}

const VirtualDisplay *displayFor(Screen screen)
{
    if (screen != Screen::xvfb)
        return nullptr;
    static VirtualDisplay display;
    return &display;
}

// The memory a run ended with, named by the moment it was taken ("idle", "race"), and the
// machine's load then.
void reportMemory(benchmark::State &bench, const std::string &moment, const Memory &memory, double load)
{
    bench.counters[moment + "_pss_MB"] = memory.pss;
    bench.counters[moment + "_app_pss_MB"] = memory.appPss;
    bench.counters[moment + "_rss_MB"] = memory.rss;
    bench.counters["processes"] = memory.processes;
    bench.counters["load"] = load;
}

// Launch to the first frame, then the memory idle at the session chooser.
void BM_RealLaunchToFirstFrame(benchmark::State &bench)
{
    const auto screen = Screen(bench.range(0));
    const VirtualDisplay *display = displayFor(screen);
    if (!ready(bench, screen, display))
        return;
    Memory idle;
    double load = 0;
    for (auto _ : bench) {
        Launch app(screen, display, "frame", std::nullopt);
        const auto frame = app.awaitProbe("first-frame", 60);
        if (!frame) {
            bench.SkipWithError(qPrintable(u"no first frame: "_s + app.output()));
            return;
        }
        bench.SetIterationTime(*frame / 1000.0);
        // Idle at the chooser: whatever starts after the first frame has had its moment.
        wait(3000);
        idle = memoryOf(app.pid());
        load = loadAverage();
    }
    reportMemory(bench, "idle", idle, load);
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The application's launch against the bare window's, in turn; one pair an iteration.
void BM_LaunchAgainstABareWindow(benchmark::State &bench)
{
    const auto screen = Screen(bench.range(0));
    const bool withHistory = bench.range(1) != 0;
    const VirtualDisplay *display = displayFor(screen);
    if (!ready(bench, screen, display))
        return;
    if (!QFileInfo(bareWindow()).isExecutable()) {
        bench.SkipWithError(qPrintable(u"no bare window at "_s + bareWindow()));
        return;
    }
    std::optional<QByteArray> state;
    if (withHistory)
        state = json::encode(clubhistory::history(clubhistory::kWorstCase)).value();

    std::vector<double> ours;
    std::vector<double> bare;
    double load = 0;
    for (auto _ : bench) {
        const auto launch = [&](bool application) -> std::optional<double> {
            Launch app(screen, display, "frame", application ? state : std::nullopt,
                       application ? binary() : bareWindow());
            const auto frame = app.awaitProbe("first-frame", 60);
            if (!frame)
                bench.SkipWithError(qPrintable(u"no first frame: "_s + app.output()));
            return frame;
        };
        // Turn about, so that neither always runs right after the other.
        const bool bareFirst = ours.size() % 2 == 0;
        const auto first = launch(!bareFirst);
        if (!first)
            return;
        const auto second = launch(bareFirst);
        if (!second)
            return;
        const double application = bareFirst ? *second : *first;
        const double reference = bareFirst ? *first : *second;
        ours.push_back(application);
        bare.push_back(reference);
        bench.SetIterationTime(application / 1000.0);
        load = std::max(load, loadAverage());
    }
    const double bareMedian = median(bare);
    bench.counters["bare_ms"] = bareMedian;
    bench.counters["ours_ms"] = median(ours);
    bench.counters["x_bare"] = bareMedian > 0 ? median(ours) / bareMedian : 0.0;
    bench.counters["state_MB"] = state ? double(state->size()) / 1e6 : 0.0;
    bench.counters["load"] = load;
}

// A demo race of 60 ergs from the first frame to its result, then the memory.
void BM_RealDemoRaceOfSixtyErgs(benchmark::State &bench)
{
    const auto screen = Screen(bench.range(0));
    const VirtualDisplay *display = displayFor(screen);
    if (!ready(bench, screen, display))
        return;
    const QByteArray state = demoRaceOfSixty();
    Memory after;
    double load = 0;
    for (auto _ : bench) {
        Launch app(screen, display, "race", state);
        if (!app.awaitProbe("first-frame", 60)) {
            bench.SkipWithError(qPrintable(u"no first frame: "_s + app.output()));
            return;
        }
        const auto finished = app.awaitProbe("race-finished", 300);
        if (!finished) {
            bench.SkipWithError(qPrintable(u"the race did not finish: "_s + app.output()));
            return;
        }
        bench.SetIterationTime(*finished / 1000.0);
        wait(2000);
        after = memoryOf(app.pid());
        load = loadAverage();
    }
    reportMemory(bench, "race", after, load);
}

} // namespace

// Arguments: 0 offscreen, 1 under Xvfb; no state file (0) or the worst-case history (1).
BENCHMARK(BM_LaunchAgainstABareWindow)->ArgNames({"xvfb", "history"})->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})
    ->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
// Argument: 0 offscreen, 1 under Xvfb.
BENCHMARK(BM_RealLaunchToFirstFrame)->ArgName("xvfb")->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Repetitions(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RealDemoRaceOfSixtyErgs)->ArgName("xvfb")->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
