#include "model/pacetext.h"

#include <QHash>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QString written(double secondsPer500)
{
    // Worked in doubles rather than a 64-bit integer so a typed pace beyond the integer range
    // still gets a text instead of overflowing.
    const double whole = std::floor(secondsPer500);
    const int seconds = int(std::fmod(whole, 60.0)); // exact, always 0 … 59
    const double minutes = std::floor(whole / 60);
    // Whole minutes within 2^53 read the same as an integer, written far faster than a double:
    // the race display writes sixty of these ten times a second.
    const QString minutesText = minutes < 9'007'199'254'740'992.0 ? QString::number(qint64(minutes))
                                                                 : QString::number(minutes, 'f', 0);
    return minutesText + u':' + (seconds < 10 ? u"0"_s : QString()) + QString::number(seconds);
}

} // namespace

QString split(double secondsPer500)
{
    if (!(secondsPer500 > 0) || !std::isfinite(secondsPer500))
        return u"\u2014"_s;
    // The race display writes the splits of every boat ten times a second, nearly all of them
    // the whole seconds of a moment ago: the texts of the first hour are written once each.
    constexpr int kKeptSeconds = 3600;
    if (secondsPer500 < kKeptSeconds) {
        thread_local QHash<int, QString> kept;
        const int whole = int(secondsPer500);
        if (const auto known = kept.constFind(whole); known != kept.cend())
            return *known;
        return *kept.insert(whole, written(whole));
    }
    return written(secondsPer500);
}

QString paceUnit(PaceUnit unit)
{
    return unit == PaceUnit::closed ? u"/500m"_s : u"/500 m"_s;
}

QString paceText(double secondsPer500, PaceUnit unit)
{
    return split(secondsPer500) + u' ' + paceUnit(unit);
}
