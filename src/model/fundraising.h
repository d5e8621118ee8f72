#pragma once

// Money pledged for a session and the distance at which the whole pledge is earned.

#include "platform/json.h"

#include <QLocale>
#include <QString>

struct Fundraising
{
    double pledged = 0;
    QString currency = QStringLiteral("USD"); // ISO 4217 code
    double goalMetres = 0;

    // The share of the pledge earned by `metres`, against `goalMetres` or, when that is not
    // above 0, `defaultGoal`; 0 whenever pledge, goal or distance cannot be used.
    [[nodiscard]] double earned(double metres, double defaultGoal) const;

    // The amount as money in `currency`, formatted the way `locale` writes money (symbol,
    // grouping, and the currency's usual number of decimals).
    [[nodiscard]] QString money(double amount, const QLocale &locale) const;

    // The defaults above belong to values built in memory; a document must hold all three keys.
    void toJson(json::Writer &w) const;
    static Fundraising fromJson(const json::Value &v);

    friend bool operator==(const Fundraising &, const Fundraising &) = default;
};
