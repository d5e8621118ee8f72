#pragma once

#include <cmath>

struct BroadcastBoat;
struct BroadcastSetup;

// A packet with a number that is not finite cannot be written: it would block every later
// upload and every write of the state file while it stays queued. Such numbers are taken as 0
// where packets are built.
[[nodiscard]] inline double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0;
}

void makeFinite(BroadcastBoat &boat);
void makeFinite(BroadcastSetup &setup);
