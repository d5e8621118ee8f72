#pragma once

#include "platform/json.h"

// One sample of a row's progress; also the recording a pace boat replays.
struct ReplayPoint
{
    double seconds = 0; // since the start of the piece
    double metres = 0;  // rowed by then

    void toJson(json::Writer &w) const;
    static ReplayPoint fromJson(const json::Value &v);
    friend bool operator==(const ReplayPoint &, const ReplayPoint &) = default;
};

// A pace boat's recording is written point by point, and stays the same from one save to the next.
template<>
struct json::ReusesText<ReplayPoint> : std::true_type {};
