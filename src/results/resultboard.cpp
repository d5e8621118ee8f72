/*
 * Turns one session result into what a board shows: ordered boat lines, team lines with scores,
 * and a few headings. The order of the rows comes first, since a boat's place is its position in
 * it. Teams are ranked from the metres and finish times of their members under the workout's
 * scoring rule, and the same rank gives both their order and their score text. The functions keep
 * no state and leave the result they are given unchanged.
 */
#include "results/resultboard.h"

#include "model/characters.h"
#include "model/pacetext.h"
#include "model/workout.h"

#include <QSet>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString kNotStarted = u"Not started"_s;
const QString kDash = u"\u2014"_s;

bool notStarted(const ResultRow &row)
{
    return row.status == kNotStarted;
}

bool hasStrokeMatch(const SessionResult &result)
{
    return result.workout.resolvedSpecialMode() != SpecialMode::none;
}

std::optional<double> percentOf(const ResultRow &row)
{
    // Two cases give no percentage here: a row without a consistency score, and a score that has
    // no percentage to offer.
    return row.consistency ? row.consistency->percent() : std::nullopt;
}

QString wholeRate(double rate)
{
    // Written as a negated comparison so that NaN is caught along with zero and negative rates;
    // infinity needs its own test.
    if (!(rate > 0) || !std::isfinite(rate))
        return kDash;
    // The fraction is cut off and not rounded, so 27.9 shows as "27". The cap at 1e15 keeps the
    // conversion to qint64 within range.
    return QString::number(qint64(std::trunc(std::min(rate, 1e15))));
}

} // namespace

QList<RowRole<BoardLine>> BoardLine::roles()
{
    return {{"lineId", &BoardLine::id},
            {"place", &BoardLine::place},
            {"leads", &BoardLine::leads},
            {"name", &BoardLine::name},
            {"strokeMatch", &BoardLine::strokeMatch},
            {"teamName", &BoardLine::teamName},
            {"metres", &BoardLine::metres},
            {"pace", &BoardLine::pace},
            {"rate", &BoardLine::rate},
            {"result", &BoardLine::result},
            {"finished", &BoardLine::finished}};
}

QList<RowRole<TeamLine>> TeamLine::roles()
{
    return {{"name", &TeamLine::id}, {"strokeMatch", &TeamLine::strokeMatch}, {"score", &TeamLine::score}};
}

