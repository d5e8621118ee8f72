#include "results/resulthistory.h"

using namespace Qt::StringLiterals;

QList<RowRole<HistoryLine>> HistoryLine::roles()
{
    return {{"resultId", &HistoryLine::id},
            {"name", &HistoryLine::name},
            {"date", &HistoryLine::date},
            {"summary", &HistoryLine::summary},
            {"certified", &HistoryLine::certified},
            {"demo", &HistoryLine::demo}};
}

namespace ResultHistory {

bool rowed(const ResultRow &row)
{
    if (row.status)
        return false;
    return row.isStrokeSeat.has_value() || row.trace.has_value() || row.consistency.has_value()
        || row.teamName.has_value();
}

QString summary(const SessionResult &result, const QLocale &locale)
{
    qsizetype rowers = 0;
    double metres = 0;
    for (const ResultRow &row : result.rows) {
        if (!rowed(row))
            continue;
        ++rowers;
        metres += row.metres;
    }
    return QString::number(rowers) + u" ergs · "_s + ResultTexts::wholeMetres(metres, locale) + u" m"_s;
}

QList<HistoryLine> lines(const QList<SessionResult> &history, const TextStyle &style)
{
    QList<HistoryLine> out;
    out.reserve(history.size());
    for (const SessionResult &result : history) {
        out.append(HistoryLine{result.id, result.workout.name, ResultTexts::numericDateTime(result.date, style),
                               summary(result, style.locale), result.certifiedAt.has_value(), result.isDemo});
    }
    return out;
}

} // namespace ResultHistory
