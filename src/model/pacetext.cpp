#include "model/pacetext.h"

#include <cmath>

using namespace Qt::StringLiterals;

QString split(double secondsPer500)
{
    if (!(secondsPer500 > 0) || !std::isfinite(secondsPer500))
        return u"\u2014"_s;
    // Worked in doubles rather than a 64-bit integer so a typed pace beyond the integer range
    // still gets a text instead of overflowing.
    const double whole = std::floor(secondsPer500);
    const int seconds = int(std::fmod(whole, 60.0)); // exact, always 0 … 59
    const double minutes = std::floor(whole / 60);
    return QString::number(minutes, 'f', 0) + u':' + (seconds < 10 ? u"0"_s : QString()) + QString::number(seconds);
}
