#include "model/performancerank.h"

#include <cmath>

bool PerformanceRank::leads(const PerformanceRank &other) const
{
    if (finishSeconds && !other.finishSeconds)
        return true;
    if (!finishSeconds && other.finishSeconds)
        return false;
    if (finishSeconds && other.finishSeconds) {
        const double mine = *finishSeconds;
        const double theirs = *other.finishSeconds;
        if (std::isnan(mine) || std::isnan(theirs))
            return false;
        if (mine != theirs)
            return mine < theirs;
    }
    return metres > other.metres;
}
