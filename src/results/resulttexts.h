#pragma once

#include <QLocale>
#include <QString>
#include <QTimeZone>

// The locale and time zone the result screens write numbers and dates in: the user's own in
// the application, fixed ones in tests.
struct TextStyle
{
    QLocale locale;
    QTimeZone zone = QTimeZone::systemTimeZone();
};

namespace ResultTexts {

// Whole metres: cut toward zero, never rounded (1,999.7 m are 1,999), with the locale's digit
// grouping.
[[nodiscard]] QString wholeMetres(double metres, const QLocale &locale);
[[nodiscard]] QString grouped(qint64 value, const QLocale &locale);

// A date of the system's files (seconds since 1 January 2001 UTC), in the style's zone, its
// time always in hours and minutes, never seconds, whatever the locale's short time holds:
// the abbreviated date with the short time ("Mar 5, 2025 3:04 PM"),
[[nodiscard]] QString abbreviatedDateTime(double date, const TextStyle &style);
// the numeric date with the short time ("3/5/25 3:04 PM"),
[[nodiscard]] QString numericDateTime(double date, const TextStyle &style);
// the abbreviated month, the day and the short time ("Mar 5 3:04 PM").
[[nodiscard]] QString monthDayTime(double date, const TextStyle &style);

} // namespace ResultTexts
