#pragma once

// Running minimum, maximum and time-weighted average of a boat's stroke rate and pace, fed by
// the session engine on every live sample.

#include <optional>

class LiveStatRange
{
public:
    std::optional<double> minimum;
    std::optional<double> maximum;

    LiveStatRange() = default;
    // Extremes only; the average starts empty.
    LiveStatRange(std::optional<double> minimum, std::optional<double> maximum);

    // A reading held for `duration` seconds. Readings or durations that are not finite and
    // above 0 (a monitor between strokes reports 0) are skipped.
    void add(double value, double duration);

    // Average over time, not over readings; absent until something was held for a while.
    [[nodiscard]] std::optional<double> average() const;

    [[nodiscard]] double total() const { return m_total; }       // sum of value × seconds
    [[nodiscard]] double duration() const { return m_duration; } // seconds counted

    friend bool operator==(const LiveStatRange &, const LiveStatRange &) = default;

private:
    double m_total = 0;
    double m_duration = 0;
};

struct BoatLiveStats
{
    LiveStatRange rate;  // strokes per minute
    LiveStatRange split; // seconds per 500 m

    friend bool operator==(const BoatLiveStats &, const BoatLiveStats &) = default;
};
