/*
 * Times filling a new history model from one synthetic list that is built once, before the timed
 * loop starts.
 */
#include "results/historyviewmodel.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// A full history: 100 results of 24 rows each (rowers, pace boats and ergs that did not row).
QList<SessionResult> fullHistory()
{
    QList<SessionResult> history;
    for (int r = 0; r < 100; ++r) {
        SessionResult result;
        // Dates rise an hour per result, so the newest comes last: r = 99 gives 760,356,400.
        result.date = 760'000'000 + r * 3600.0;
        result.workout.name = u"Piece "_s + QString::number(r);
        for (int i = 0; i < 24; ++i) {
            ResultRow row;
            row.id = QUuid::createUuid();
            row.name = u"Rower "_s + QString::number(i);
            row.metres = 1500.0 + i * 20.5;
            row.seconds = 420;
            // Rows 0–19 form four crews of five; 20–22 keep the default seat flag and team, as
            // does 23, which adds a status.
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

void BM_HistoryModelBuild(benchmark::State &state)
{
    const QList<SessionResult> history = fullHistory();
    for (auto _ : state) {
        // Declared inside the loop, so each iteration starts without earlier lines and also times
        // the model's destruction.
        HistoryViewModel model;
        model.showHistory(history);
        benchmark::DoNotOptimize(model.lines()->count());
    }
}
BENCHMARK(BM_HistoryModelBuild)->Unit(benchmark::kMillisecond);

} // namespace
