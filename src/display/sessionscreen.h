#pragma once

#include "model/erg.h"
#include "model/metrics.h"
#include "model/workout.h"
#include "session/phase.h"

#include <QList>
#include <QString>

#include <optional>

// The rules of the standalone session screen: each lane's live word, the lanes of a team view,
// the demo speed button, the ready-check button's enabling, and the lane track's distance marks.
namespace sessionscreen {

// A reading this old or older is no longer live, seconds.
inline constexpr double kStaleAfterSeconds = 3.0;

// The live word of one erg: "ROWING", "NO LIVE DATA" or "WAITING". `link` is the text of the
// erg's Bluetooth link, absent when the Bluetooth store has none; `now` is seconds since 2001.
[[nodiscard]] QString liveLabel(const Erg &erg, const Metrics &reading, const std::optional<QString> &link, double now);
// The lane's word: "FINISHED" before "REST" before the live word.
[[nodiscard]] QString statusWord(bool finished, const Metrics &reading, const QString &live);

// The phase as the store names it: "Ready", "Programming", "Countdown", "Rowing", "Paused", "Results".
[[nodiscard]] QString phaseText(Phase phase);

// Exactly 10 becomes 1; anything else becomes 10.
[[nodiscard]] double nextDemoSpeed(double speed);

// The ready-check button: not busy, some erg chosen, and outside demo mode every chosen erg's
// link reads exactly "Connected" (no link counts as not connected).
[[nodiscard]] bool readyCheckEnabled(bool busy, bool demo, const QList<std::optional<QString>> &chosenLinks);

// One lane of the team view: a crew with its members among the entries, or an erg of no crew.
struct TeamLane
{
    std::optional<Crew> crew; // absent: an individual lane
    QList<Erg> members;       // the crew's entries, or the one erg
};
// Crews in their order that have an entry among their members, then the entries of no crew.
[[nodiscard]] QList<TeamLane> teamLanes(const QList<Crew> &teams, const QList<Erg> &entries);

// A distance mark of the lane track, metres from the start; `full` for multiples of 500 m.
struct LaneMark
{
    double metres = 0;
    bool full = false;
    friend bool operator==(const LaneMark &, const LaneMark &) = default;
};
// Every 250 m below the piece's total for a distance piece of more than 250 m; none otherwise.
[[nodiscard]] QList<LaneMark> laneMarks(const Workout &workout);
// "Progress 45 percent" for 0.456.
[[nodiscard]] QString progressLabel(double progress);

} // namespace sessionscreen
