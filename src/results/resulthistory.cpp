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

QString summary(const SessionResult &result, const QLocale &locale)
{
    double metres = 0;
    for (const ResultRow &row : result.rows)
        metres += row.metres;
    return QString::number(result.rows.size()) + u" ergs · "_s + ResultTexts::wholeMetres(metres, locale) + u" m"_s;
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
