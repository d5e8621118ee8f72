#pragma once

#include <cstdint>
#include <optional>

// What a monitor reports once a piece has ended. Never written to a file.
struct MonitorSummary
{
    double metres = 0;
    double seconds = 0;
    int rate = 0;         // average stroke rate, strokes per minute
    double pace = 0;      // average pace, seconds per 500 m
    double receivedAt = 0; // seconds since 1 January 2001 UTC

    friend bool operator==(const MonitorSummary &, const MonitorSummary &) = default;
};

// The latest live reading of one monitor. The four codes hold exactly what the monitor sent;
// their meaning belongs to the PM5 link and the session engine (workout state 0: waiting for
// the piece to begin; interval type 2: a rest interval).
//
// Equality compares every field, arrival time and summary included, so the same numbers that
// arrived at another moment make a different reading; NaN in any number makes a reading unequal
// even to itself.
struct Metrics
{
    double distance = 0;              // metres rowed in the current piece
    double elapsed = 0;               // seconds elapsed in the current piece
    double pace = 0;                  // seconds per 500 m
    int strokeRate = 0;               // strokes per minute
    std::optional<int> heartRate{};   // beats per minute; absent when the monitor reports none
    std::uint8_t workoutType = 0;
    std::uint8_t workoutState = 0;
    std::uint8_t intervalType = 0;
    double workoutDuration = 0;       // seconds when durationType is 0, else the monitor's own unit (metres)
    std::uint8_t durationType = 0;
    std::optional<double> updatedAt{}; // arrival of the last general status, seconds since 2001
    std::optional<MonitorSummary> summary{}; // the end-of-piece summary, once one has arrived

    friend bool operator==(const Metrics &, const Metrics &) = default;
};
