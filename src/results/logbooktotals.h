#pragma once

#include "web/logbookrecords.h"
#include "session/rowlistmodel.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <optional>
#include <utility>

// One connected account's line of the totals sheet.
struct AccountLine
{
    std::int64_t id = 0; // the Logbook user id
    QString username;
    QString refreshed;   // when its results were last read; empty when never
    std::int64_t metres = 0;
    QString metresText;
    double fraction = 0; // of the club's goal, 0…1

    static QList<RowRole<AccountLine>> roles();
    friend bool operator==(const AccountLine &, const AccountLine &) = default;
};

// One entry of the period picker: its value ("ytd", "season", "custom" or a challenge's id)
// and its label.
struct PeriodOption
{
    QString id;
    QString label;

    static QList<RowRole<PeriodOption>> roles();
    friend bool operator==(const PeriodOption &, const PeriodOption &) = default;
};

// The rules of the Logbook totals sheet.
namespace LogbookTotals {

inline constexpr std::int64_t kDefaultGoal = 1'000'000;

// "yyyy-MM-dd", the form the results' dates start with.
[[nodiscard]] QString day(const QDate &date);

// The first and last day of a period chosen on `today`; nothing when the period leaves the
// dates as they are ("custom", an unknown challenge, or one whose days do not read as dates).
[[nodiscard]] std::optional<std::pair<QDate, QDate>> periodDates(const QString &period, const QDate &today,
                                                                 const QList<LogbookChallenge> &challenges);

// "Year to date", "Concept2 season", "Custom dates", then each challenge as its name, " · "
// and its start's year, in the store's order.
[[nodiscard]] QList<PeriodOption> periods(const QList<LogbookChallenge> &challenges);

// The account metres of the period, most first; equal totals keep the accounts' order.
[[nodiscard]] QList<std::pair<const LogbookAccount *, std::int64_t>>
ranked(const QList<LogbookAccount> &accounts, const QDate &from, const QDate &to);

// The share of the goal the metres fill: a goal below 1 counts as 1, the share stays in 0…1.
[[nodiscard]] double fraction(std::int64_t metres, std::int64_t goal);

// The challenge's page when the period is a challenge whose link is an https address.
[[nodiscard]] QUrl challengeLink(const QString &period, const QList<LogbookChallenge> &challenges);

} // namespace LogbookTotals
