/*
 * Remembers where each card lies, by index, and finds the card whose middle is closest to a
 * height.
 */
#include "workouts/cardframes.h"

#include <cmath>

void CardFrames::set(int index, double top, double height)
{
    if (index < 0)
        return;
    m_frames.insert(index, {top, height});
}

void CardFrames::keepFirst(qsizetype count)
{
    // Keys are sorted, so removing from the end stops at the first index below count.
    while (!m_frames.isEmpty() && m_frames.lastKey() >= count)
        m_frames.remove(m_frames.lastKey());
}

std::optional<int> CardFrames::nearest(double y, const std::function<bool(int)> &skip) const
{
    std::optional<int> best;
    double bestDistance = 0;
    for (auto it = m_frames.cbegin(); it != m_frames.cend(); ++it) {
        if (skip && skip(it.key()))
            continue;
        const double distance = std::abs(it.value().top + it.value().height / 2 - y);
        // A strict comparison lets the lower index win a tie: middles 100 and 140 with y 120 give
        // the first.
        if (!best || distance < bestDistance) {
            best = it.key();
            bestDistance = distance;
        }
    }
    return best;
}
