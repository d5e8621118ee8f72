#pragma once

#include <QString>

// The text of a pace in seconds per 500 m: whole minutes, ":" and two-digit seconds of the
// value rounded down ("1:45" for 105.9); "—" for a pace that is not a finite value above 0.
[[nodiscard]] QString split(double secondsPer500);

// How the unit of a pace is written: "/500 m" everywhere but the session view's rows, which
// write it closed up, "/500m".
enum class PaceUnit { spaced, closed };

// The unit alone, for a label or a column title beside the paces: "/500 m" or "/500m".
[[nodiscard]] QString paceUnit(PaceUnit unit = PaceUnit::spaced);

// split() of the pace, a space and its unit: "1:45 /500 m"; "— /500 m" for a pace split() shows as "—".
[[nodiscard]] QString paceText(double secondsPer500, PaceUnit unit = PaceUnit::spaced);
