#pragma once

#include <optional>

// The ordering key of a boat or team on the screens: finishers ahead of those still rowing,
// finishers by time, everyone else by distance.
struct PerformanceRank
{
    double metres = 0;
    std::optional<double> finishSeconds;

    // True when this rank is ahead of `other`; equal ranks lead neither way, and a finish time
    // that is not a number never leads or trails another finish time.
    [[nodiscard]] bool leads(const PerformanceRank &other) const;

    friend bool operator==(const PerformanceRank &, const PerformanceRank &) = default;
};