namespace ResultBoard {

QList<ResultRow> ordered(const SessionResult &result)
{
    QList<ResultRow> rows = result.rows;
    const bool timed = result.workout.unit == WorkUnit::seconds;
    // Boats that never started go last, whatever else they hold. A timed piece then ranks by
    // metres alone. A distance piece puts finishers first, fastest ahead, and the others after
    // them by metres: finishes of 420 s and 431 s come before a boat stopped at 1,800 m, which
    // comes before one at 1,500 m. The stable sort leaves equal boats in the order of the result.
    std::stable_sort(rows.begin(), rows.end(), [timed](const ResultRow &a, const ResultRow &b) {
        if (notStarted(a) != notStarted(b))
            return notStarted(b);
        if (timed)
            return a.metres > b.metres;
        if (a.finishSeconds.has_value() != b.finishSeconds.has_value())
            return a.finishSeconds.has_value();
        if (a.finishSeconds)
            return *a.finishSeconds < *b.finishSeconds;
        return a.metres > b.metres;
    });
    return rows;
}

PerformanceRank teamRank(const SessionResult &result, const QString &teamName)
{
    const Workout &workout = result.workout;
    const TeamScoring scoring = workout.resolvedTeamScoring();
    const bool distance = workout.unit == WorkUnit::metres;
    // The distance of the whole piece: 4 repetitions of 500 m make 2,000 m, so a member with 1,999
    // m counts as short. Multiplying as doubles avoids integer overflow.
    const double fullDistance = double(workout.amount) * double(workout.repetitions);
    QList<double> metres;
    QList<std::optional<double>> finishes;
    for (const ResultRow &row : result.rows) {
        // A row without a team compares unequal to any name, the empty one included, so it is left
        // out.
        if (row.teamName != teamName)
            continue;
        metres.append(row.metres);
        // A member short of the distance, or any member of a time piece, stands for no time,
        // so "Slowest" and "Average" then have none for the team.
        finishes.append(distance && row.metres >= fullDistance ? row.finishSeconds : std::nullopt);
    }
    return PerformanceRank{score(scoring, metres), finishScore(scoring, finishes)};
}

QList<QString> teamOrder(const SessionResult &result)
{
    // The list keeps each name once in order of first appearance, while the set makes the test for
    // a repeated name quick.
    QList<QString> names;
    QSet<QString> seen;
    for (const ResultRow &row : result.rows) {
        if (row.teamName && !seen.contains(*row.teamName)) {
            seen.insert(*row.teamName);
            names.append(*row.teamName);
        }
    }
    // Ranks are worked out once per team here, because the sort below compares each team several
    // times and teamRank() walks all rows on each call.
    QHash<QString, PerformanceRank> ranks;
    for (const QString &name : std::as_const(names))
        ranks.insert(name, teamRank(result, name));
    std::sort(names.begin(), names.end(), [&ranks](const QString &a, const QString &b) {
        // Each name already has its rank, so these lookups insert nothing and the two references
        // stay valid side by side.
        const PerformanceRank &ra = ranks[a];
        const PerformanceRank &rb = ranks[b];
        // Asked in both directions, because neither team leads when they are level. The name then
        // decides, and as names are unique here the order is always settled.
        if (ra.leads(rb))
            return true;
        if (rb.leads(ra))
            return false;
        return codePointLess(a, b); // upper-case letters before lower-case ones
    });
    return names;
}

QList<BoardLine> lines(const SessionResult &result, const QLocale &locale)
{
    const QList<ResultRow> rows = ordered(result);
    const bool match = hasStrokeMatch(result);
    QList<BoardLine> out;
    out.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const ResultRow &row = rows.at(i);
        BoardLine line;
        line.id = row.id;
        // The number is the position in the order, so two boats with equal results still get
        // different places, such as #1 and #2.
        line.place = notStarted(row) ? kDash : u"#"_s + QString::number(i + 1);
        line.leads = i == 0;
        line.name = row.name;
        // The column is filled only for workouts with a special mode. The stroke seat is labelled
        // as such in place of a percentage.
        if (match)
            line.strokeMatch = row.isStrokeSeat == true ? u"Stroke seat"_s : consistencyText(percentOf(row));
        line.teamName = row.teamName.value_or(QString());
        line.metres = ResultTexts::wholeMetres(row.metres, locale);
        // Without metres there is no pace to work out, so the dash stands in.
        line.pace = row.metres > 0 ? split(row.pace()) : kDash;
        line.rate = wholeRate(row.averageRate);
        line.finished = row.finishSeconds.has_value();
        // A status text wins over a finish time, and a boat with neither is shown as partial. The
        // finished flag above looks at the time alone, so a row can be finished and still show its
        // status.
        if (row.status)
            line.result = *row.status;
        else if (row.finishSeconds)
            line.result = clock(*row.finishSeconds);
        else
            line.result = u"Partial"_s;
        out.append(std::move(line));
    }
    return out;
}

QList<TeamLine> teams(const SessionResult &result, const QLocale &locale)
{
    const bool match = hasStrokeMatch(result);
    QList<TeamLine> out;
    for (const QString &name : teamOrder(result)) {
        TeamLine line;
        line.id = name;
        if (match) {
            QList<double> percents;
            for (const ResultRow &row : result.rows) {
                if (row.teamName == name) {
                    // Members without a percentage are left out and not counted as zero: with 90,
                    // none and 80, the average is taken over 90 and 80.
                    if (const auto p = percentOf(row))
                        percents.append(*p);
                }
            }
            line.strokeMatch = consistencyText(ConsistencyScore::average(percents));
        }
        const PerformanceRank rank = teamRank(result, name);
        // The scoring may give a team no finish time, as in timed pieces, where teamRank() passes
        // none on; the score is then its metres.
        line.score = rank.finishSeconds ? clock(*rank.finishSeconds)
                                        : ResultTexts::wholeMetres(rank.metres, locale) + u" m"_s;
        out.append(std::move(line));
    }
    return out;
}

QString summary(const SessionResult &result, const TextStyle &style)
{
    return QString::number(result.rows.size()) + u" boats · "_s + ResultTexts::abbreviatedDateTime(result.date, style);
}

QString certification(const SessionResult &result, const TextStyle &style)
{
    // An uncertified result gives an empty text, not a label without a date.
    if (!result.certifiedAt)
        return {};
    return u"Certified · "_s + ResultTexts::abbreviatedDateTime(*result.certifiedAt, style);
}

QString teamsHeading(const SessionResult &result)
{
    return u"Teams · "_s + title(result.workout.resolvedTeamScoring());
}

} // namespace ResultBoard
