#pragma once

// The keyboard's way to reorder the lane list: a row moved one place up or down, as dropping it
// onto its neighbour there would move it.

#include "display/laneorder.h"
#include "display/raceview.h"

#include <QString>

#include <optional>

enum class RowStep { up, down };

// A top-level row steps among the top-level rows as the list shows them; a crew's member row
// (its "erg:" row under the crew) among the crew's members shown with it. Refused (none) at
// either end, and for a row the list does not show.
[[nodiscard]] std::optional<DropOutcome> stepRow(const RaceView &v, const QString &rowId, RowStep step);
