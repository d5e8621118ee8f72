#include "model/livestats.h"

#include <algorithm>
#include <cmath>

LiveStatRange::LiveStatRange(std::optional<double> minimum, std::optional<double> maximum)
    : minimum(minimum), maximum(maximum)
{
}

void LiveStatRange::add(double value, double duration)
{
    if (!(value > 0) || !std::isfinite(value) || !(duration > 0) || !std::isfinite(duration))
        return;
    minimum = minimum ? std::min(*minimum, value) : value;
    maximum = maximum ? std::max(*maximum, value) : value;
    m_total += value * duration;
    m_duration += duration;
}

std::optional<double> LiveStatRange::average() const
{
    if (m_duration > 0)
        return m_total / m_duration;
    return std::nullopt;
}
