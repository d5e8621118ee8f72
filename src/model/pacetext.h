#pragma once

#include <QString>

// The text of a pace in seconds per 500 m: whole minutes, ":" and two-digit seconds of the
// value rounded down ("1:45" for 105.9); "—" for a pace that is not a finite value above 0.
[[nodiscard]] QString split(double secondsPer500);
