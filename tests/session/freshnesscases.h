#pragma once

// How old a monitor's metre reading may be and still count as live: the rule's own table, run
// against the ready-check rules and against the store that forwards to them.
struct FreshnessCase
{
    const char *name;
    double age; // seconds since the reading arrived
    bool live;
};

inline constexpr FreshnessCase kFreshnessCases[] = {
    {"just arrived", 0, true},
    {"2.999 s old", 2.999, true},
    {"3.0 s old", 3.0, false},
    {"10 s old", 10, false},
    {"stamped after now", -1, true},
};
