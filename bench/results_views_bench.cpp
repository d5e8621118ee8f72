// The result history on screen: 100 saved results of 24 rows each, opened and scrolled from the
// top to the bottom, offscreen with the software renderer. Reports the main thread's CPU time
// per frame (the software renderer polishes, syncs and draws there), median and worst.
#include "app/appengine.h"
#include "app/qmlplugins.h"
#include "results/historyviewmodel.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QGuiApplication &application()
{
    static int argc = 1;
    static char name[] = "results_views_bench";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    static QGuiApplication app(argc, argv);
    return app;
}

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// A full history: 100 results of 24 rows each (rowers in four crews, pace boats, an erg that
// never started), newest first.
QList<SessionResult> fullHistory()
{
    QList<SessionResult> history;
    for (int r = 0; r < 100; ++r) {
        SessionResult result;
        result.id = QUuid::createUuid();
        result.date = 760'000'000 - r * 3600.0;
        result.workout.name = u"Piece "_s + QString::number(100 - r);
        result.isDemo = r % 3 == 0;
        if (r % 4 == 0)
            result.certifiedAt = result.date + 600;
        for (int i = 0; i < 24; ++i) {
            ResultRow row;
            row.id = QUuid::createUuid();
            row.name = u"Rower "_s + QString::number(i);
            row.metres = 1500.0 + i * 20.5;
            row.seconds = 420;
            if (i < 20) {
                row.isStrokeSeat = false;
                row.teamName = u"Crew "_s + QString::number(i % 4);
            } else if (i == 23) {
                row.status = u"Not started"_s;
            }
            result.rows.append(row);
        }
        history.append(result);
    }
    return history;
}

// Waits for the next frame the window draws; false when none comes within a second.
bool nextFrame(QQuickWindow &window)
{
    QEventLoop loop;
    bool drawn = false;
    const auto swapped = QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, [&] {
        drawn = true;
        loop.quit();
    });
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    window.update();
    loop.exec();
    QObject::disconnect(swapped);
    return drawn;
}

void BM_HistoryOpenAndScroll(benchmark::State &bench)
{
    application();
    const QList<SessionResult> history = fullHistory();
    std::vector<double> frames;
    double openMs = 0;
    for (auto _ : bench) {
        QQmlEngine engine;
        AppEngine::prepare(engine);
        QQuickWindow window;
        window.resize(1000, 700);

        // Opening: the view and its model built, the history read, the first frame drawn.
        const double openStart = threadCpuMs();
        QQmlComponent component(&engine, QUrl(u"qrc:/Catchboard/Results/ResultHistory.qml"_s));
        std::unique_ptr<QObject> object(component.create());
        auto *view = qobject_cast<QQuickItem *>(object.get());
        auto *model = view ? view->property("model").value<HistoryViewModel *>() : nullptr;
        if (!model) {
            bench.SkipWithError("the result history did not load");
            return;
        }
        model->showHistory(history);
        view->setParentItem(window.contentItem());
        view->setSize(window.size());
        window.show();
        if (!nextFrame(window)) {
            bench.SkipWithError("no first frame");
            return;
        }
        openMs = threadCpuMs() - openStart;

        auto *list = view->findChild<QQuickItem *>(u"historyList"_s);
        if (!list || model->lines()->count() != 100) {
            bench.SkipWithError("the history list is not there");
            return;
        }
        // Top to bottom at a brisk flick's pace: 40 points a frame.
        frames.clear();
        QElapsedTimer elapsed;
        elapsed.start();
        while (!list->property("atYEnd").toBool()) {
            const double start = threadCpuMs();
            list->setProperty("contentY", list->property("contentY").toDouble() + 40.0);
            if (!nextFrame(window))
                break;
            frames.push_back(threadCpuMs() - start);
        }
        bench.SetIterationTime(double(elapsed.nsecsElapsed()) / 1e9);
    }
    if (frames.empty()) {
        bench.SkipWithError("no frame was drawn while scrolling");
        return;
    }
    std::sort(frames.begin(), frames.end());
    bench.counters["open_cpu_ms"] = openMs;
    bench.counters["frames"] = double(frames.size());
    bench.counters["median_frame_cpu_ms"] = frames[frames.size() / 2];
    bench.counters["worst_frame_cpu_ms"] = frames.back();
}

} // namespace

BENCHMARK(BM_HistoryOpenAndScroll)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5);
