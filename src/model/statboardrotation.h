#pragma once

// A selection that moves through the items of a paged statistics board, one after another,
// each shown for a dwell time.

#include <QString>
#include <QStringList>

#include <optional>

class StatBoardRotation
{
public:
    // Year 1 of the Gregorian calendar in seconds since 1 January 2001: earlier than any date
    // the system meets, so the first update of a fresh rotation always counts as due.
    static constexpr double kDistantPast = -63'114'076'800.0;

    std::optional<QString> selected; // id of the item on show

    StatBoardRotation() = default;
    explicit StatBoardRotation(std::optional<QString> selected);

    // `now` in seconds since 1 January 2001; a dwell below 1 s (or NaN) counts as 1 s.
    void update(const QStringList &ids, double now, double dwell);

    [[nodiscard]] double changedAt() const { return m_changedAt; }

    friend bool operator==(const StatBoardRotation &, const StatBoardRotation &) = default;

private:
    double m_changedAt = kDistantPast;
};
