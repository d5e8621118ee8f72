#include "results/resulttexts.h"

#include "platform/clock.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

QDateTime at(double date, const TextStyle &style)
{
    const double ms = std::isfinite(date) ? (date + Clock::kUnixOffset) * 1000.0 : 0.0;
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(ms)), style.zone);
}

// The locale's long date without the weekday and with the month's short name: Qt has no
// abbreviated style of its own.
QString abbreviatedDateFormat(const QLocale &locale)
{
    QString format = locale.dateFormat(QLocale::LongFormat);
    static const QRegularExpression weekday(u"d{4}[,.]?\\s*"_s);
    format.remove(weekday);
    format.replace(u"MMMM"_s, u"MMM"_s);
    return format.trimmed();
}

// The locale's short time, hours and minutes: Qt's C locale, and some others, keep the seconds
// in their short format.
QString shortTimeFormat(const QLocale &locale)
{
    QString format = locale.timeFormat(QLocale::ShortFormat);
    static const QRegularExpression seconds(u"[:.]s{1,2}"_s);
    format.remove(seconds);
    return format;
}

} // namespace

namespace ResultTexts {

QString grouped(qint64 value, const QLocale &locale)
{
    return locale.toString(value);
}

QString wholeMetres(double metres, const QLocale &locale)
{
    if (!std::isfinite(metres))
        return u"\u2014"_s;
    const double whole = std::trunc(metres);
    // Beyond what a whole number holds; no result comes near it.
    if (std::fabs(whole) >= 9.2e18)
        return u"\u2014"_s;
    return grouped(qint64(whole), locale);
}

QString abbreviatedDateTime(double date, const TextStyle &style)
{
    const QDateTime when = at(date, style);
    return style.locale.toString(when.date(), abbreviatedDateFormat(style.locale)) + u' '
        + style.locale.toString(when.time(), shortTimeFormat(style.locale));
}

QString numericDateTime(double date, const TextStyle &style)
{
    // The locale's short date and time. Qt's C locale writes the month's name there: it gets
    // the ISO date instead.
    QString dateFormat = style.locale.dateFormat(QLocale::ShortFormat);
    if (dateFormat.contains(u"MMM"_s))
        dateFormat = u"yyyy-MM-dd"_s;
    const QDateTime when = at(date, style);
    return style.locale.toString(when.date(), dateFormat) + u' '
        + style.locale.toString(when.time(), shortTimeFormat(style.locale));
}

QString monthDayTime(double date, const TextStyle &style)
{
    const QDateTime when = at(date, style);
    return style.locale.toString(when.date(), u"MMM d"_s) + u' '
        + style.locale.toString(when.time(), shortTimeFormat(style.locale));
}

} // namespace ResultTexts
