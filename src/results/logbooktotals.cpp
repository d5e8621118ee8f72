/*
 * Holds the date, ranking and share rules of the totals sheet as free functions that keep no
 * state. A period id is turned into a first and last day, those days bound the metres summed for
 * each account, and the sum is then measured against a goal. Challenges are looked up by id in the
 * list the caller passes, and an id that is not found yields an empty answer.
 */
#include "results/logbooktotals.h"

#include "web/logbookstore.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The pointer returned points into the caller's list and is good only while that list lives
// unchanged.
const LogbookChallenge *findChallenge(const QString &id, const QList<LogbookChallenge> &challenges)
{
    for (const LogbookChallenge &challenge : challenges) {
        if (challenge.id() == id)
            return &challenge;
    }
    return nullptr;
}

} // namespace

QList<RowRole<AccountLine>> AccountLine::roles()
{
    return {{"userId", [](const AccountLine &l) { return qint64(l.id); }},
            {"username", &AccountLine::username},
            {"refreshed", &AccountLine::refreshed},
            {"metres", [](const AccountLine &l) { return qint64(l.metres); }},
            {"metresText", &AccountLine::metresText},
            {"fraction", &AccountLine::fraction}};
}

QList<RowRole<PeriodOption>> PeriodOption::roles()
{
    return {{"value", &PeriodOption::id}, {"label", &PeriodOption::label}};
}

namespace LogbookTotals {

QString day(const QDate &date)
{
    return date.toString(u"yyyy-MM-dd"_s);
}

std::optional<std::pair<QDate, QDate>> periodDates(const QString &period, const QDate &today,
                                                   const QList<LogbookChallenge> &challenges)
{
    if (period == u"ytd"_s)
        return std::pair{QDate(today.year(), 1, 1), today};
    // The season starts on 1 May, so January to April still belong to the one begun the year
    // before: 2024-03-10 gives 2023-05-01 to 2024-03-10, while 2024-05-01 gives that single day.
    if (period == u"season"_s)
        return std::pair{QDate(today.month() <= 4 ? today.year() - 1 : today.year(), 5, 1), today};
    const LogbookChallenge *challenge = findChallenge(period, challenges);
    if (!challenge)
        return std::nullopt;
    const QDate start = QDate::fromString(challenge->start, u"yyyy-MM-dd"_s);
    const QDate end = QDate::fromString(challenge->end, u"yyyy-MM-dd"_s);
    if (!start.isValid() || !end.isValid())
        return std::nullopt;
    return std::pair{start, end};
}

QList<PeriodOption> periods(const QList<LogbookChallenge> &challenges)
{
    QList<PeriodOption> out{{u"ytd"_s, u"Year to date"_s},
                            {u"season"_s, u"Concept2 season"_s},
                            {u"custom"_s, u"Custom dates"_s}};
    for (const LogbookChallenge &challenge : challenges)
        out.append({challenge.id(), challenge.name + u" · "_s + challenge.start.left(4)});
    return out;
}

QList<std::pair<const LogbookAccount *, std::int64_t>> ranked(const QList<LogbookAccount> &accounts, const QDate &from,
                                                              const QDate &to)
{
    const QString first = day(from);
    const QString last = day(to);
    // The pairs point into `accounts` and copy nothing, so the caller must keep that list alive
    // and unchanged while it reads them.
    QList<std::pair<const LogbookAccount *, std::int64_t>> out;
    out.reserve(accounts.size());
    for (const LogbookAccount &account : accounts)
        out.append({&account, LogbookStore::metres(account.results, first, last)});
    std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    return out;
}

double fraction(std::int64_t metres, std::int64_t goal)
{
    // 250,000 m of a 1,000,000 m goal gives 0.25, and 1,500,000 m gives 1.5, which is cut to 1.
    // Raising the goal to at least 1 keeps the division away from zero.
    const double share = double(metres) / double(std::max<std::int64_t>(goal, 1));
    if (!(share > 0))
        return 0;
    return std::min(share, 1.0);
}

QUrl challengeLink(const QString &period, const QList<LogbookChallenge> &challenges)
{
    const LogbookChallenge *challenge = findChallenge(period, challenges);
    if (!challenge)
        return {};
    const QUrl link(challenge->link, QUrl::StrictMode);
    if (!link.isValid() || link.scheme() != u"https"_s || link.host().isEmpty())
        return {};
    return link;
}

} // namespace LogbookTotals
