#include "model/replaypoint.h"

void ReplayPoint::toJson(json::Writer &w) const
{
    // A recording of an hour holds thousands of points: each written in one step.
    w.numberObject({{"seconds", seconds}, {"metres", metres}});
}

ReplayPoint ReplayPoint::fromJson(const json::Value &v)
{
    const auto o = v.toObject();
    return {.seconds = o.required<double>("seconds"), .metres = o.required<double>("metres")};
}
