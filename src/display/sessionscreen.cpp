/*
 * Works out the words, lanes and distance marks of a session screen from values passed in, keeping
 * no state of its own. liveLabel() judges an erg's link and the age of its reading, and its word
 * can be handed to statusWord(), where a finish or a rest takes precedence over it.
 */
#include "display/sessionscreen.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace sessionscreen {

namespace {

constexpr std::uint8_t kRestIntervalType = 2; // the monitor's interval type while resting
constexpr double kMarkSpacingMetres = 250;

} // namespace

QString liveLabel(const Erg &erg, const Metrics &reading, const std::optional<QString> &link, double now)
{
    if (erg.isDemo)
        return u"ROWING"_s;
    if (!link || *link != u"Connected"_s)
        return u"NO LIVE DATA"_s;
    // A reading that was never updated counts as stale, as does one exactly kStaleAfterSeconds
    // old. `now` must come from the same clock as updatedAt.
    if (!reading.updatedAt || now - *reading.updatedAt >= kStaleAfterSeconds)
        return u"NO LIVE DATA"_s;
    if (reading.workoutState == 0)
        return u"WAITING"_s;
    return u"ROWING"_s;
}

QString statusWord(bool finished, const Metrics &reading, const QString &live)
{
    if (finished)
        return u"FINISHED"_s;
    if (reading.intervalType == kRestIntervalType)
        return u"REST"_s;
    return live;
}

QString phaseText(Phase phase)
{
    switch (phase) {
    case Phase::ready: return u"Ready"_s;
    case Phase::programming: return u"Programming"_s;
    case Phase::countdown: return u"Countdown"_s;
    case Phase::rowing: return u"Rowing"_s;
    case Phase::paused: return u"Paused"_s;
    case Phase::results: return u"Results"_s;
    }
    return {};
}

double nextDemoSpeed(double speed) { return speed == 10.0 ? 1.0 : 10.0; }

bool readyCheckEnabled(bool busy, bool demo, const QList<std::optional<QString>> &chosenLinks)
{
    // The empty list has to be refused here: all_of() is true for no links at all, and a demo
    // skips the link test.
    if (busy || chosenLinks.isEmpty())
        return false;
    return demo || std::all_of(chosenLinks.cbegin(), chosenLinks.cend(), [](const std::optional<QString> &link) {
               return link && *link == u"Connected"_s;
           });
}

QList<TeamLane> teamLanes(const QList<Crew> &teams, const QList<Erg> &entries)
{
    QList<TeamLane> lanes;
    // Crew lanes come first, in the order of `teams`, with members in entry order; a crew without
    // entries gets no lane. Ergs that have no crew id follow, one lane each.
    for (const Crew &crew : teams) {
        TeamLane lane{.crew = crew, .members = {}};
        for (const Erg &erg : entries) {
            if (erg.teamId == crew.id)
                lane.members.append(erg);
        }
        if (!lane.members.isEmpty())
            lanes.append(lane);
    }
    for (const Erg &erg : entries) {
        if (!erg.teamId)
            lanes.append(TeamLane{.crew = std::nullopt, .members = {erg}});
    }
    return lanes;
}

QList<LaneMark> laneMarks(const Workout &workout)
{
    QList<LaneMark> marks;
    if (workout.unit != WorkUnit::metres)
        return marks;
    // Repetitions are laid end to end: 4 × 500 m gives 2000, with marks from 250 to 1750 and full
    // ones at 500, 1000 and 1500. The finish itself gets no mark.
    const double total = std::max(double(workout.amount) * double(workout.repetitions), 1.0);
    if (total <= kMarkSpacingMetres)
        return marks;
    for (double d = kMarkSpacingMetres; d < total; d += kMarkSpacingMetres)
        marks.append({.metres = d, .full = std::fmod(d, 500.0) == 0});
    return marks;
}

QString progressLabel(double progress)
{
    // The cast drops the fraction, so 0.999 reads 99 percent and 100 appears only once the piece
    // is complete.
    return u"Progress "_s + QString::number(static_cast<long long>(progress * 100)) + u" percent"_s;
}

} // namespace sessionscreen
