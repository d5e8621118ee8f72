#include "model/racezoom.h"

#include <algorithm>
#include <cmath>

namespace {

// Far more marks than any course view draws; stops a degenerate window (positions so large
// that adding a step no longer changes them) from producing an endless list.
constexpr std::size_t kMaxTicks = 10'000;

} // namespace

RaceZoomWindow::RaceZoomWindow(std::span<const double> metres, std::optional<double> finish)
{
    bool any = false;
    double lo = 0;
    double hi = 0;
    for (double m : metres) {
        if (!std::isfinite(m))
            continue;
        m = std::max(m, 0.0);
        lo = any ? std::min(lo, m) : m;
        hi = any ? std::max(hi, m) : m;
        any = true;
    }

    const double span = hi - lo;
    const double width = std::max(1.4 * span, 200.0);

    const double target = width / 6;
    const double base = std::pow(10.0, std::floor(std::log10(target)));
    double step = 10 * base;
    for (double factor : {1.0, 2.0, 5.0}) {
        if (factor * base >= target) {
            step = factor * base;
            break;
        }
    }

    const double margin = std::max((width - span) * 0.5, 25.0);
    const double lower = std::floor(std::max(lo - margin, 0.0) / step) * step;

    double candidate = std::max(hi + 25, lower + width);
    if (finish && *finish >= hi && *finish <= candidate + step) // NaN fails both tests
        candidate = std::max(candidate, *finish);

    m_lower = lower;
    m_upper = std::ceil(candidate / step) * step;
    m_step = step;
}

double RaceZoomWindow::fraction(double metres) const
{
    const double width = m_upper - m_lower;
    if (std::isnan(metres) || !(width > 0))
        return 0;
    return std::clamp((metres - m_lower) / width, 0.0, 1.0);
}

std::vector<double> RaceZoomWindow::ticks() const
{
    std::vector<double> out;
    if (!std::isfinite(m_lower) || !std::isfinite(m_upper) || !(m_step > 0))
        return out;
    for (std::size_t i = 0; i < kMaxTicks; ++i) {
        // Multiplied rather than accumulated, so rounding cannot drift past `upper`.
        const double value = m_lower + double(i) * m_step;
        if (value > m_upper)
            break;
        out.push_back(value);
    }
    return out;
}

bool tracksLeaders(RaceZoomMode mode, double elapsed)
{
    switch (mode) {
    case RaceZoomMode::fit:
        return false;
    case RaceZoomMode::track:
        return true;
    case RaceZoomMode::dynamic: {
        const double t = elapsed >= 0 ? elapsed : 0; // NaN counts as 0 too
        return std::fmod(t, 40.0) >= 10;
    }
    }
    return false;
}
